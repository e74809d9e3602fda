// Combining a parsed expression tree into one value.
#include <optional>

#include "script/engine.h"
#include "script/expression_tree.h"

namespace nirq {
namespace {

// Integer arithmetic wraps around in 32-bit two's complement.
int32_t wrapped(uint32_t value) {
    // The conversion brings back the low 32 bits: 2147483647 + 1 is 0x80000000 as uint32_t and
    // -2147483648 here. Callers compute on uint32_t because overflow of a signed type is
    // undefined.
    return static_cast<int32_t>(value);
}

// The order counts: a String with an Int does not match (Int, String), so Times asks for both
// orders.
bool isPair(const tScalar& left, const tScalar& right, ScriptType a, ScriptType b) {
    return left.typeCode == a && right.typeCode == b;
}

// An operand yields its type and the value field of that type, plus its array fields.
tErgebnis operandResult(tErgebnis& operand) {
    // The operand is moved from below, so its slot can be read once per evaluation. That holds
    // because each node of the tree is reached through one parent only.
    tErgebnis result(operand.typed());
    if (operand.typeCode == ScriptType::Struct) {
        result.structName = std::move(operand.structName);
    }
    result.arrayLength = operand.arrayLength;
    result.elementType = operand.elementType;
    result.elements = std::move(operand.elements);
    return result;
}

// No value means that the two cannot be compared, which is more than "not equal": for Int 1 and
// String "1" both `==` and `!=` come out false.
std::optional<bool> equality(const tScalar& left, const tScalar& right) {
    if (left.typeCode != right.typeCode) {
        return std::nullopt;
    }
    switch (left.typeCode) {
        case ScriptType::Int:
            return left.intValue == right.intValue;
        case ScriptType::String:
            return left.stringValue.view() == right.stringValue.view();
        case ScriptType::Bool:
            return left.boolValue == right.boolValue;
        // Float, Null, Struct and Array have no equality, even between two values of the same
        // type.
        default:
            return std::nullopt;
    }
}

}  // namespace

// Logical operators read their children's bool fields whatever their types; `&` and `|` skip
// combining the right child when the left one decides. The tree's depth was checked against the
// nesting limit before its operands were resolved.
tErgebnis ScriptEngine::evaluateNode(const CompiledExpression& compiled, std::size_t base, int32_t index) {
    // The arena runs parallel to the nodes: the operand of node i lies at operands_[base + i], and
    // `base` sets this expression's operands apart from those of expressions still being evaluated
    // below it.
    const ExprNode& node = compiled.nodes[static_cast<std::size_t>(index)];
    if (node.op == ExprOperator::None) {
        return operandResult(operands_[base + static_cast<std::size_t>(index)]);
    }
    switch (node.op) {
        case ExprOperator::Not:
            return tErgebnis::ofBool(!evaluateNode(compiled, base, node.left).boolValue);
        case ExprOperator::And:
            // The operands are already resolved, so what a decided left side saves is the
            // combining on the right, and with it an error raised there, such as a division by
            // zero.
            return tErgebnis::ofBool(evaluateNode(compiled, base, node.left).boolValue &&
                                     evaluateNode(compiled, base, node.right).boolValue);
        case ExprOperator::Or:
            return tErgebnis::ofBool(evaluateNode(compiled, base, node.left).boolValue ||
                                     evaluateNode(compiled, base, node.right).boolValue);
        default: {
            // Left is combined first, so its error ends the run when both sides would fail. It is
            // not const because combine may take over its text.
            tErgebnis left = evaluateNode(compiled, base, node.left);
            const tErgebnis right = evaluateNode(compiled, base, node.right);
            // combine sees only the scalar part, so array elements and struct names do not get
            // past an operator.
            return tErgebnis(combine(node.op, left, right));
        }
    }
}

// Int with int, as combine gives it; false for division, which has its own rules.
bool ScriptEngine::combineInts(ExprOperator op, int32_t left, int32_t right, tScalar& result) {
    // Only plus, minus and times use the unsigned copies; the comparisons below need the signed
    // values, since -1 as uint32_t would be the largest number.
    const auto l = static_cast<uint32_t>(left);
    const auto r = static_cast<uint32_t>(right);
    result.typeCode = ScriptType::Int;
    switch (op) {
        case ExprOperator::Plus:
            result.intValue = wrapped(l + r);
            return true;
        case ExprOperator::Minus:
            result.intValue = wrapped(l - r);
            return true;
        case ExprOperator::Times:
            result.intValue = wrapped(l * r);
            return true;
        default:
            break;
    }
    // The type is set before the operator is known to be a comparison. After a return of false,
    // `result` already says Bool and must not be used.
    result.typeCode = ScriptType::Bool;
    switch (op) {
        case ExprOperator::Less:
            result.boolValue = left < right;
            return true;
        case ExprOperator::LessEqual:
            result.boolValue = left <= right;
            return true;
        case ExprOperator::Greater:
            result.boolValue = left > right;
            return true;
        case ExprOperator::GreaterEqual:
            result.boolValue = left >= right;
            return true;
        case ExprOperator::Equal:
            result.boolValue = left == right;
            return true;
        case ExprOperator::NotEqual:
            result.boolValue = left != right;
            return true;
        default:
            return false;
    }
}

// `left` may be consumed: a text it holds becomes the start of a joined text.
tScalar ScriptEngine::combine(ExprOperator op, tScalar& left, const tScalar& right) {
    // Read whatever the operand types are. Plus and Times check the types before using them;
    // Minus, Divide and the orderings work on the int fields directly.
    const auto l = static_cast<uint32_t>(left.intValue);
    const auto r = static_cast<uint32_t>(right.intValue);
    switch (op) {
        case ExprOperator::Plus:
            if (isPair(left, right, ScriptType::Int, ScriptType::Int)) {
                return tScalar::ofInt(wrapped(l + r));
            }
            if (isPair(left, right, ScriptType::String, ScriptType::String)) {
                // Checked before joining, and a text of exactly the limit is allowed: with a limit
                // of 10, lengths 6 and 4 pass, 6 and 5 end the run.
                if (left.stringValue.size() + right.stringValue.size() > limits_.maxStringLength) {
                    endRun(tooLongText());
                }
                tScalar joined;
                joined.typeCode = ScriptType::String;
                joined.stringValue =
                    tStringBlock::joined(std::move(left.stringValue), right.stringValue.view());
                return joined;
            }
            // Nothing is converted: an Int plus a String gives a default value, not a text.
            return {};
        case ExprOperator::Minus:
            return tScalar::ofInt(wrapped(l - r));
        case ExprOperator::Times:
            if (isPair(left, right, ScriptType::Int, ScriptType::Int)) {
                return tScalar::ofInt(wrapped(l * r));
            }
            // Both orders give the same text: 3 * "ab" and "ab" * 3 are "ababab".
            if (isPair(left, right, ScriptType::Int, ScriptType::String)) {
                return repeated(left.intValue, right.stringValue.view());
            }
            if (isPair(left, right, ScriptType::String, ScriptType::Int)) {
                return repeated(right.intValue, left.stringValue.view());
            }
            return {};
        case ExprOperator::Divide:
            if (right.intValue == 0) {
                endRun("Division durch Null");
            }
            // The cast comes before the division, so 7 / 2 is 3.5 and the lowest int divided by -1
            // does not overflow. The result is Float even when it comes out whole, as with 6 / 2.
            return tScalar::ofFloat(static_cast<double>(left.intValue) / right.intValue);
        case ExprOperator::Less:
            return tScalar::ofBool(left.intValue < right.intValue);
        case ExprOperator::LessEqual:
            return tScalar::ofBool(left.intValue <= right.intValue);
        case ExprOperator::Greater:
            return tScalar::ofBool(left.intValue > right.intValue);
        case ExprOperator::GreaterEqual:
            return tScalar::ofBool(left.intValue >= right.intValue);
        case ExprOperator::Equal:
            return tScalar::ofBool(equality(left, right).value_or(false));
        case ExprOperator::NotEqual: {
            const std::optional<bool> equal = equality(left, right);
            // Not simply the negation of Equal: operands that cannot be compared give false here
            // too.
            return tScalar::ofBool(equal.has_value() && !*equal);
        }
        default:
            return {};
    }
}

// A count of zero or less gives an empty String, not an error. The same early return keeps an
// empty text from becoming a divisor of zero below.
tScalar ScriptEngine::repeated(int32_t count, std::string_view text) {
    tScalar result;
    result.typeCode = ScriptType::String;
    if (count <= 0 || text.empty()) {
        return result;
    }
    // Dividing the limit avoids a product that could overflow. With a limit of 10 and a text of 3
    // characters, 10 / 3 is 3: a count of 3 passes with 9 characters, a count of 4 ends the run.
    if (static_cast<std::size_t>(count) > limits_.maxStringLength / text.size()) {
        endRun(tooLongText());
    }
    result.stringValue = tStringBlock::repeated(text, static_cast<std::size_t>(count));
    return result;
}

// The literals are split after each \x escape because such an escape takes in every hex digit that
// follows it.
std::string ScriptEngine::tooLongText() const {
    return "Zu wenig Arbeitsspeicher: ein Text w\xFC"
           "rde l\xE4"
           "nger als " +
           std::to_string(limits_.maxStringLength) + " Zeichen";
}

}  // namespace nirq
