#pragma once
// An expression text split at its operators into a tree, together with everything about each
// operand that its text alone decides (a literal's value, whether it calls a function, how it
// names a variable). What depends on the run (calls, variables) is left to evaluation. The
// nodes lie in textual order: a node, then its left subtree, then its right subtree.

#include <cstdint>
#include <string_view>
#include <vector>

#include "script/values.h"

namespace nirq {

enum class ExprOperator : uint8_t {
    None,  // an operand
    Or,
    And,
    Not,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    Equal,
    NotEqual,
    Plus,
    Minus,
    Times,
    Divide,
};

// What an operand's text is by itself, tested in the order the language prescribes.
enum class OperandForm : uint8_t {
    Empty,         // nothing: keeps the preset type
    Quoted,        // a quoted literal, nothing else is tried
    IntLiteral,    // all digits
    IntTooLarge,   // all digits, beyond the 32-bit range: ends the run when reached
    FloatLiteral,  // digits, "," and "."
    Other,         // a call, a variable, a bool literal, or nothing
};

struct ExprNode {
    ExprOperator op = ExprOperator::None;
    int32_t left = -1;  // `!` has only this child
    int32_t right = -1;

    // Operands.
    OperandForm form = OperandForm::Empty;
    std::string_view text;  // trimmed, without one enclosing pair of parentheses
    tStringBlock quoted;
    int32_t intValue = 0;
    double floatValue = 0.0;
    bool hasCall = false;  // the text holds "(" and ")": the call runs first
    std::string_view callName;
    std::string_view callArguments;
    std::string_view lookupName;  // the variable the text would name (cut at "[" and ".")
    bool plainName = false;       // neither "[" nor ".": a variable of that very name
    bool boolLiteral = false;
    bool boolValue = false;
};

struct CompiledExpression {
    std::vector<ExprNode> nodes;  // nodes[0] is the root
};

}  // namespace nirq
