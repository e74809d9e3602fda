/*
 * Keeps host functions under their names and connects them to an interpreter in two phases. While
 * a program loads, the registering methods hand stored entries to the interpreter; when a script
 * later calls one, execute finds the entry by that same name and runs its callable on a HostCall
 * that wraps the caller's scope and result. The vector holds the functions in order of arrival,
 * and the index maps a name to its position there, so both must grow together.
 */
#include "script/host_library.h"

namespace nirq {

std::vector<tUebergabe> parameterDescriptors(const HostSignature& signature) {
    std::vector<tUebergabe> descriptors;
    for (const HostParameter& parameter : signature.parameters()) {
        descriptors.push_back(TCInterpreter::MakeParameter(parameter.name, parameter.type, parameter.byRef,
                                                           parameter.elementType));
    }
    return descriptors;
}

HostFunction bindHostFunction(const HostSignature& signature, std::function<void(HostCall&)> run) {
    return HostFunction{std::string(signature.name), signature.result, parameterDescriptors(signature),
                        std::move(run)};
}

void HostLibrary::add(HostFunction function) {
    if (index_.contains(function.name)) {
        return;
    }
    // The index entry comes first: the name is copied before the move below can empty it, and
    // size() is still the position the function will take, so with two functions stored the third
    // gets 2. Positions stay valid when the vector reallocates, which pointers would not.
    index_.emplace(function.name, functions_.size());
    functions_.push_back(std::move(function));
}

void HostLibrary::add(std::vector<HostFunction> functions) {
    for (HostFunction& function : functions) {
        add(std::move(function));
    }
}

// The pointer leads into functions_, so a later add that makes the vector grow invalidates it.
const HostFunction* HostLibrary::find(std::string_view name) const {
    const auto found = index_.find(name);
    return found == index_.end() ? nullptr : &functions_[found->second];
}

// The views refer to the stored names and, like the pointers from find, don't survive a
// reallocation by add.
std::vector<std::string_view> HostLibrary::names() const {
    std::vector<std::string_view> names;
    names.reserve(functions_.size());
    for (const HostFunction& function : functions_) {
        names.emplace_back(function.name);
    }
    return names;
}

bool HostLibrary::registerFunction(TCInterpreter& interpreter, std::string_view name) const {
    const HostFunction* function = find(name);
    if (!function) {
        return false;
    }
    if (function->parameters.empty()) {
        return interpreter.RegisterFunction(function->name, function->resultType,
                                            {TCInterpreter::MakeParameter("", ScriptType::Null)});
    }
    return interpreter.RegisterFunction(function->name, function->resultType, function->parameters);
}

void HostLibrary::registerAll(TCInterpreter& interpreter) const {
    for (const HostFunction& function : functions_) {
        // A refusal doesn't stop the loop; the functions after it are still offered to the
        // interpreter.
        registerFunction(interpreter, function.name);
    }
}

bool HostLibrary::execute(TCInterpreter& interpreter, std::string_view code, tScope& stack,
                          tErgebnis& result) const {
    const HostFunction* function = find(code);
    // An entry without a callable can be registered, yet counts here as not found, and result
    // stays untouched.
    if (!function || !function->run) {
        return false;
    }
    HostCall call(interpreter, stack, result);
    function->run(call);
    return true;
}

TCInterpreter::ExecuteHandler HostLibrary::executor() const {
    return [this](TCInterpreter& sender, std::string_view code, tScope& stack, tErgebnis& result) {
        // The handler returns nothing, so false from execute is dropped and result keeps what the
        // interpreter put in it.
        execute(sender, code, stack, result);
    };
}

void HostLibrary::attach(TCInterpreter& interpreter) const {
    // Replaces handlers set earlier. It has to run before LoadProgram, which fires OnInitialize at
    // its end.
    interpreter.OnInitialize = [this](TCInterpreter& sender) { registerAll(sender); };
    interpreter.OnExecuteCustomFunction = executor();
}

}  // namespace nirq
