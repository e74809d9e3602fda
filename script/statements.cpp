// Statements: a block is scanned character by character, and a statement is recognised by
// how the text scanned since the last statement boundary (the buffer) begins, at the moment
// the buffer holds its keyword. Nothing is compiled; a loop re-scans its text on every pass.
#include "script/engine.h"
#include "script/run_guards.h"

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

// A condition holds only when it is a bool with the value true.
bool holds(const tErgebnis& condition) {
    return condition.typeCode == ScriptType::Bool && condition.boolValue;
}

}  // namespace

// Whether the buffer could begin a keyword statement or, when struct types exist, a declaration.
bool ScriptEngine::mayBeginStatement(std::string_view visible) const {
    if (visible.empty()) {
        return false;
    }
    switch (visible.front()) {
        case 'r':
        case 'i':
        case 'w':
        case 's':
        case 'f':
        case 'b':
            return true;
        default:
            return !structTypes_.empty();
    }
}

// The statement that a buffer beginning this way starts, judged by its leading keyword.
ScriptEngine::Statement ScriptEngine::recognise(std::string_view visible) const {
    if (visible.empty()) {
        return Statement::None;
    }
    if (startsWith(visible, "return")) {
        return Statement::Return;
    }
    if (startsWith(visible, "if")) {
        return Statement::If;
    }
    if (startsWith(visible, "while")) {
        return Statement::While;
    }
    if (startsWith(visible, "int") || startsWith(visible, "string") || startsWith(visible, "float") ||
        startsWith(visible, "bool")) {
        return Statement::Declaration;
    }
    const std::string_view trimmed = trimText(visible);
    if (!structTypes_.empty() && trimmed.size() <= kNameLength && FindStructType(trimmed) != 0) {
        return Statement::StructDeclaration;
    }
    return Statement::None;
}

void ScriptEngine::ExecuteBlock(std::string_view text, tScope& scope, tErgebnis& result) {
    DepthGuard nesting(*this, DepthGuard::Kind::Nesting);
    const std::string_view block = trimText(text);
    if (startsWith(block, kHostPrefix)) {
        runHost(block.substr(kHostPrefix.size()), scope, result);
        return;
    }

    tErgebnis blockResult;  // what `return` inside nested if, else and while blocks sets
    StatementBuffer buffer;
    const std::size_t size = block.size();
    std::size_t f = 0;
    while (f < size) {
        const char c = block[f];
        const std::string_view raw = block.substr(buffer.start, f - buffer.start);
        const std::string_view visible = buffer.firstVisible == std::string_view::npos
                                             ? std::string_view()
                                             : block.substr(buffer.firstVisible, f - buffer.firstVisible);
        bool consumed = false;

        if (c == '=' && !buffer.quoted && buffer.parentheses <= 0) {
            if (IsVariable(scope, trimText(raw))) {
                countStep();
                f = executeAssignment(block, f, raw, scope);
                consumed = true;
            } else {
                reportUnknownVariable(raw);
            }
        }
        if (!consumed) {
            consumed = true;
            switch (mayBeginStatement(visible) ? recognise(visible) : Statement::None) {
                case Statement::Return:
                    countStep();
                    f = executeReturn(block, f, scope, result);
                    break;
                case Statement::If:
                    countStep();
                    f = executeIf(block, f, scope, blockResult);
                    break;
                case Statement::While:
                    f = executeWhile(block, f, scope, blockResult);
                    break;
                case Statement::Declaration:
                    countStep();
                    f = executeDeclaration(block, f, visible, scope);
                    break;
                case Statement::StructDeclaration:
                    countStep();
                    f = executeDeclaration(block, f, trimText(visible), scope);
                    break;
                case Statement::None:
                    if (!raw.empty() && (buffer.hasSemicolon || (f == size - 1 && c == ';'))) {
                        countStep();
                        executeExpression(raw, scope);
                    } else {
                        consumed = false;
                    }
                    break;
            }
        }

        if (consumed) {
            buffer.restart(f);
        }
        if (f < size) {
            buffer.append(block[f], f);
            ++f;
        }
    }
}

void ScriptEngine::reportUnknownVariable(std::string_view buffer) {
    showRuntimeError("Unbekannte Variable: *" + std::string(buffer) + "*");
}

// `return expression;` sets the result and does not leave the function.
std::size_t ScriptEngine::executeReturn(std::string_view block, std::size_t f, tScope& scope,
                                        tErgebnis& result) {
    const std::size_t end = findOrEnd(block, ';', f);
    result = Evaluate(trimText(block.substr(f, end - f)), scope);
    return end + 1;
}

// An expression statement: the buffer up to and with its ";"; the value is discarded.
void ScriptEngine::executeExpression(std::string_view buffer, tScope& scope) {
    std::string_view expression = trimText(buffer);
    if (!expression.empty() && expression.back() == ';') {
        expression.remove_suffix(1);
    }
    Evaluate(expression, scope);
}

