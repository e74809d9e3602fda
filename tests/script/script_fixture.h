#pragma once
// A script run with the text functions registered, recording every message box.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "script/engine.h"
#include "script/text_functions.h"
#include "support/boxrecorder.h"

namespace nirq::testing {

// An interpreter without host functions.
class InterpreterTest : public ::testing::Test {
protected:
    // The texts shown by print, in order.
    std::vector<std::string> printed() const {
        std::vector<std::string> result;
        for (const RecordedBox& box : messages.boxes) {
            if (box.caption == "Ausgabe") {
                result.push_back(box.text);
            }
        }
        return result;
    }
    std::vector<std::string> globalNames() const {
        std::vector<std::string> names;
        for (const tVariable& variable : const_cast<TCInterpreter&>(interpreter).GlobalScope()) {
            names.emplace_back(variable.name);
        }
        return names;
    }

    BoxRecorder messages;
    TCInterpreter interpreter{messages};
    ScriptEngine& engine = interpreter.engine();
};

// An interpreter with the text functions registered; Pause records instead of sleeping.
class ScriptTest : public InterpreterTest {
protected:
    ScriptTest() {
        text.setPause([this](std::chrono::milliseconds duration) { paused.push_back(duration); });
        text.setDecimalSeparator('.');
        library.add(text.functions());
        library.attach(interpreter);
    }

    // Loads `program` and calls `function` with GlobalScope and no arguments.
    tErgebnis run(std::string_view program, std::string_view function = "main") {
        interpreter.LoadProgram(program);
        return call(function);
    }
    tErgebnis call(std::string_view function, std::string_view arguments = "") {
        tErgebnis result;
        interpreter.CallFunction(function, interpreter.GlobalScope(), result, arguments);
        return result;
    }
    // The value of an expression evaluated in GlobalScope of the loaded program.
    tErgebnis eval(std::string_view expression) {
        return engine.Evaluate(expression, interpreter.GlobalScope());
    }

    TextFunctions text{messages};
    HostLibrary library;
    std::vector<std::chrono::milliseconds> paused;
};

// Short ways to write expected values.
inline std::string describe(const tErgebnis& value) {
    std::string type = "?";
    TypeName(value.typeCode, type);
    switch (value.typeCode) {
        case ScriptType::Int:
            return type + " " + std::to_string(value.intValue);
        case ScriptType::String:
            return type + " " + BlockToString(value.stringValue);
        case ScriptType::Bool:
            return type + " " + std::string(BoolToText(value.boolValue));
        case ScriptType::Float:
            return type + " " + std::to_string(value.floatValue);
        default:
            return type;
    }
}

// Names a table case after its script text: on one line, printable ASCII only, at most 60
// characters. Test names stay readable and the same from build to build.
inline void PrintCaseText(std::string_view text, std::ostream* out) {
    constexpr std::size_t kLongest = 60;
    std::string name;
    for (const char c : text) {
        const bool printable = c >= ' ' && c <= '~';
        const char shown = printable ? c : (c == '\n' || c == '\t' ? ' ' : '?');
        if (shown == ' ' && (name.empty() || name.back() == ' ')) {
            continue;
        }
        name += shown;
    }
    if (name.size() > kLongest) {
        name = name.substr(0, kLongest - 3) + "...";
    }
    *out << name;
}

// An expression and its value as describe() writes it: a row of a table of cases.
struct ValueCase {
    const char* expression;
    const char* expected;
};

inline void PrintTo(const ValueCase& c, std::ostream* out) {
    PrintCaseText(c.expression, out);
}

}  // namespace nirq::testing
