// Calling functions: argument passing by value and by reference, host functions, and the
// registration of host functions.
#include <algorithm>

#include "script/engine.h"
#include "script/expression_tree.h"
#include "script/plan.h"
#include "script/run_guards.h"

namespace nirq {
namespace {

// Element j (from 1) of an array value, or nullptr where the table has none.
const tElement* elementOf(const tArrayPart& array, int32_t j) {
    const auto slot = static_cast<std::size_t>(j - 1);
    return array.elements && slot < array.elements->entries.size() ? &array.elements->entries[slot] : nullptr;
}

// The field of `type` taken from an array element, zero when the element has another type.
tScalar elementAs(ScriptType type, const tElement* element) {
    tScalar record;
    record.typeCode = type;
    if (element) {
        record.storeKeepingType(*element);
    }
    return record;
}

// As the text "SYSTEM." + name, trimmed: only blanks at the name's end go.
std::string_view hostCode(std::string_view name) {
    while (!name.empty() && static_cast<unsigned char>(name.back()) <= 32) {
        name.remove_suffix(1);
    }
    return name;
}

}  // namespace

// A surplus argument meets a descriptor of no name and type Null.
const tParameter& ScriptEngine::descriptor(const tFunctionEntry& entry, std::size_t k) const {
    return k < entry.parameters.size() ? entry.parameters[k] : surplusParameter_;
}

const tFunctionEntry* ScriptEngine::findFunction(std::string_view name) const {
    const auto found = functionIndex_.find(name);
    return found == functionIndex_.end() ? nullptr : &functions_[found->second];
}

void ScriptEngine::CallFunction(std::string_view name, tScope& callerScope, tErgebnis& result,
                                std::string_view argumentText) {
    const tFunctionEntry* entry = findFunction(name);
    if (!entry) {
        return;
    }
    DepthGuard depth(*this, DepthGuard::Kind::Call);
    countStep();

    ScopeLease callScope(*this);
    const std::string_view arguments = argumentList(argumentText);
    const bool hasArguments = !arguments.empty();
    if (hasArguments) {
        bindArguments(*entry, arguments, callerScope, callScope.scope());
    }
    enter(*entry, callScope.scope(), result);
    if (hasArguments) {
        writeBackArguments(*entry, arguments, callerScope, callScope.scope());
    }
}

// A call written in the program, on the planned path: as CallFunction, with the function and
// the split of the arguments kept at the call site.
void ScriptEngine::callAt(const ExprNode& node, tScope& callerScope, tErgebnis& result) {
    CallSite& site = node.call;
    if (!site.function) {
        site.function = findFunction(node.callName);
        if (!site.function) {
            return;
        }
    }
    const tFunctionEntry& entry = *site.function;
    DepthGuard depth(*this, DepthGuard::Kind::Call);
    countStep();

    if (!site.split) {
        const std::string_view arguments = argumentList(node.callArguments);
        if (!arguments.empty()) {
            forEachArgument(arguments, [&](std::string_view piece, std::size_t) {
                site.arguments.push_back(ArgumentSite{piece});
            });
        }
        site.split = true;
    }
    ScopeLease callScope(*this);
    for (std::size_t k = 0; k < site.arguments.size(); ++k) {
        bindAt(entry, k, site.arguments[k], callerScope, callScope.scope());
    }
    enter(entry, callScope.scope(), result);
    if (entry.hasByRef) {
        for (std::size_t k = 0; k < site.arguments.size(); ++k) {
            writeBack(entry, k, site.arguments[k].text, callerScope, callScope.scope());
        }
    }
}

// Runs the function in its scope. The statement position of the caller is back when it returns.
void ScriptEngine::enter(const tFunctionEntry& entry, tScope& callScope, tErgebnis& result) {
    const char* caller = currentStatement_;
    currentFunction_ = entry.name;
    if (entry.hostFlag) {
        runHost(hostCode(entry.name), callScope, result);
    } else if (execution_ == ExecutionPath::Planned) {
        std::unique_ptr<BlockPlan>& plan = bodyPlans_[static_cast<std::size_t>(&entry - functions_.data())];
        if (!plan) {
            plan = makePlan(entry.body);
        }
        runPlan(*plan, callScope, result);
    } else {
        ExecuteBlock(entry.body, callScope, result);
    }
    currentStatement_ = caller;
}

void ScriptEngine::bindArguments(const tFunctionEntry& entry, std::string_view arguments, tScope& callerScope,
                                 tScope& callScope) {
    forEachArgument(arguments, [&](std::string_view piece, std::size_t k) {
        bindArgument(entry, k, piece, callerScope, callScope);
    });
}

void ScriptEngine::writeBackArguments(const tFunctionEntry& entry, std::string_view arguments,
                                      tScope& callerScope, tScope& callScope) {
    if (!entry.hasByRef) {
        return;
    }
    forEachArgument(arguments, [&](std::string_view piece, std::size_t k) {
        writeBack(entry, k, piece, callerScope, callScope);
    });
}

void ScriptEngine::bindArgument(const tFunctionEntry& entry, std::size_t k, std::string_view piece,
                                tScope& callerScope, tScope& callScope) {
    const tParameter& parameter = descriptor(entry, k);
    tErgebnis declaration;
    declaration.typeCode = parameter.typeCode;
    declaration.elementType = parameter.elementType;
    DeclareVariable(callScope, parameter.name, declaration, false);

    const tErgebnis value = Evaluate(piece, callerScope);
    if (value.typeCode != ScriptType::Array) {
        WriteVariable(callScope, parameter.name, value, 0);
        return;
    }
    for (int32_t j = 1; j <= value.arrayLength; ++j) {
        WriteVariable(callScope, parameter.name,
                      tErgebnis(elementAs(parameter.elementType, elementOf(value, j))), j);
    }
}

// As bindArgument, with the parameter's names numbered once and the argument split once.
void ScriptEngine::bindAt(const tFunctionEntry& entry, std::size_t k, ArgumentSite& argument,
                          tScope& callerScope, tScope& callScope) {
    static const tArrayPart kNoArray;
    const tParameter& parameter = descriptor(entry, k);
    declare(callScope, parameter.declared, parameter.typeCode, parameter.elementType, {});

    if (!argument.compiled) {
        argument.compiled = &programExpression(argument.text);
    }
    tArrayPart array;
    const tScalar value = evaluateScalar(*argument.compiled, callerScope, ScriptType::Null, &array);
    if (value.typeCode != ScriptType::Array) {
        writeTo(lookup(callScope, parameter.writeId), parameter.name, value, array, 0);
        return;
    }
    for (int32_t j = 1; j <= array.arrayLength; ++j) {
        writeTo(lookup(callScope, parameter.writeId), parameter.name,
                elementAs(parameter.elementType, elementOf(array, j)), kNoArray, j);
    }
}

// A by-reference array hands its element table to the caller's array named in the argument
// ("name[]"); any other by-reference parameter is written to the caller's variable.
void ScriptEngine::writeBack(const tFunctionEntry& entry, std::size_t k, std::string_view piece,
                             tScope& callerScope, tScope& callScope) {
    const tParameter& parameter = descriptor(entry, k);
    if (!parameter.byRef) {
        return;
    }
    if (parameter.typeCode == ScriptType::Array) {
        const std::string_view callerName = piece.substr(0, piece.size() >= 2 ? piece.size() - 2 : 0);
        tVariable* target = FindVariable(callerScope, callerName);
        const tVariable* source = FindVariable(callScope, parameter.name);
        if (target && source) {
            target->elements = source->elements;
            target->arrayLength = source->arrayLength;
        }
        return;
    }
    const tErgebnis value = ReadVariable(callScope, parameter.name, 0);
    WriteVariable(callerScope, piece, value, 0);
}

void ScriptEngine::runHost(std::string_view code, tScope& stack, tErgebnis& result) {
    if (host_.OnExecuteCustomFunction) {
        host_.OnExecuteCustomFunction(host_, code, stack, result);
    }
}

bool ScriptEngine::RegisterFunction(std::string_view name, ScriptType resultType,
                                    const std::vector<tUebergabe>& parameters) {
    if (parameters.size() > kMaxParameters) {
        showLoadError("Die Host-Funktion \"" + std::string(name) + "\" hat mehr als " +
                      std::to_string(kMaxParameters) + " Parameter und wird nicht angemeldet.");
        return false;
    }
    tFunctionEntry entry;
    entry.hostFlag = true;
    entry.name = name;
    entry.resultType = resultType;
    entry.parameterCount = static_cast<int32_t>(parameters.size()) - 1;
    for (std::size_t k = 0; k < parameters.size(); ++k) {
        entry.parameters[k].typeCode = parameters[k].typeCode;
        entry.parameters[k].elementType = parameters[k].elementType;
        entry.parameters[k].name = parameters[k].name;
        entry.parameters[k].byRef = parameters[k].byRef;
    }
    return addFunction(std::move(entry));
}

// The table holds kMaxFunctions entries and never moves them, so that running calls can keep
// looking at an entry while a host registers more functions.
bool ScriptEngine::addFunction(tFunctionEntry entry) {
    if (functions_.size() >= kMaxFunctions) {
        showLoadError("Die Funktionstabelle ist voll (" + std::to_string(kMaxFunctions) + " Funktionen); \"" +
                      entry.name + "\" wird nicht aufgenommen.");
        return false;
    }
    for (tParameter& parameter : entry.parameters) {
        const std::string_view name = parameter.name;
        if (name.empty()) {
            // Unused entries, and parameters without a name, are declared as surplus arguments are.
            parameter.declared = surplusParameter_.declared;
            parameter.writeId = surplusParameter_.writeId;
        } else {
            parameter.declared = names_.intern(name.substr(0, kNameLength));
            const std::string_view written = textBefore(name, '.');
            parameter.writeId =
                written == parameter.declared.text ? parameter.declared.id : names_.intern(written).id;
        }
        entry.hasByRef = entry.hasByRef || parameter.byRef;
    }
    functions_.push_back(std::move(entry));
    bodyPlans_.emplace_back();
    const std::size_t index = functions_.size() - 1;
    functionIndex_.try_emplace(functions_[index].name, index);
    return true;
}

}  // namespace nirq
