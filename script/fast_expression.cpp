// Expressions on the planned path. As on the scanning path, every operand is resolved first,
// in textual order (calls run, variables are read), and only then is the tree combined; but
// the operands go into scalar slots on the stack, variables are found by their name numbers,
// and a call site keeps its function and its split arguments.
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "script/engine.h"
#include "script/expression_tree.h"
#include "script/run_guards.h"

namespace nirq {

// The resolved operands of one evaluation: on the stack for small expressions.
class ScriptEngine::ScalarSlots {
public:
    explicit ScalarSlots(std::size_t count) {
        if (count > kInline) {
            spilled_ = std::make_unique<tScalar[]>(count);
        }
    }
    ScalarSlots(const ScalarSlots&) = delete;
    ScalarSlots& operator=(const ScalarSlots&) = delete;
    ~ScalarSlots() {
        if (!spilled_) {
            for (std::size_t i = 0; i < size_; ++i) {
                inlineSlots()[i].~tScalar();
            }
        }
    }

    void push(tScalar&& value) {
        if (spilled_) {
            spilled_[size_] = std::move(value);
        } else {
            ::new (&inlineSlots()[size_]) tScalar(std::move(value));
        }
        ++size_;
    }
    tScalar* data() { return spilled_ ? spilled_.get() : inlineSlots(); }

private:
    static constexpr std::size_t kInline = 8;
    tScalar* inlineSlots() { return std::launder(reinterpret_cast<tScalar*>(storage_)); }

