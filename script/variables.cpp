// Declaring, finding, reading and writing variables, array elements and struct members.
#include <algorithm>
#include <new>

#include "script/engine.h"

namespace nirq {
namespace {

// The part of `fullName` after its first ".", trimmed: the member of a struct access.
std::string_view memberPart(std::string_view fullName) {
    const std::size_t dot = fullName.find('.');
    return dot == std::string_view::npos ? std::string_view() : trimText(fullName.substr(dot + 1));
}

}  // namespace

// A small scope is searched by name; a large one by the name's number (a name without a number
// was never declared).
tVariable* ScriptEngine::FindVariable(tScope& scope, std::string_view name) {
    if (!scope.indexed() && !globalScope_.indexed()) {
        if (tVariable* found = scope.find(name)) {
            return found;
        }
        return &scope == &globalScope_ ? nullptr : globalScope_.find(name);
    }
    const uint32_t* id = names_.find(name);
    return id ? lookup(scope, *id) : nullptr;
}

bool ScriptEngine::IsVariable(tScope& scope, std::string_view text) {
    return variableNamedBy(scope, text) != nullptr;
}

tVariable* ScriptEngine::variableNamedBy(tScope& scope, std::string_view text) {
    if (contains(text, "]")) {
        text = textBefore(text, '[');
    }
    return FindVariable(scope, textBefore(text, '.'));
}

// The value of an int, string, bool or float variable; null for any other.
tScalar ScriptEngine::valueOf(const tVariable& variable) {
    tScalar value = variable.typed();
    if (value.typeCode == ScriptType::Var) {
        value.typeCode = ScriptType::Null;
    }
    return value;
}

void ScriptEngine::DeclareVariable(tScope& scope, std::string_view name, const tErgebnis& value,
                                   bool toGlobal) {
    tVariable& variable =
        declare(toGlobal ? globalScope_ : scope, names_.intern(name.substr(0, kNameLength)), value.typeCode,
                value.elementType,
                value.structName.empty() ? std::string_view() : names_.intern(value.structName).text);
    variable.setFields(value);
}

tVariable& ScriptEngine::declare(tScope& scope, InternedName name, ScriptType typeCode,
                                 ScriptType elementType, std::string_view structName) {
    tVariable variable;
    variable.name = name.text;
    variable.nameId = name.id;
    variable.typeCode = typeCode;
    variable.elementType = elementType;
    variable.structName = structName;
    return scope.append(std::move(variable));
}

tErgebnis ScriptEngine::ReadVariable(tScope& scope, std::string_view name, int32_t index) {
    return readFrom(FindVariable(scope, textBefore(name, '.')), name, index);
}

tErgebnis ScriptEngine::readFrom(tVariable* variable, std::string_view name, int32_t index) {
    if (!variable) {
        showRuntimeError("Variable " + std::string(name) + " konnte nicht gelesen werden.");
        return {};
    }
    switch (variable->typeCode) {
        case ScriptType::Array: {
            if (index != 0) {
                return tErgebnis(readElement(*variable, index));
            }
            tErgebnis value;
            value.typeCode = ScriptType::Array;
            static_cast<tArrayPart&>(value) = *variable;
            return value;
        }
        case ScriptType::Struct:
            return readMember(*variable, name);
        default:
            return tErgebnis(valueOf(*variable));
    }
}

void ScriptEngine::WriteVariable(tScope& scope, std::string_view name, const tErgebnis& value,
                                 int32_t index) {
    writeTo(FindVariable(scope, textBefore(name, '.')), name, value, value, index);
}

// Dispatches on the variable's type, never on the value's. A value of another type than the
// variable's leaves the variable with its type's zero value (0, the empty text, false, 0.0).
// `array` is the value's array part, used only when the whole of an array variable is written.
void ScriptEngine::writeTo(tVariable* variable, std::string_view name, const tScalar& value,
                           const tArrayPart& array, int32_t index) {
    if (!variable) {
        messages_.showMessage("VAR " + std::string(name) + " NICHT GEFUNDEN! (beim schreiben)", "",
                              MessageIcon::None, MessageButtons::Ok);
        return;
    }
    switch (variable->typeCode) {
        case ScriptType::Array:
            writeElement(*variable, value, array, index);
            break;
        case ScriptType::Struct:
            writeMember(*variable, name, value);
            break;
        default:
            variable->storeKeepingType(value);
            break;
    }
}

int32_t ScriptEngine::ArrayLength(tScope& scope, std::string_view name) {
    const tVariable* variable = FindVariable(scope, name);
    return variable && variable->typeCode == ScriptType::Array ? variable->arrayLength : 0;
}

// A negative index reads null and grows nothing.
tScalar ScriptEngine::readElement(tVariable& array, int32_t index) {
    if (index < 0 || (index > array.arrayLength && !growArray(array, index))) {
        return {};
    }
    return array.elements->entries[static_cast<std::size_t>(index - 1)];
}

// Index 0 stands for the whole array: an array value replaces it with a copy of its elements,
// any other value is ignored. A negative index writes nothing.
void ScriptEngine::writeElement(tVariable& array, const tScalar& value, const tArrayPart& arrayValue,
                                int32_t index) {
    if (index < 0) {
        return;
    }
    if (index == 0) {
        if (value.typeCode == ScriptType::Array) {
            replaceArray(array, arrayValue);
        }
        return;
    }
    array.elementType = value.typeCode;
    if (index > array.arrayLength && !growArray(array, index)) {
        return;
    }
    array.elements->entries[static_cast<std::size_t>(index - 1)] = tElement(value);
}

void ScriptEngine::replaceArray(tVariable& array, const tArrayPart& value) {
    auto table = std::make_shared<tElementTable>();
    const std::size_t length = static_cast<std::size_t>(std::max(value.arrayLength, 0));
    if (value.elements) {
        const auto& source = value.elements->entries;
        table->entries.assign(source.begin(),
                              source.begin() + static_cast<std::ptrdiff_t>(std::min(length, source.size())));
    }
    table->entries.resize(length);
    array.elementType = value.elementType;
    array.arrayLength = static_cast<int32_t>(length);
    array.elements = std::move(table);
}

// Grows an array to `length` empty-slotted elements. A table that another array shares is
// copied first, so that growing one never changes the length the other sees. Shows "Zu wenig
// Arbeitsspeicher!" and leaves the array as it was when the memory is not there.
bool ScriptEngine::growArray(tVariable& array, int32_t length) {
    try {
        if (length > limits_.maxArrayLength) {
            throw std::bad_alloc();
        }
        if (!array.elements) {
            array.elements = std::make_shared<tElementTable>();
        } else if (array.elements.use_count() > 1) {
            array.elements = std::make_shared<tElementTable>(*array.elements);
        }
        array.elements->entries.resize(static_cast<std::size_t>(length));
        array.arrayLength = length;
        return true;
    } catch (const std::bad_alloc&) {
        messages_.showMessage("Zu wenig Arbeitsspeicher!", "", MessageIcon::Error, MessageButtons::Ok);
        return false;
    }
}

tErgebnis ScriptEngine::readMember(const tVariable& variable, std::string_view fullName) {
    const std::string_view member = memberPart(fullName);
    tErgebnis value;
    for (const tMember& node : variable.members) {
        if (node.memberName == member) {
            value.typeCode = MemberType(variable.structName, member);
            value.setFields(node);
            return value;
        }
    }
    messages_.showMessage("member nicht gesetzt!", "", MessageIcon::None, MessageButtons::Ok);
    value.typeCode = ScriptType::Struct;
    return value;
}

void ScriptEngine::writeMember(tVariable& variable, std::string_view fullName, const tScalar& value) {
    const std::string_view member = memberPart(fullName);
    bool found = false;
    for (tMember& node : variable.members) {
        if (node.memberName == member) {
            node.setFields(value);
            found = true;
        }
    }
    if (!found) {
        tMember node;
        node.memberName = member.substr(0, kNameLength);
        node.setFields(value);
        variable.members.push_back(std::move(node));
    }
}

ScriptType ScriptEngine::MemberType(std::string_view structName, std::string_view memberName) const {
    ScriptType type = ScriptType::Null;
    for (const tStructType& structType : structTypes_) {
        if (structType.name != structName) {
            continue;
        }
        for (const tStructMember& member : structType.members) {
            if (member.name == memberName) {
                type = member.typeCode;
            }
        }
    }
    return type;
}

int ScriptEngine::FindStructType(std::string_view name) const {
    for (std::size_t i = structTypes_.size(); i > 0; --i) {
        if (structTypes_[i - 1].name == name) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

}  // namespace nirq
