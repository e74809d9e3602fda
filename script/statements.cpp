// Statements on the scanning path: a block is scanned character by character, and each
// statement runs as soon as the scan recognises it. Nothing is kept; a loop re-scans its text
// on every pass. The planned path (plan.cpp) records the same scan once and replays it.
#include <algorithm>
#include <array>
#include <bit>

#include "script/engine.h"
#include "script/run_guards.h"
#include "script/statement_scan.h"

namespace nirq {
namespace {

constexpr std::string_view kHostPrefix = "SYSTEM.";

// What the scan knows about the buffer, kept up to date character by character.
struct StatementBuffer {
    std::size_t start = 0;                              // the buffer is block[start, f)
    std::size_t firstVisible = std::string_view::npos;  // first character above code 32
    int parentheses = 0;
    bool quoted = false;
    bool hasSemicolon = false;

    void restart(std::size_t position) { *this = StatementBuffer{position}; }
    void append(char c, std::size_t position) {
        if (isQuote(c)) {
            quoted = !quoted;
        } else if (!quoted && c == '(') {
            ++parentheses;
        } else if (!quoted && c == ')') {
            --parentheses;
        }
        hasSemicolon = hasSemicolon || c == ';';
        if (firstVisible == std::string_view::npos && static_cast<unsigned char>(c) > 32) {
            firstVisible = position;
        }
    }
};

// The characters that change what the statement scan knows about its buffer, or that may end
// a statement.
constexpr std::array<bool, 256> kStatementScanStops = [] {
    std::array<bool, 256> stops{};
    for (const char c : std::string_view("\"'();=")) {
        stops[static_cast<unsigned char>(c)] = true;
    }
    return stops;
}();

// The position of the first ASCII letter or digit at or after `from`, or the end of the text.
std::size_t nextStatementStart(std::string_view block, std::size_t from) {
    while (from < block.size() && !isAsciiLetterOrDigit(block[from])) {
        ++from;
    }
    return from;
}

std::size_t findOrEnd(std::string_view text, char c, std::size_t from) {
    const std::size_t found = from < text.size() ? text.find(c, from) : std::string_view::npos;
    return found == std::string_view::npos ? text.size() : found;
}

// The text between the brace or parenthesis at `open` and its partner, and the partner's
// position; both stop at the end of the text when a character is missing.
struct Enclosed {
    std::string_view inner;
    std::size_t close;
};

Enclosed enclosed(std::string_view text, std::size_t open, char openChar, char closeChar) {
    if (open >= text.size()) {
        return {std::string_view(), text.size()};
    }
    const std::size_t close = findClosing(text, open, openChar, closeChar);
    return {text.substr(open + 1, close - open - 1), close};
}

// The condition in parentheses and the block in braces after `f`.
ConditionalText conditionAndBlock(std::string_view block, std::size_t f) {
    const Enclosed condition = enclosed(block, findOrEnd(block, '(', f), '(', ')');
    const Enclosed body = enclosed(block, findOrEnd(block, '{', condition.close + 1), '{', '}');
    return {condition.inner, trimText(body.inner), false, {}, body.close + 1};
}

}  // namespace

AssignmentText parseAssignment(std::string_view block, std::size_t f, std::string_view buffer) {
    const std::size_t semicolon = findOrEnd(block, ';', f);
    return {trimText(buffer), trimText(block.substr(f + 1, semicolon - f - 1)),
            nextStatementStart(block, semicolon)};
}

// `return expression;` sets the result and does not leave the function.
ReturnText parseReturn(std::string_view block, std::size_t f) {
    const std::size_t end = findOrEnd(block, ';', f);
    return {trimText(block.substr(f, end - f)), end + 1};
}

ConditionalText parseIf(std::string_view block, std::size_t f) {
    ConditionalText text = conditionAndBlock(block, f);
    std::size_t g = text.next;
    while (g < block.size() && (block[g] == ' ' || block[g] == '\r' || block[g] == '\n')) {
        ++g;
    }
    text.hasElse = g < block.size() && block.substr(g, 4) == "else";
    if (text.hasElse) {
        const Enclosed elseBlock = enclosed(block, findOrEnd(block, '{', g + 4), '{', '}');
        text.elseBody = trimText(elseBlock.inner);
        text.next = elseBlock.close + 1;
    }
    return text;
}

ConditionalText parseWhile(std::string_view block, std::size_t f) {
    return conditionAndBlock(block, f);
}

// `type name;`: the name runs from the character after the keyword's end to the first ";" or
// blank; anything up to the ";" (such as "= 5") is skipped.
DeclarationText parseDeclaration(std::string_view block, std::size_t f, std::string_view keyword) {
    DeclarationText text{ScriptType::Struct, ScriptType::Null, {}, {}, {}, 0};
    if (startsWith(keyword, "int")) {
        text.typeCode = ScriptType::Int;
    } else if (startsWith(keyword, "float")) {
        text.typeCode = ScriptType::Float;
    } else if (startsWith(keyword, "string")) {
        text.typeCode = ScriptType::String;
    } else if (startsWith(keyword, "bool")) {
        text.typeCode = ScriptType::Bool;
    } else {
        text.structName = keyword;
    }

    const std::size_t nameStart = std::min(f + 1, block.size());
    std::size_t nameEnd = nameStart;
    while (nameEnd < block.size() && block[nameEnd] != ';' && block[nameEnd] != ' ') {
        ++nameEnd;
    }
    text.nameText = trimText(block.substr(nameStart, nameEnd - nameStart));
    text.name = text.nameText;
    if (contains(text.name, "[]")) {
        text.elementType = text.typeCode;
        text.typeCode = ScriptType::Array;
        text.structName = {};
        text.name = textBefore(text.name, '[');
    }
    text.next = nextStatementStart(block, findOrEnd(block, ';', nameStart));
    return text;
}

std::string_view expressionStatementText(std::string_view buffer) {
    std::string_view expression = trimText(buffer);
    if (!expression.empty() && expression.back() == ';') {
        expression.remove_suffix(1);
    }
    return expression;
}

std::string_view assignmentIndexText(std::string_view buffer) {
    const std::size_t open = buffer.find('[');
    const std::size_t close = buffer.find(']');
    return close == std::string_view::npos ? buffer.substr(open + 1)
           : close > open                  ? buffer.substr(open + 1, close - open - 1)
                                           : std::string_view();
}

// A keyword or a struct type's name is recognised at the first character after it ("integer"
// begins with the declaration "int"), so that a buffer is judged by its visible text at the
// lengths of the keywords and names: a longer text was judged at those lengths already.
std::size_t ScriptEngine::longestStatementWord() const {
    constexpr std::size_t kLongestKeyword = 6;  // "return", "string"
    const std::size_t longestName = structNameLengths_ == 0 ? 0 : std::bit_width(structNameLengths_) - 1;
    return std::max(kLongestKeyword, longestName);
}

// The statement that a buffer starts whose visible text is `word` at this point of the scan.
ScriptEngine::Statement ScriptEngine::recognise(std::string_view word) const {
    switch (word.size()) {
        case 2:
            if (word == "if") {
                return Statement::If;
            }
            break;
        case 3:
            if (word == "int") {
                return Statement::Declaration;
            }
            break;
        case 4:
            if (word == "bool") {
                return Statement::Declaration;
            }
            break;
        case 5:
            if (word == "while") {
                return Statement::While;
            }
            if (word == "float") {
                return Statement::Declaration;
            }
            break;
        case 6:
            if (word == "return") {
                return Statement::Return;
            }
            if (word == "string") {
                return Statement::Declaration;
            }
            break;
        default:
            break;
    }
    // A name is found when the text is exactly the name; with blanks after it, it was found at
    // its own length.
    if (((structNameLengths_ >> word.size()) & 1) != 0 && static_cast<unsigned char>(word.back()) > 32 &&
        FindStructType(word) != 0) {
        return Statement::StructDeclaration;
    }
    return Statement::None;
}

// A buffer whose visible text is longer than any keyword or struct type name begins no
// statement by its first word any more: between the characters that change what the scan knows
// or may end a statement (quotes, parentheses, ";" and "="), it is skipped at once.
void ScriptEngine::scanStatements(std::string_view block, std::size_t from, StatementVisitor& visitor) const {
    StatementBuffer buffer;
    buffer.restart(from);
    const std::size_t size = block.size();
    const std::size_t longestWord = longestStatementWord();
    std::size_t f = from;
    // After a statement the scan takes the character where it goes on into the new buffer
    // without looking at it (it may be an "=" right after a ";"); a scan that goes on from a
    // statement's boundary does the same.
    if (from > 0 && f < size) {
        buffer.append(block[f], f);
        ++f;
    }
    while (f < size) {
        const char c = block[f];
        const std::size_t start =
            buffer.firstVisible == std::string_view::npos ? buffer.start : buffer.firstVisible;
        auto found = [&](StatementKind kind, std::string_view keyword = {}) {
            const std::string_view raw = block.substr(buffer.start, f - buffer.start);
            return visitor.statement(block, ScannedStatement{kind, buffer.start, start, f, raw, keyword});
        };
        std::size_t next = std::string_view::npos;

        if (c == '=' && !buffer.quoted && buffer.parentheses <= 0) {
            const std::string_view raw = block.substr(buffer.start, f - buffer.start);
            if (visitor.isAssignmentTarget(trimText(raw))) {
                next = found(StatementKind::Assignment);
            } else {
                // With nothing visible before it, the statement begins at the "=" itself.
                const std::size_t statementStart =
                    buffer.firstVisible == std::string_view::npos ? f : buffer.firstVisible;
                visitor.unknownVariable(raw, block.data() + statementStart);
            }
        }
        if (next == std::string_view::npos) {
            const std::size_t visibleSize =
                buffer.firstVisible == std::string_view::npos ? 0 : f - buffer.firstVisible;
            const std::string_view visible = block.substr(start, visibleSize);
            switch (visibleSize > 0 && visibleSize <= longestWord ? recognise(visible) : Statement::None) {
                case Statement::Return:
                    next = found(StatementKind::Return);
                    break;
                case Statement::If:
                    next = found(StatementKind::If);
                    break;
                case Statement::While:
                    next = found(StatementKind::While);
                    break;
                case Statement::Declaration:
                    next = found(StatementKind::Declaration, visible);
                    break;
                case Statement::StructDeclaration:
                    next = found(StatementKind::Declaration, visible);
                    break;
                case Statement::None:
                    if (buffer.start < f && (buffer.hasSemicolon || (f == size - 1 && c == ';'))) {
                        next = found(StatementKind::Expression);
                    }
                    break;
            }
        }

        if (next != std::string_view::npos) {
            f = next;
            buffer.restart(f);
        }
        if (f < size) {
            buffer.append(block[f], f);
            ++f;
        }
        if (!buffer.hasSemicolon && buffer.firstVisible != std::string_view::npos &&
            f - buffer.firstVisible > longestWord) {
            while (f < size && !kStatementScanStops[static_cast<unsigned char>(block[f])]) {
                ++f;
            }
        }
    }
}

// Runs each statement as the scan finds it.
class ScriptEngine::BlockScanner final : public StatementVisitor {
public:
    BlockScanner(ScriptEngine& engine, tScope& scope, tErgebnis& result, tErgebnis& blockResult)
        : engine_(engine), scope_(scope), result_(result), blockResult_(blockResult) {}

