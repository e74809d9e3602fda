#pragma once
// TCInterpreter: loads a program in the installer's script language and runs its functions.
// This is what a host needs: the host learns of the program through OnInitialize, registers
// its own functions there, and executes them when the script calls them through
// OnExecuteCustomFunction. The interpreter's internals are in script/engine.h.
//
// Typical host:
//
//     TCInterpreter interpreter(messages);
//     interpreter.OnInitialize = [](TCInterpreter& self) {
//         self.RegisterFunction("length", ScriptType::Int,
//                               {TCInterpreter::MakeParameter("s1", ScriptType::String)});
//     };
//     interpreter.OnExecuteCustomFunction = [](TCInterpreter& self, std::string_view code,
//                                              tScope& stack_, tErgebnis& result) {
//         if (code == "length") {
//             result = tErgebnis::ofInt(int32_t(self.ReadVariable(stack_, "s1", 0).stringValue.size()));
//         }
//     };
//     interpreter.LoadProgram(text);
//     tErgebnis result;
//     interpreter.CallFunction("main", interpreter.GlobalScope(), result, "");
//
// Errors that end the whole run (division by zero, an int literal out of range, an assignment
// to `a[]`, calls nested too deeply, a host function's own fatal failure) are thrown as
// ScriptError out of CallFunction; every other run-time error is a message box through the
// MessageSink and the script goes on. A host that calls CallFunction from an event handler
// (a click on a script-made button) must catch ScriptError there.
//
// One thread only. The interpreter is re-entrant: a host function may call CallFunction.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/messages.h"
#include "script/script_error.h"
#include "script/values.h"

namespace nirq {

class tScope;        // script/scope.h, for hosts that walk GlobalScope
class ScriptEngine;  // script/engine.h

// A host function's parameter descriptor, as the host builds it with MakeParameter.
struct tUebergabe {
    std::string name;
    ScriptType typeCode = ScriptType::Null;
    bool byRef = false;
    ScriptType elementType = ScriptType::Null;
};

// Bounds that keep a run inside the process's means. Reaching one ends the run with a
// ScriptError, except the array length, which shows "Zu wenig Arbeitsspeicher!".
struct ScriptLimits {
    // Script and host calls nested inside each other.
    int maxCallDepth = 256;
    // Levels of nesting: each running call, block (function body, if, else, while) and index
    // expression, and each level of an expression's operators while its text is split. Both
    // of the interpreter's paths count the same levels. 0 chooses the default, which the
    // thread's stack holds also under AddressSanitizer.
    int maxNesting = 0;
    int32_t maxArrayLength = 10'000'000;
    std::size_t maxStringLength = std::size_t{128} << 20;
    // Statements, loop passes and calls per interpreter; 0, the default, means no limit
    // (fuzzing sets one so that endless loops end).
    uint64_t maxSteps = 0;
};

class TCInterpreter {
public:
    using InitializeHandler = std::function<void(TCInterpreter& sender)>;
    using ExecuteHandler =
        std::function<void(TCInterpreter& sender, std::string_view code, tScope& stack_, tErgebnis& result)>;

    // Run-time error boxes go to `messages`, which must outlive the interpreter.
    explicit TCInterpreter(MessageSink& messages);
    TCInterpreter(const TCInterpreter&) = delete;
    TCInterpreter& operator=(const TCInterpreter&) = delete;
    ~TCInterpreter();

    // Fires for every call of a host function: `code` is the function's name, `stack_` holds
    // one variable per passed argument, named after the registered parameters.
    ExecuteHandler OnExecuteCustomFunction;
    // Fires once at the end of LoadProgram; the host registers its functions here.
    InitializeHandler OnInitialize;

    // Reads the program's struct types, globals and functions, then fires OnInitialize.
    // Throws ScriptError when called while a call is running.
    void LoadProgram(std::string_view programText);

    static tUebergabe MakeParameter(std::string_view name, ScriptType typeCode, bool byRef = false,
                                    ScriptType elementType = ScriptType::Null);
    // Appends a host function. A function without parameters is registered with one
    // descriptor of empty name and type Null. Returns false (after a message box) when the
    // function table is full or there are more than 10 descriptors.
    bool RegisterFunction(std::string_view name, ScriptType resultType,
                          const std::vector<tUebergabe>& parameters);

    // Calls the first function of that name; does nothing when there is none. The argument
    // text is as a script writes it ("(1, 'a')" or "1, 'a'"; "" for no arguments) and is
    // evaluated in `callerScope`. Throws ScriptError when an error ends the run.
    void CallFunction(std::string_view name, tScope& callerScope, tErgebnis& result,
                      std::string_view argumentText);

    // The program's global variables, in declaration order.
    tScope& GlobalScope();

    // A host function's arguments: the variable of that parameter name in `stack_` (or, when
    // the script passed no such argument, a global of that name). The index 0 means the
    // variable itself, n > 0 the array element n. A missing variable shows an error box and
    // reads as null; writing one shows a box and writes nothing.
    tErgebnis ReadVariable(tScope& scope, std::string_view name, int32_t index);
    void WriteVariable(tScope& scope, std::string_view name, const tErgebnis& value, int32_t index);
    int32_t ArrayLength(tScope& scope, std::string_view name);

    // The most recently called function; it names the function in error captions.
    std::string_view currentFunction() const;
    // The line of the script (from 1) where the statement that runs now begins; after an error
    // that ended a run, the line of the statement where it happened. 0 before any statement ran.
    int statementLine() const;

    void setLimits(const ScriptLimits& limits);
    const ScriptLimits& limits() const;
    // Called every few thousand steps while a script runs, also in a loop that calls no host
    // function, so that a host notices a request to stop (a signal, say); it ends the run by
    // throwing ScriptError. None by default.
    void setInterruptionCheck(std::function<void()> check);

    // The interpreter's internals: tables, expressions, statements (script/engine.h).
    ScriptEngine& engine() { return *engine_; }
    const ScriptEngine& engine() const { return *engine_; }

private:
    std::unique_ptr<ScriptEngine> engine_;
};

}  // namespace nirq
