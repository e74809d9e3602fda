/*
 * Keeps one constant table of function signatures and answers look-ups, bindings and registrations
 * from it. The rows for the text functions are fetched by name from kTextFunctionSignatures during
 * compilation, so their parameters are written down in one place. catalogueFunction joins a row to
 * the code that carries it out, and registerCatalogue later walks the rows and has the library
 * register each name. Moving a row therefore changes the registration order.
 */
#include "installer/hostcatalogue.h"

#include <array>
#include <stdexcept>
#include <string>

#include "script/text_functions.h"

namespace nirq {
namespace {

using T = ScriptType;

// Used to fill a constexpr table, so the look-up runs in the compiler. A name missing from
// kTextFunctionSignatures would dereference null, which is no constant expression, and the build
// stops instead of the program.
constexpr HostSignature text(std::string_view name) {
    return *findSignature(kTextFunctionSignatures, name);
}

// Shared by the rows below. The names matter beyond display: the functions' code asks for its
// arguments by them, as in call.text("s1"), so a renamed parameter must be renamed there too.
constexpr HostParameter s1 = textParameter("s1");
constexpr HostParameter s2 = textParameter("s2");
constexpr HostParameter s3 = textParameter("s3");
constexpr HostParameter b1 = boolParameter("b1");
constexpr HostParameter i1 = intParameter("i1");
constexpr HostParameter x = intParameter("x");
constexpr HostParameter y = intParameter("y");

// A row beyond 66 + 8 = 74 does not compile, so a new addition needs the 8 raised with it. The
// flag of textArrayParameter is true for getStartmenuItems, which writes into the script's array,
// and false for SetListBoxArray, which only reads it.
constexpr std::array<HostSignature, kDesignHostFunctionCount + 8> kCatalogue = {{
    text("print"),
    text("length"),
    text("random"),
    text("Pause"),
    text("DEBUG"),
    {"Repaint", T::Null, {s1}},
    text("rgb"),
    text("inttostr"),
    text("round"),
    text("floattostr"),
    text("replace"),
    {"InstallFile", T::Null, {s1, s2}},
    text("MD5"),
    text("booltostr"),
    {"CreateForm", T::Null, {s1}},
    {"ShellExecute", T::Int, {s1, s2, s3}},
    {"SaveUninstallData", T::Null, {s1}},
    {"createLink", T::Null, {s1, s2}},
    {"WriteRegistryString", T::Null, {s1, s2}},
    {"AddToUninstallData", T::Null, {s1, s2}},
    {"CreateImage", T::Null, {s1}},
    {"CreateHyperlink", T::Null, {s1}},
    {"SetPictureFromXML", T::Null, {s1, s2}},
    {"getStringFromXML", T::String, {s1}},
    {"getFileSizeFromXML", T::Int, {s1}},
    {"CreateProgressBar", T::Null, {s1}},
    {"SetListBoxArray", T::Null, {s1, textArrayParameter("a1", false)}},
    {"getStartmenuItems", T::Null, {textArrayParameter("a1", true)}},
    {"CreateListBox", T::Null, {s1}},
    {"CreateEdit", T::Null, {s1, b1}},
    {"CreateCheckbox", T::Null, {s1}},
    {"SetColor", T::Null, {s1, i1}},
    {"SetPanelBorders", T::Null, {s1, s2}},
    {"CreateButton", T::Null, {s1}},
    {"isChecked", T::Bool, {s1}},
    {"directoryExists", T::Bool, {s1}},
    {"extractFileDrive", T::String, {s1}},
    {"getProgramFilesDir", T::String, {}},
    {"getDesktopDir", T::String, {}},
    {"getStartmenuDir", T::String, {}},
    {"getListBoxCurrentItem", T::String, {s1}},
    {"ShowFolderDialog", T::String, {}},
    {"SetFontStyle", T::Null, {s1, s2}},
    {"CenterForm", T::Null, {s1}},
    {"CreateLabel", T::Null, {s1}},
    {"CreateRadiobutton", T::Null, {s1}},
    {"SetWordWrap", T::Null, {s1, b1}},
    {"SetEnabled", T::Null, {s1, b1}},
    {"SetAlignment", T::Null, {s1, s2}},
    {"CreatePanel", T::Null, {s1}},
    {"SetCaption", T::Null, {s1, s2}},
    {"SetURL", T::Null, {s1, s2}},
    {"getCaption", T::String, {s1}},
    {"getTokenNumber", T::Int, {s1}},
    {"SetClickHandler", T::Null, {s1, s2}},
    {"SetDoubleClickHandler", T::Null, {s1, s2}},
    {"SetPosition", T::Null, {s1, x, y}},
    {"SetSize", T::Null, {s1, x, y}},
    {"SetParent", T::Null, {s1, s2}},
    {"ShowForm", T::Null, {s1, b1}},
    {"FreeControl", T::Null, {s1}},
    {"AskYesNo", T::Bool, {s1}},
    {"CloseForm", T::Null, {s1}},
    {"SetChecked", T::Null, {s1, b1}},
    {"SetProgress", T::Null, {s1, i1}},
    text("substr"),
    // Additions, registered after the design's functions: launchers on Linux, disk space, an
    // earlier installation, ending with a status of the script's choice.
    {"SetLinkIcon", T::Bool, {s1, s2}},
    {"SetLinkTerminal", T::Bool, {s1, b1}},
    {"getFreeDiskSpace", T::Int, {s1}},
    {"ReadRegistryString", T::String, {s1}},
    {"fileExists", T::Bool, {s1}},
    {"SetLinkComment", T::Bool, {s1, s2}},
    {"SetLinkCategories", T::Bool, {s1, s2}},
    {"ExitInstaller", T::Null, {i1, b1}},
}};

}  // namespace

std::span<const HostSignature> hostCatalogue() {
    // The span points into the constant table, so it stays valid for the whole run and copies
    // nothing.
    return kCatalogue;
}

const HostSignature* findHostFunction(std::string_view name) {
    return findSignature(kCatalogue, name);
}

HostFunction catalogueFunction(std::string_view name, std::function<void(HostCall&)> run) {
    const HostSignature* signature = findHostFunction(name);
    if (!signature) {
        // A miss is a mistake in the program, not in a script, hence logic_error.
        throw std::logic_error("no host function " + std::string(name) + " in the catalogue");
    }
    return bindHostFunction(*signature, std::move(run));
}

void registerCatalogue(const HostLibrary& library, TCInterpreter& interpreter) {
    // The table sets the order, whatever order the library was filled in.
    for (const HostSignature& function : kCatalogue) {
        library.registerFunction(interpreter, function.name);
    }
}

}  // namespace nirq
