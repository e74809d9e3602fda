#pragma once
// The statement scan of a block: the text is read character by character, and a statement is
// recognised by how the text scanned since the last statement boundary (the buffer) begins, at
// the moment the buffer holds its keyword. Two visitors share the scan: one runs each statement
// as it is found, the other records the block's plan. What each statement's text holds is
// found by the parse functions below, which depend on nothing but the text.

#include <cstddef>
#include <string_view>

#include "script/values.h"

namespace nirq {

enum class StatementKind : uint8_t { Assignment, Return, If, While, Declaration, Expression };

struct ScannedStatement {
    StatementKind kind;
    std::size_t boundary;      // where the buffer began: a scan may go on from here
    std::size_t start;         // the buffer's first character above code 32
    std::size_t f;             // where the scan stood when it recognised the statement
    std::string_view buffer;   // the buffer as scanned, blanks and line breaks included
    std::string_view keyword;  // declarations: the buffer from its first visible character
};

class StatementVisitor {
public:
    // Whether the buffer (trimmed) names a variable, at an "=" outside quotes and parentheses.
    virtual bool isAssignmentTarget(std::string_view target) = 0;
    // The buffer did not name a variable; the scan goes on. The statement begins at `start`.
    virtual void unknownVariable(std::string_view buffer, const char* start) = 0;
    // Handles the statement and returns where the scan goes on.
    virtual std::size_t statement(std::string_view block, const ScannedStatement& statement) = 0;

protected:
    ~StatementVisitor() = default;
};

struct AssignmentText {
    std::string_view target;      // the buffer, trimmed
    std::string_view expression;  // the right-hand side up to the ";", trimmed
    std::size_t next;
};
// `f` is the "=".
AssignmentText parseAssignment(std::string_view block, std::size_t f, std::string_view buffer);

struct ReturnText {
    std::string_view expression;
    std::size_t next;
};
ReturnText parseReturn(std::string_view block, std::size_t f);

// An `if` (with `body` the then-block) or a `while`.
struct ConditionalText {
    std::string_view condition;
    std::string_view body;  // trimmed
    bool hasElse = false;
    std::string_view elseBody;  // trimmed
    std::size_t next;
};
ConditionalText parseIf(std::string_view block, std::size_t f);
ConditionalText parseWhile(std::string_view block, std::size_t f);

struct DeclarationText {
    ScriptType typeCode;     // Array for `type name[]`
    ScriptType elementType;  // arrays: the type
    std::string_view structName;
    std::string_view name;
    std::string_view nameText;  // as scanned, "[]" (or whatever stands there) included
    std::size_t next;
};
// `keyword` is the buffer from its first visible character (a struct type's name, trimmed).
DeclarationText parseDeclaration(std::string_view block, std::size_t f, std::string_view keyword);

// An expression statement: the buffer, trimmed, without a final ";".
std::string_view expressionStatementText(std::string_view buffer);

// The index text of an assignment's target: between the first "[" and the first "]".
std::string_view assignmentIndexText(std::string_view buffer);

}  // namespace nirq