// `target = expression;` with the buffer holding the target; returns where the next
// statement begins.
std::size_t ScriptEngine::executeAssignment(std::string_view block, std::size_t f, std::string_view buffer,
                                            tScope& scope) {
    const std::size_t semicolon = findOrEnd(block, ';', f);
    const std::string_view expression = trimText(block.substr(f + 1, semicolon - f - 1));
    const std::string_view target = trimText(buffer);
    const tVariable* variable = FindVariable(scope, textBefore(target, '['));
    const ScriptType preset = !variable                ? ScriptType::Null
                              : contains(target, "[]") ? variable->elementType
                                                       : variable->typeCode;
    const tErgebnis value = Evaluate(expression, scope, preset);
    const int32_t index = assignmentIndex(buffer, scope);
    WriteVariable(scope, trimText(textBefore(buffer, '[')), value, index);
    return nextStatementStart(block, semicolon);
}

// The index of an assignment's target: 0 without brackets, the number of a text of digits,
// else the value of the expression between the brackets. Empty brackets end the run: a whole
// array cannot be assigned.
int32_t ScriptEngine::assignmentIndex(std::string_view buffer, tScope& scope) {
    const std::size_t open = buffer.find('[');
    if (open == std::string_view::npos) {
        return 0;
    }
    const std::size_t close = buffer.find(']');
    const std::string_view indexText = close == std::string_view::npos ? buffer.substr(open + 1)
                                       : close > open ? buffer.substr(open + 1, close - open - 1)
                                                      : std::string_view();
    if (indexText.find_first_not_of("0123456789") == std::string_view::npos) {
        if (indexText.empty()) {
            endRun("Zuweisung an \"" + std::string(trimText(buffer)) +
                   "\": ein ganzes Array kann nicht zugewiesen werden, nur seine Elemente");
        }
        return parseIntLiteral(indexText);
    }
    const tErgebnis index = Evaluate(indexText, scope);
    return index.typeCode == ScriptType::Int ? index.intValue : 0;
}

std::size_t ScriptEngine::executeIf(std::string_view block, std::size_t f, tScope& scope,
                                    tErgebnis& blockResult) {
    const Enclosed condition = enclosed(block, findOrEnd(block, '(', f), '(', ')');
    const tErgebnis value = Evaluate(condition.inner, scope);
    const Enclosed thenBlock = enclosed(block, findOrEnd(block, '{', condition.close + 1), '{', '}');
    std::size_t last = thenBlock.close;

    std::size_t g = thenBlock.close + 1;
    while (g < block.size() && (block[g] == ' ' || block[g] == '\r' || block[g] == '\n')) {
        ++g;
    }
    std::string_view elseBlock;
    const bool hasElse = g < block.size() && block.substr(g, 4) == "else";
    if (hasElse) {
        const Enclosed enclosedElse = enclosed(block, findOrEnd(block, '{', g + 4), '{', '}');
        elseBlock = trimText(enclosedElse.inner);
        last = enclosedElse.close;
    }

    if (holds(value)) {
        ExecuteBlock(trimText(thenBlock.inner), scope, blockResult);
    } else if (hasElse && !elseBlock.empty()) {
        ExecuteBlock(elseBlock, scope, blockResult);
    }
    return last + 1;
}

std::size_t ScriptEngine::executeWhile(std::string_view block, std::size_t f, tScope& scope,
                                       tErgebnis& blockResult) {
    const Enclosed condition = enclosed(block, findOrEnd(block, '(', f), '(', ')');
    const Enclosed body = enclosed(block, findOrEnd(block, '{', condition.close + 1), '{', '}');
    const std::string_view bodyText = trimText(body.inner);
    for (;;) {
        countStep();
        if (!holds(Evaluate(condition.inner, scope))) {
            break;
        }
        ExecuteBlock(bodyText, scope, blockResult);
    }
    return body.close + 1;
}

// `type name;`: the name runs from the character after the keyword's end to the first ";" or
// blank; anything up to the ";" (such as "= 5") is skipped.
std::size_t ScriptEngine::executeDeclaration(std::string_view block, std::size_t f, std::string_view keyword,
                                             tScope& scope) {
    tErgebnis value;
    if (startsWith(keyword, "int")) {
        value.typeCode = ScriptType::Int;
    } else if (startsWith(keyword, "float")) {
        value.typeCode = ScriptType::Float;
    } else if (startsWith(keyword, "string")) {
        value.typeCode = ScriptType::String;
    } else if (startsWith(keyword, "bool")) {
        value.typeCode = ScriptType::Bool;
    } else {
        value.typeCode = ScriptType::Struct;
        value.structName = std::string(keyword);
    }

    const std::size_t nameStart = std::min(f + 1, block.size());
    std::size_t nameEnd = nameStart;
    while (nameEnd < block.size() && block[nameEnd] != ';' && block[nameEnd] != ' ') {
        ++nameEnd;
    }
    std::string_view name = trimText(block.substr(nameStart, nameEnd - nameStart));
    if (contains(name, "[]")) {
        value.elementType = value.typeCode;
        value.typeCode = ScriptType::Array;
        value.structName.clear();
        name = textBefore(name, '[');
    }
    DeclareVariable(scope, name, value, false);
    return nextStatementStart(block, findOrEnd(block, ';', nameStart));
}

}  // namespace nirq
