#pragma once
// Host functions as data: each one's registration (name, result type, parameters) together
// with its code. A HostLibrary collects them from any number of modules, registers them in an
// interpreter in the order the host needs, and dispatches OnExecuteCustomFunction to them.
//
//     HostLibrary library;
//     library.add(textFunctions.functions());
//     library.add(myWindowFunctions());
//     interpreter.OnInitialize = [&](TCInterpreter& self) {
//         for (const HostSignature& f : myCatalogue) library.registerFunction(self, f.name);
//     };
//     interpreter.OnExecuteCustomFunction = library.executor();

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "script/host_signature.h"
#include "script/interpreter.h"

namespace nirq {

// One call of a host function: its arguments (the variables of `stack`) and its result.
class HostCall {
public:
    HostCall(TCInterpreter& interpreter, tScope& stack, tErgebnis& result)
        : interpreter(interpreter), stack(stack), result(result) {}

    // The argument of that parameter name, read as the parameter's type. A missing argument
    // shows the interpreter's "konnte nicht gelesen werden." box and reads as zero.
    std::string text(std::string_view name) { return BlockToString(read(name).stringValue); }
    int32_t integer(std::string_view name) { return read(name).intValue; }
    double number(std::string_view name) { return read(name).floatValue; }
    bool flag(std::string_view name) { return read(name).boolValue; }

    void returnText(std::string_view text) { result = tErgebnis::ofString(text); }
    void returnInt(int32_t value) { result = tErgebnis::ofInt(value); }
    void returnBool(bool value) { result = tErgebnis::ofBool(value); }
    void returnFloat(double value) { result = tErgebnis::ofFloat(value); }
    // Sets the result's type to Null, for functions documented to give "type 0".
    void returnNothing() { result.typeCode = ScriptType::Null; }

    TCInterpreter& interpreter;
    tScope& stack;
    tErgebnis& result;

private:
    tErgebnis read(std::string_view name) { return interpreter.ReadVariable(stack, name, 0); }
};

struct HostFunction {
    std::string name;
    ScriptType resultType = ScriptType::Null;
    // No parameters: the function is registered with one descriptor of empty name and type Null.
    std::vector<tUebergabe> parameters;
    std::function<void(HostCall&)> run;
};

// A function registered as `signature` says, running `run`.
HostFunction bindHostFunction(const HostSignature& signature, std::function<void(HostCall&)> run);

class HostLibrary {
public:
    // A name that is already in the library is not added again; the first one stays.
    void add(HostFunction function);
    void add(std::vector<HostFunction> functions);

    const HostFunction* find(std::string_view name) const;
    // Names in the order they were added.
    std::vector<std::string_view> names() const;

    // Registers the named function in `interpreter`; false when the library does not have it
    // or the interpreter's table refused it.
    bool registerFunction(TCInterpreter& interpreter, std::string_view name) const;
    // Registers every function, in the order they were added.
    void registerAll(TCInterpreter& interpreter) const;

    // Runs the function named `code`; false when the library has none of that name.
    bool execute(TCInterpreter& interpreter, std::string_view code, tScope& stack, tErgebnis& result) const;
    // A handler for OnExecuteCustomFunction that calls execute. The library must outlive it.
    TCInterpreter::ExecuteHandler executor() const;
    // Sets both events of `interpreter`: registerAll on OnInitialize, and executor().
    void attach(TCInterpreter& interpreter) const;

private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::vector<HostFunction> functions_;
    std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>> index_;
};

}  // namespace nirq
