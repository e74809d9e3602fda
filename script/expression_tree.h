#pragma once
// An expression text split at its operators into a tree, together with everything about each
// operand that its text alone decides (a literal's value, whether it calls a function, how it
// names a variable). What depends on the run (calls, variables) is left to evaluation. The
// nodes lie in textual order: a node, then its left subtree, then its right subtree, so the
// operands come in the order they stand in the text.
//
// The split of a text of the loaded program is kept as long as the program, and the planned
// path keeps more in it: name numbers for lookups, each call site's split arguments, the
// split of an element index.

#include <cstdint>
#include <string_view>
#include <vector>

#include "script/values.h"

namespace nirq {

struct CompiledExpression;
struct tFunctionEntry;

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

// One argument of a call site, split off once.
struct ArgumentSite {
    std::string_view text;
    const CompiledExpression* compiled = nullptr;  // split at the argument's first evaluation
};

// A call written in the program: the function it reaches, found at its first call (a name
// that is not found is looked up again on every call, since a host may register it later),
// and its arguments, split at the first call.
struct CallSite {
    const tFunctionEntry* function = nullptr;
    bool split = false;
    std::vector<ArgumentSite> arguments;  // empty when the call passes none
};

struct ExprNode {
    ExprOperator op = ExprOperator::None;
    int32_t left = -1;  // `!` has only this child
    int32_t right = -1;

    // Operands.
    OperandForm form = OperandForm::Empty;
    std::string_view text;  // trimmed, without one enclosing pair of parentheses
    tScalar constant;       // a literal's value (quoted, int or float)
    bool hasCall = false;   // the text holds "(" and ")": the call runs first
    std::string_view callName;
    std::string_view callArguments;
    std::string_view lookupName;  // the variable the text would name (cut at "[" and ".")
    bool plainName = false;       // neither "[" nor ".": a variable of that very name
    bool boolLiteral = false;
    bool boolValue = false;

    // The planned path.
    int32_t slot = -1;      // where evaluation keeps the operand's value; -1 for a literal
    uint32_t lookupId = 0;  // number of lookupName
    // "name[index]" with an index expression: the array is read element by element.
    bool elementRead = false;
    uint32_t arrayId = 0;  // number of the text before "[", cut at "."
    std::string_view indexText;
    mutable const CompiledExpression* index = nullptr;
    mutable CallSite call;
};

struct CompiledExpression {
    std::vector<ExprNode> nodes;  // nodes[0] is the root
    // The planned path: operands that are resolved at run time, in textual order, each with
    // its slot.
    std::vector<int32_t> resolved;
    // The nodes on the tree's longest branch, the operand at its end included.
    int32_t depth = 0;
};

}  // namespace nirq
