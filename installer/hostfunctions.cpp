/*
 * Builds two lists of host functions, each entry joining a name, a result type and parameters to
 * the code that runs on a call. The installation entries read their arguments from the HostCall by
 * parameter name, pass them to InstallActions and hand results back through the same call. The
 * window entries carry a signature and an empty body, except for AskYesNo, which asks through the
 * message sink. Both lists refer to the object passed in without owning it, so that object must
 * outlive them. The entries are grouped by purpose or parameters, not in registration order.
 */
#include "installer/hostfunctions.h"

namespace nirq {
namespace {

// These three helpers fix the name under which a function's code later asks for the argument: what
// is declared with text("s1") is read with call.text("s1").
tUebergabe text(std::string_view name) {
    return TCInterpreter::MakeParameter(name, ScriptType::String);
}
tUebergabe integer(std::string_view name) {
    return TCInterpreter::MakeParameter(name, ScriptType::Int);
}
tUebergabe flag(std::string_view name) {
    return TCInterpreter::MakeParameter(name, ScriptType::Bool);
}

// A window function whose work comes with the windows themselves.
HostFunction notYetBuilt(std::string name, ScriptType result, std::vector<tUebergabe> parameters) {
    // The body leaves the call untouched, so the name, result type and parameters are all that
    // such an entry contributes.
    return HostFunction{std::move(name), result, std::move(parameters), [](HostCall&) {}};
}

}  // namespace

std::vector<HostFunction> installFunctions(InstallActions& actions) {
    // Each lambda copies this pointer and so still reaches the caller's object after this function
    // has returned.
    InstallActions* a = &actions;
    const ScriptType none = ScriptType::Null;
    return {
        {"InstallFile",
         none,
         {text("s1"), text("s2")},
         [a](HostCall& call) {
             a->InstallFile(call.text("s1"), call.text("s2"));
             call.returnNothing();
         }},
        {"createLink",
         none,
         {text("s1"), text("s2")},
         [a](HostCall& call) { a->createLink(call.text("s1"), call.text("s2")); }},
        {"WriteRegistryString",
         none,
         {text("s1"), text("s2")},
         [a](HostCall& call) { a->WriteRegistryString(call.text("s1"), call.text("s2")); }},
        {"ShellExecute",
         ScriptType::Int,
         {text("s1"), text("s2"), text("s3")},
         [a](HostCall& call) { a->ShellExecute(call.text("s1"), call.text("s2"), call.text("s3")); }},
        {"AddToUninstallData",
         none,
         {text("s1"), text("s2")},
         [a](HostCall& call) { a->AddToUninstallData(call.text("s1"), call.text("s2")); }},
        {"SaveUninstallData",
         none,
         {text("s1")},
         [a](HostCall& call) { a->SaveUninstallData(call.text("s1")); }},
        {"getProgramFilesDir",
         ScriptType::String,
         {},
         [a](HostCall& call) { call.returnText(a->getProgramFilesDir()); }},
        {"getDesktopDir",
         ScriptType::String,
         {},
         [a](HostCall& call) { call.returnText(a->getDesktopDir()); }},
        {"getStartmenuDir",
         ScriptType::String,
         {},
         [a](HostCall& call) { call.returnText(a->getStartmenuDir()); }},
        {"getStartmenuItems",
         none,
         {TCInterpreter::MakeParameter("a1", ScriptType::Array, true, ScriptType::String)},
         [a](HostCall& call) {
             // Counting before each write makes the first index 1, the base from which
             // SetListBoxArray reads. Three names fill the elements 1 to 3; elements the script
             // already had beyond them are not touched, and without names nothing is written.
             int32_t n = 0;
             for (const std::string& name : a->getStartmenuItems()) {
                 call.interpreter.WriteVariable(call.stack, "a1", tErgebnis::ofString(name), ++n);
             }
         }},
        {"directoryExists",
         ScriptType::Bool,
         {text("s1")},
         [a](HostCall& call) { call.returnBool(a->directoryExists(call.text("s1"))); }},
        {"extractFileDrive",
         ScriptType::String,
         {text("s1")},
         [](HostCall& call) { call.returnText(extractFileDrive(call.text("s1"))); }},
        {"getFileSizeFromXML",
         ScriptType::Int,
         {text("s1")},
         [a](HostCall& call) { call.returnInt(a->getFileSizeFromXML(call.text("s1"))); }},
        {"getStringFromXML",
         ScriptType::String,
         {text("s1")},
         [a](HostCall& call) { call.returnText(a->getStringFromXML(call.text("s1"))); }},
        {"getTokenNumber",
         ScriptType::Int,
         {text("s1")},
         [a](HostCall& call) { call.returnInt(a->getTokenNumber(call.text("s1"))); }},
    };
}

std::vector<HostFunction> windowFunctions(MessageSink& messages) {
    const ScriptType none = ScriptType::Null;
    std::vector<HostFunction> functions;
    // Everything in this list takes the single text s1, so one loop can build the entries; a
    // function with other parameters belongs in one of the groups below.
    for (const char* create :
         {"CreateForm", "CreateButton", "CreateLabel", "CreatePanel", "CreateCheckbox", "CreateRadiobutton",
          "CreateListBox", "CreateImage", "CreateHyperlink", "CreateProgressBar", "getCaption", "isChecked",
          "getListBoxCurrentItem", "CenterForm", "CloseForm", "FreeControl", "Repaint"}) {
        // A string_view compares characters, where == on two const char pointers would compare
        // addresses.
        const std::string_view name = create;
        // Three names of the list give a result. Another one that answers the script needs its own
        // case here, or it would be declared as returning nothing.
        const ScriptType result = name == "getCaption" || name == "getListBoxCurrentItem" ? ScriptType::String
                                  : name == "isChecked"                                   ? ScriptType::Bool
                                                                                          : none;
        functions.push_back(notYetBuilt(create, result, {text("s1")}));
    }
    functions.push_back(notYetBuilt("CreateEdit", none, {text("s1"), flag("b1")}));
    for (const char* twoTexts :
         {"SetCaption", "SetFontStyle", "SetAlignment", "SetPanelBorders", "SetURL", "SetParent",
          "SetClickHandler", "SetDoubleClickHandler", "SetPictureFromXML"}) {
        functions.push_back(notYetBuilt(twoTexts, none, {text("s1"), text("s2")}));
    }
    // The numbers are called x and y here, not i1 as in SetColor, and must be asked for under
    // those names.
    functions.push_back(notYetBuilt("SetPosition", none, {text("s1"), integer("x"), integer("y")}));
    functions.push_back(notYetBuilt("SetSize", none, {text("s1"), integer("x"), integer("y")}));
    functions.push_back(notYetBuilt("SetColor", none, {text("s1"), integer("i1")}));
    functions.push_back(notYetBuilt("SetProgress", none, {text("s1"), integer("i1")}));
    for (const char* textAndFlag : {"SetWordWrap", "SetEnabled", "SetChecked", "ShowForm"}) {
        functions.push_back(notYetBuilt(textAndFlag, none, {text("s1"), flag("b1")}));
    }
    // The array is flagged false, unlike that of getStartmenuItems, because the entries are only
    // read from it.
    functions.push_back(notYetBuilt(
        "SetListBoxArray", none,
        {text("s1"), TCInterpreter::MakeParameter("a1", ScriptType::Array, false, ScriptType::String)}));
    functions.push_back(notYetBuilt("ShowFolderDialog", ScriptType::String, {}));
    // The sink is captured by reference, so it must still exist whenever a script asks its
    // question.
    functions.push_back({"AskYesNo", ScriptType::Bool, {text("s1")}, [&messages](HostCall& call) {
                             const MessageAnswer answer = messages.showMessage(
                                 call.text("s1"), "Frage", MessageIcon::Question, MessageButtons::YesNo);
                             // Only Yes counts as agreement; any other answer gives the script
                             // false.
                             call.returnBool(answer == MessageAnswer::Yes);
                         }});
    return functions;
}

}  // namespace nirq
