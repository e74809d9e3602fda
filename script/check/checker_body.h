#pragma once
// The checker's walk through one function body: statements as ExecuteBlock recognises them
// (checker_statements.cpp) and expressions as they are split and resolved
// (checker_expressions.cpp). Nothing runs; variables are known from the declarations the walk
// has passed, in text order.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "script/check/checker_program.h"
#include "script/expression_tree.h"

namespace nirq {
class ScriptEngine;
struct ScannedStatement;
}  // namespace nirq

namespace nirq::check {

class BodyChecker {
public:
    // `engine` has loaded the same program: its statement scan finds the statements.
    BodyChecker(const ScriptEngine& engine, const Source& source, const Program& program,
                const TroubledLiterals& troubled, Findings& findings, const Function& function);
    void run();

private:
    struct Block {
        std::string_view text;
        int depth = 0;
        bool inLoop = false;
    };

    // Statements.
    class BlockWalk;
    void block(const Block& block);
    std::size_t statement(const Block& block, const ScannedStatement& statement);
    void unknownTarget(std::string_view buffer, const char* start);
    std::size_t assignment(const Block& block, std::size_t statement, std::size_t f, std::string_view target);
    std::size_t returnStatement(const Block& block, std::size_t statement, std::size_t f);
    std::size_t ifStatement(const Block& block, std::size_t f);
    std::size_t whileStatement(const Block& block, std::size_t f);
    std::size_t declaration(const Block& block, std::size_t f, std::string_view keyword);
    bool expressionStatement(std::string_view raw);
    bool keywordTrap(const Block& block, std::size_t statement, std::size_t f, std::string_view keyword,
                     std::string_view reading);
    std::size_t condition(const Block& block, std::size_t f, std::string_view keyword);
    std::size_t braceBlock(const Block& block, std::size_t from, std::string_view keyword, bool inLoop);
    bool statementEnd(const Block& block, std::size_t statement, std::size_t semicolon);
    bool reportMissingSemicolon(const Block& block, std::string_view text);
    std::size_t nextStart(const Block& block, std::size_t semicolon);
    void target(std::string_view text, const StaticType& value, std::string_view expression);

    // Expressions.
    StaticType expression(std::string_view text, ScriptType preset = ScriptType::Null,
                          bool mayBeEmpty = false);
    StaticType operand(std::string_view text, std::string_view whole);
    StaticType constantInt(std::string_view text, const StaticType& left, const StaticType& right,
                           ExprOperator op);
    StaticType call(std::string_view text, const Function& function, std::size_t open);
    void argument(const Function& function, std::size_t k, std::string_view piece);
    StaticType variable(std::string_view text, const Variable& found);
    void unknownCall(std::string_view text, std::string_view name);

    // Package references (checker_package.cpp), when the package's file ids are known.
    void packageArguments(const Function& function, const std::vector<std::string_view>& pieces);
    void packageComparison(std::string_view left, std::string_view right);
    void packageFileId(std::string_view literal, std::string_view function);
    void packagePath(std::string_view literal, std::string_view function);
    bool balanced(std::string_view text);
    bool holdsTroubledLiteral(std::string_view text) const;

    // Names.
    const Variable* findVariable(std::string_view name) const;
    const Variable* variableNamedBy(std::string_view text) const;
    std::vector<std::string_view> variableNames() const;
    std::vector<std::string_view> functionNames() const;

    const ScriptEngine& engine_;
    const Source& source_;
    const Program& program_;
    const TroubledLiterals& troubled_;
    Findings& findings_;
    const Function& function_;
    std::vector<Variable> locals_;
    int expressionDepth_ = 0;
    bool tooDeep_ = false;
    bool returnSeen_ = false;
    // Where the walk goes on after a missing ";" was reported; npos otherwise.
    std::size_t resumeAt_ = std::string_view::npos;
};

// Where a statement that begins at `from` ends as its author meant it: after the first ";"
// outside string literals (quotes of one kind paired) and parentheses, or after the block of an
// `if` or `while` with its `else`.
std::size_t intendedStatementEnd(std::string_view block, std::size_t from);

// The partner of the bracket at `open` when string literals are skipped whole (quotes of one
// kind paired), as the author sees it; text.size() when there is none.
std::size_t intendedClosing(std::string_view text, std::size_t open, char openChar, char closeChar);

// Whether position `at` of `text` lies in quoted text as the scans see it, counting from the
// start of `text`.
bool quotedAt(std::string_view text, std::size_t at);

}  // namespace nirq::check