    alignas(tScalar) unsigned char storage_[kInline * sizeof(tScalar)];
    std::size_t size_ = 0;
    std::unique_ptr<tScalar[]> spilled_;
};

tScalar ScriptEngine::evaluateScalar(const CompiledExpression& compiled, tScope& scope, ScriptType preset,
                                     tArrayPart* array) {
    checkEvaluationDepth(compiled);
    const ExprNode& root = compiled.nodes.front();
    if (root.op == ExprOperator::None) {
        return resolveFast(root, scope, preset, array);
    }
    ScalarSlots slots(compiled.resolved.size());
    for (const int32_t index : compiled.resolved) {
        slots.push(
            resolveFast(compiled.nodes[static_cast<std::size_t>(index)], scope, ScriptType::Null, nullptr));
    }
    return combineAt(compiled, 0, slots.data());
}

// Logical operators read their children's bool fields whatever their types; `&` and `|` skip
// combining the right child when the left one decides. The tree's depth was checked against the
// nesting limit before its operands were resolved.
tScalar ScriptEngine::combineAt(const CompiledExpression& compiled, int32_t index, tScalar* slots) {
    const ExprNode& node = compiled.nodes[static_cast<std::size_t>(index)];
    if (node.op == ExprOperator::None) {
        return node.slot >= 0 ? std::move(slots[node.slot]) : node.constant;
    }
    return combineOperator(compiled, node, slots);
}

tScalar ScriptEngine::combineOperator(const CompiledExpression& compiled, const ExprNode& node,
                                      tScalar* slots) {
    switch (node.op) {
        case ExprOperator::Not:
            return tScalar::ofBool(!combineAt(compiled, node.left, slots).boolValue);
        case ExprOperator::And:
            return tScalar::ofBool(combineAt(compiled, node.left, slots).boolValue &&
                                   combineAt(compiled, node.right, slots).boolValue);
        case ExprOperator::Or:
            return tScalar::ofBool(combineAt(compiled, node.left, slots).boolValue ||
                                   combineAt(compiled, node.right, slots).boolValue);
        default:
            break;
    }
    const ExprNode& leftNode = compiled.nodes[static_cast<std::size_t>(node.left)];
    const ExprNode& rightNode = compiled.nodes[static_cast<std::size_t>(node.right)];
    if (leftNode.op == ExprOperator::None && rightNode.op == ExprOperator::None) {
        // Two operands: ints combine in place, without moving either value.
        const tScalar& left = leftNode.slot >= 0 ? slots[leftNode.slot] : leftNode.constant;
        const tScalar& right = rightNode.slot >= 0 ? slots[rightNode.slot] : rightNode.constant;
        if (left.typeCode == ScriptType::Int && right.typeCode == ScriptType::Int) {
            tScalar result;
            if (combineInts(node.op, left.intValue, right.intValue, result)) {
                return result;
            }
        }
    }
    tScalar left = combineAt(compiled, node.left, slots);
    const tScalar right = combineAt(compiled, node.right, slots);
    return combine(node.op, left, right);
}

// As resolveOperand, giving the operand's scalar part, and its array part through `array`.
tScalar ScriptEngine::resolveFast(const ExprNode& node, tScope& scope, ScriptType preset, tArrayPart* array) {
    switch (node.form) {
        case OperandForm::Empty: {
            tScalar value;
            value.typeCode = preset;
            return value;
        }
        case OperandForm::Quoted:
        case OperandForm::IntLiteral:
        case OperandForm::FloatLiteral:
            return node.constant;
        case OperandForm::IntTooLarge:
            parseIntLiteral(node.text);
            return {};
        case OperandForm::Other:
            break;
    }
    if (node.hasCall) {
        return resolveCall(node, scope, array);
    }
    if (tVariable* variable = lookup(scope, node.lookupId)) {
        return resolveVariable(node, *variable, scope, array);
    }
    if (node.boolLiteral) {
        return tScalar::ofBool(node.boolValue);
    }
    tScalar value;
    value.typeCode = preset;
    return value;
}

// The call runs first; a variable or a bool literal of the same text replaces its value.
tScalar ScriptEngine::resolveCall(const ExprNode& node, tScope& scope, tArrayPart* array) {
    tErgebnis value;
    callAt(node, scope, value);
    if (tVariable* variable = lookup(scope, node.lookupId)) {
        return resolveVariable(node, *variable, scope, array);
    }
    if (node.boolLiteral) {
        return tScalar::ofBool(node.boolValue);
    }
    if (array) {
        array->arrayLength = value.arrayLength;
        array->elements = std::move(value.elements);
    }
    return value.typed();
}

tScalar ScriptEngine::resolveVariable(const ExprNode& node, tVariable& variable, tScope& scope,
                                      tArrayPart* array) {
    if (node.plainName && variable.typeCode != ScriptType::Array && variable.typeCode != ScriptType::Struct) {
        return valueOf(variable);
    }
    if (node.elementRead) {
        return readElementOperand(node, scope, array);
    }
    return readOperandByText(node, scope, array);
}

// "name[index]" of an array variable: the index is evaluated, then the element read.
tScalar ScriptEngine::readElementOperand(const ExprNode& node, tScope& scope, tArrayPart* array) {
    const tVariable* variable = lookup(scope, node.arrayId);
    if (!variable || variable->typeCode != ScriptType::Array) {
        return readOperandByText(node, scope, array);
    }
    int32_t position = 0;
    {
        DepthGuard nesting(*this, DepthGuard::Kind::Nesting);
        if (!node.index) {
            node.index = &programExpression(node.indexText);
        }
        const tScalar index = evaluateScalar(*node.index, scope, ScriptType::Null, nullptr);
        position = index.typeCode == ScriptType::Int ? index.intValue : 0;
    }
    tVariable* arrayVariable = lookup(scope, node.arrayId);
    const std::string_view name = textBefore(node.text, '[');
    tErgebnis value;
    if (position != 0) {
        tScalar element = readElement(*arrayVariable, position);
        if (element.typeCode != ScriptType::Array) {
            return element.typed();
        }
        value = tErgebnis(std::move(element));
    } else {
        value = readFrom(arrayVariable, name, 0);
    }
    finishVariableOperand(value, name, scope);
    if (array) {
        *array = std::move(value);
    }
    return value.typed();
}

// Any other variable operand (a whole array, a struct member) as the scanning path reads it.
tScalar ScriptEngine::readOperandByText(const ExprNode& node, tScope& scope, tArrayPart* array) {
    tErgebnis value = readVariableOperand(node.text, scope);
    if (array) {
        *array = std::move(value);
    }
    return value.typed();
}

}  // namespace nirq