    bool isAssignmentTarget(std::string_view target) override { return engine_.IsVariable(scope_, target); }
    void unknownVariable(std::string_view buffer, const char* start) override {
        // The box belongs to the statement whose text the buffer holds: its line is where that
        // statement began, also when a missing ";" made it run over several lines.
        engine_.currentStatement_ = start;
        engine_.reportUnknownVariable(buffer);
    }
    std::size_t statement(std::string_view block, const ScannedStatement& statement) override {
        engine_.currentStatement_ = block.data() + statement.start;
        if (statement.kind != StatementKind::While) {
            engine_.countStep();
        }
        switch (statement.kind) {
            case StatementKind::Assignment:
                return engine_.executeAssignment(block, statement, scope_);
            case StatementKind::Return: {
                const ReturnText text = parseReturn(block, statement.f);
                result_ = engine_.Evaluate(text.expression, scope_);
                return text.next;
            }
            case StatementKind::If:
                return engine_.executeIf(block, statement.f, scope_, blockResult_);
            case StatementKind::While:
                return engine_.executeWhile(block, statement.f, scope_, blockResult_);
            case StatementKind::Declaration:
                return engine_.executeDeclaration(block, statement, scope_);
            case StatementKind::Expression:
                engine_.Evaluate(expressionStatementText(statement.buffer), scope_);
                return statement.f;
        }
        return statement.f;
    }

private:
    ScriptEngine& engine_;
    tScope& scope_;
    tErgebnis& result_;
    tErgebnis& blockResult_;
};

void ScriptEngine::ExecuteBlock(std::string_view text, tScope& scope, tErgebnis& result) {
    if (execution_ == ExecutionPath::Planned && isProgramText(text)) {
        runPlan(planOf(text), scope, result);
        return;
    }
    DepthGuard nesting(*this, DepthGuard::Kind::Nesting);
    const std::string_view block = trimText(text);
    if (startsWith(block, kHostPrefix)) {
        runHost(block.substr(kHostPrefix.size()), scope, result);
        return;
    }
    tErgebnis blockResult;  // what `return` inside nested if, else and while blocks sets
    scanFrom(block, 0, scope, result, blockResult);
}

void ScriptEngine::scanFrom(std::string_view block, std::size_t from, tScope& scope, tErgebnis& result,
                            tErgebnis& blockResult) {
    BlockScanner scanner(*this, scope, result, blockResult);
    scanStatements(block, from, scanner);
}

void ScriptEngine::reportUnknownVariable(std::string_view buffer) {
    showRuntimeError("Unbekannte Variable: *" + std::string(buffer) + "*");
}

// `target = expression;` with the buffer holding the target; returns where the next
// statement begins.
std::size_t ScriptEngine::executeAssignment(std::string_view block, const ScannedStatement& statement,
                                            tScope& scope) {
    const AssignmentText text = parseAssignment(block, statement.f, statement.buffer);
    const tVariable* variable = FindVariable(scope, textBefore(text.target, '['));
    const ScriptType preset = !variable                     ? ScriptType::Null
                              : contains(text.target, "[]") ? variable->elementType
                                                            : variable->typeCode;
    const tErgebnis value = Evaluate(text.expression, scope, preset);
    int32_t index = 0;
    if (contains(statement.buffer, "[")) {
        const std::string_view indexText = assignmentIndexText(statement.buffer);
        if (isIndexLiteral(indexText)) {
            index = indexLiteral(indexText, statement.buffer);
        } else {
            const tErgebnis indexValue = Evaluate(indexText, scope);
            index = indexValue.typeCode == ScriptType::Int ? indexValue.intValue : 0;
        }
    }
    WriteVariable(scope, trimText(textBefore(statement.buffer, '[')), value, index);
    return text.next;
}

bool ScriptEngine::isIndexLiteral(std::string_view indexText) {
    return indexText.find_first_not_of("0123456789") == std::string_view::npos;
}

// A text of digits as an assignment's index. Empty brackets end the run: a whole array cannot
// be assigned.
int32_t ScriptEngine::indexLiteral(std::string_view indexText, std::string_view buffer) const {
    if (indexText.empty()) {
        endRun("Zuweisung an \"" + std::string(trimText(buffer)) +
               "\": ein ganzes Array kann nicht zugewiesen werden, nur seine Elemente");
    }
    return parseIntLiteral(indexText);
}

// A condition holds only when it is a bool with the value true.
bool ScriptEngine::holds(const tScalar& condition) {
    return condition.typeCode == ScriptType::Bool && condition.boolValue;
}

std::size_t ScriptEngine::executeIf(std::string_view block, std::size_t f, tScope& scope,
                                    tErgebnis& blockResult) {
    const ConditionalText text = parseIf(block, f);
    if (holds(Evaluate(text.condition, scope))) {
        ExecuteBlock(text.body, scope, blockResult);
    } else if (text.hasElse && !text.elseBody.empty()) {
        ExecuteBlock(text.elseBody, scope, blockResult);
    }
    return text.next;
}

std::size_t ScriptEngine::executeWhile(std::string_view block, std::size_t f, tScope& scope,
                                       tErgebnis& blockResult) {
    const ConditionalText text = parseWhile(block, f);
    const char* position = currentStatement_;
    for (;;) {
        currentStatement_ = position;  // the condition is the loop's, also after a pass
        countStep();
        if (!holds(Evaluate(text.condition, scope))) {
            break;
        }
        ExecuteBlock(text.body, scope, blockResult);
    }
    return text.next;
}

std::size_t ScriptEngine::executeDeclaration(std::string_view block, const ScannedStatement& statement,
                                             tScope& scope) {
    const DeclarationText text = parseDeclaration(block, statement.f, statement.keyword);
    tErgebnis value;
    value.typeCode = text.typeCode;
    value.elementType = text.elementType;
    value.structName = text.structName;
    DeclareVariable(scope, text.name, value, false);
    return text.next;
}

}  // namespace nirq
