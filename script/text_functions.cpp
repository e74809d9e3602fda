/*
 * Binds the script-callable text, number and diagnostic functions to C++ lambdas. functions()
 * pairs each lambda with its entry in kTextFunctionSignatures, and the parameter names the lambdas
 * ask the HostCall for are the ones declared there. Most lambdas only fetch arguments, pass them
 * to a helper and hand back its result. Those of print, random, Pause, DEBUG and floattostr work
 * on the object itself, so a later setPause, setDecimalSeparator or resetRandom also affects
 * functions already handed out.
 */
#include "script/text_functions.h"

#include <QLocale>
#include <QString>
#include <thread>

#include "platform/atomicfile.h"
#include "platform/md5hex.h"
#include "platform/paths.h"
#include "script/scope.h"

namespace nirq {
namespace {

constexpr std::string_view kDebugFile = "c:\\debug.txt";

// The separator is kept as a single char, so a locale whose decimal point is longer than one
// UTF-16 unit or lies outside ASCII falls back to ".".
char systemDecimalSeparator() {
    const QString point = QLocale::system().decimalPoint();
    return point.size() == 1 && point.at(0).unicode() < 0x80 ? static_cast<char>(point.at(0).unicode()) : '.';
}

}  // namespace

TextFunctions::TextFunctions(MessageSink& output)
    : output_(output),
      pause_([](std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }),
      decimalSeparator_(systemDecimalSeparator()) {}

int32_t TextFunctions::random(int32_t range) {
    // The state advances before the range is checked, so a call with a range of 0 or less still
    // uses up one step of the sequence.
    randomState_ = randomState_ * 134775813u + 1u;
    if (range <= 0) {
        return 0;
    }
    // The product needs 64 bits; its upper half lies in 0..range-1. With a range of 100, the first
    // call has state 1 and gives 0; the second has state 134775814, and 13477581400 >> 32 gives 3.
    return static_cast<int32_t>((static_cast<uint64_t>(randomState_) * static_cast<uint32_t>(range)) >> 32);
}

// Two lines per global variable, its name and its type's keyword, as a Windows text file.
void TextFunctions::debug(TCInterpreter& interpreter) const {
    std::string lines;
    for (const tVariable& variable : interpreter.GlobalScope()) {
        std::string type;
        // TypeName leaves its output alone for an unknown code, so a fresh string per variable
        // yields an empty line there instead of the previous variable's keyword.
        TypeName(variable.typeCode, type);
        lines.append(variable.name).append("\r\n").append(type).append("\r\n");
    }
    std::string error;
    if (!writeFileAtomically(nativePath(kDebugFile), lines, FileMode::Regular, false, &error)) {
        throw ScriptError("Die Datei " + std::string(kDebugFile) + " kann nicht erstellt werden: " + error);
    }
}

std::vector<HostFunction> TextFunctions::functions() {
    std::vector<HostFunction> list;
    const auto add = [&list](std::string_view name, std::function<void(HostCall&)> run) {
        list.push_back(bindHostFunction(*findSignature(kTextFunctionSignatures, name), std::move(run)));
    };
    add("print", [this](HostCall& call) {
        output_.showMessage(call.text("s1"), "Ausgabe", MessageIcon::None, MessageButtons::Ok);
    });
    // Counts bytes, which equal characters because script texts are Windows-1252.
    add("length", [](HostCall& call) { call.returnInt(static_cast<int32_t>(call.text("s1").size())); });
    add("random", [this](HostCall& call) { call.returnInt(random(call.integer("i1"))); });
    add("Pause", [this](HostCall& call) {
        const int32_t milliseconds = call.integer("i1");
        if (milliseconds > 0) {
            pause_(std::chrono::milliseconds(milliseconds));
        }
        call.returnNothing();
    });
    add("DEBUG", [this](HostCall& call) { debug(call.interpreter); });
    add("rgb", [](HostCall& call) {
        call.returnInt(rgbColor(call.integer("r"), call.integer("g"), call.integer("b")));
    });
    add("inttostr", [](HostCall& call) { call.returnText(std::to_string(call.integer("i1"))); });
    add("round", [](HostCall& call) { call.returnInt(roundHalfEven(call.number("f1"))); });
    add("floattostr", [this](HostCall& call) {
        call.returnText(formatFixed(call.number("f1"), call.integer("i1"), decimalSeparator_));
    });
    add("replace", [](HostCall& call) {
        call.returnText(replaceText(call.text("s1"), call.text("s2"), call.text("s3"),
                                    call.interpreter.limits().maxStringLength));
    });
    add("MD5", [](HostCall& call) { call.returnText(md5Hex(call.text("s1"))); });
    add("booltostr", [](HostCall& call) { call.returnText(BoolToText(call.flag("b1"))); });
    add("substr", [](HostCall& call) {
        call.returnText(substrText(call.text("s1"), call.integer("startpos"), call.integer("count")));
    });
    return list;
}

}  // namespace nirq
