// Expressions: the text is split at its lowest-binding operator into a tree, every operand
// (literal, variable, call) is resolved while parsing, in textual order, and the tree is then
// combined. Calls and variable reads therefore all happen before any operator is applied.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "script/interpreter.h"
#include "script/run_guards.h"

namespace nirq {
namespace {

// "(...)" whose outer pair encloses the whole text loses that pair, once.
std::string_view withoutEnclosingParentheses(std::string_view text) {
    if (text.size() < 2 || text.front() != '(' || text.back() != ')') {
        return text;
    }
    int depth = 1;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        if (text[i] == '(') {
            ++depth;
        } else if (text[i] == ')' && --depth < 1) {
            return text;
        }
    }
    return text.substr(1, text.size() - 2);
}

bool allDigits(std::string_view text) {
    for (const char c : text) {
        if (!isDigit(c)) {
            return false;
        }
    }
    return true;
}

bool allDigitsCommasOrPoints(std::string_view text) {
    for (const char c : text) {
        if (!isDigit(c) && c != ',' && c != '.') {
            return false;
        }
    }
    return true;
}

// Reads digits with at most one decimal point and stops at anything else ("1,5" reads 1,
// "1.2.3" reads 1.2); "5." reads 5.0 and ".5" reads 0.5.
double parseFloatLiteral(std::string_view text) {
    std::size_t end = 0;
    bool point = false;
    while (end < text.size() && (isDigit(text[end]) || (text[end] == '.' && !point))) {
        point = point || text[end] == '.';
        ++end;
    }
    const std::string_view number = text.substr(0, end);
    if (number.find_first_of("0123456789") == std::string_view::npos) {
        return 0.0;
    }
    double value = 0.0;
    const auto [rest, error] =
        std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::fixed);
    if (error == std::errc::result_out_of_range) {
        return HUGE_VAL;
    }
    return value;
}

bool isComparisonStart(char c) {
    return c == '<' || c == '>' || c == '!';
}

}  // namespace

tErgebnis TCInterpreter::Evaluate(std::string_view expression, tScope& scope, ScriptType preset) {
    NodeArenaRestore restore(nodes_);
    const int32_t root = parseNode(expression, scope, preset);
    return evaluateNode(root);
}

int32_t TCInterpreter::parseNode(std::string_view text, tScope& scope, ScriptType preset) {
    DepthGuard nesting(*this, DepthGuard::Kind::Nesting);
    const auto index = static_cast<int32_t>(nodes_.size());
    nodes_.emplace_back();

    text = withoutEnclosingParentheses(trimText(text));
    const OperatorHit hit = findOperator(text);
    if (hit.op == Operator::None) {
        tErgebnis operand = resolveOperand(text, scope, preset);
        nodes_[static_cast<std::size_t>(index)].value = std::move(operand);
        return index;
    }

    const std::string_view leftText = trimText(text.substr(0, hit.position));
    const std::string_view rightText = trimText(text.substr(hit.position + hit.length));
    int32_t left = -1;
    int32_t right = -1;
    if (hit.op == Operator::Not) {
        left = parseNode(rightText, scope, ScriptType::Null);
    } else {
        left = parseNode(leftText, scope, ScriptType::Null);
        right = parseNode(rightText, scope, ScriptType::Null);
    }
    ExprNode& node = nodes_[static_cast<std::size_t>(index)];
    node.op = hit.op;
    node.left = left;
    node.right = right;
    return index;
}

// Finds the operator to split at: the last one of the lowest-binding class, outside quoted
// text, parentheses and brackets.
TCInterpreter::OperatorHit TCInterpreter::findOperator(std::string_view text) {
    OperatorHit hit;
    bool logical = false;
    bool comparison = false;
    bool additive = false;
    bool multiplicative = false;
    bool orSeen = false;
    bool quoted = false;
    int parentheses = 0;
    int brackets = 0;
    auto take = [&hit](Operator op, std::size_t position, std::size_t length) {
        hit = {op, position, length};
    };

    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (isQuote(c)) {
            quoted = !quoted;
            continue;
        }
        if (quoted) {
            continue;
        }
        if (parentheses == 0 && brackets == 0) {
            const char next = i + 1 < text.size() ? text[i + 1] : '\0';
            if (c == '|') {
                take(Operator::Or, i, 1);
                logical = orSeen = true;
            } else if (c == '&' && !orSeen) {
                take(Operator::And, i, 1);
                logical = true;
            } else if (!logical && (c == '<' || c == '>')) {
                const bool orEqual = next == '=';
                const Operator op = c == '<' ? (orEqual ? Operator::LessEqual : Operator::Less)
                                             : (orEqual ? Operator::GreaterEqual : Operator::Greater);
                take(op, i, orEqual ? 2 : 1);
                comparison = true;
            } else if (!logical && c == '!' && next == '=') {
                take(Operator::NotEqual, i, 2);
                comparison = true;
            } else if (!logical && c == '=' && (i == 0 || !isComparisonStart(text[i - 1]))) {
                take(Operator::Equal, i, 1);
                comparison = true;
            } else if (!logical && !comparison && (c == '+' || c == '-')) {
                take(c == '+' ? Operator::Plus : Operator::Minus, i, 1);
                additive = true;
            } else if (!logical && !comparison && !additive && (c == '*' || c == '/')) {
                take(c == '*' ? Operator::Times : Operator::Divide, i, 1);
                multiplicative = true;
            } else if (!logical && !comparison && !additive && !multiplicative && c == '!') {
                take(Operator::Not, i, 1);
            }
        }
        if (c == '(') {
            ++parentheses;
        } else if (c == ')') {
            --parentheses;
        } else if (c == '[') {
            ++brackets;
        } else if (c == ']') {
            --brackets;
        }
    }
    return hit;
}

// An operand is, in this order: a quoted literal; a call (the text holds "(" and ")"); an int
// literal, a float literal, a variable or a bool literal (each replacing a call's value);
// otherwise it keeps the preset type with zero values. An empty text is such a nothing.
tErgebnis TCInterpreter::resolveOperand(std::string_view text, tScope& scope, ScriptType preset) {
    tErgebnis value;
    value.typeCode = preset;
    if (text.empty()) {
        return value;
    }
    const char first = text.front();
    if (isQuote(first) && text.back() == first) {
        return tErgebnis::ofString(text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string_view());
    }
    const std::size_t open = text.find('(');
    if (open != std::string_view::npos && contains(text, ")")) {
        value = callOperand(text, open, scope);
    }
    if (allDigits(text)) {
        return tErgebnis::ofInt(parseIntLiteral(text));
    }
    if (allDigitsCommasOrPoints(text)) {
        return tErgebnis::ofFloat(parseFloatLiteral(text));
    }
    if (IsVariable(scope, text)) {
        return readVariableOperand(text, scope);
    }
    if (IsBoolLiteral(text)) {
        return tErgebnis::ofBool(BoolLiteralValue(text));
    }
    return value;
}

// The call's value without its element type.
tErgebnis TCInterpreter::callOperand(std::string_view text, std::size_t open, tScope& scope) {
    tErgebnis value;
    CallFunction(text.substr(0, open), scope, value, text.substr(open));
    value.elementType = ScriptType::Null;
    value.structName.clear();
    return value;
}

// "name", "name[]" (the whole array) or "name[index expression]". An array value becomes the
// operand's own copy, so that later writes to the variable do not change it.
tErgebnis TCInterpreter::readVariableOperand(std::string_view text, tScope& scope) {
    int32_t index = 0;
    std::string_view name = text;
    const std::size_t open = text.find('[');
    if (open != std::string_view::npos) {
        if (!contains(text, "[]")) {
            const std::size_t close = text.find(']');
            const std::string_view indexText = close == std::string_view::npos ? text.substr(open + 1)
                                               : close > open ? text.substr(open + 1, close - open - 1)
                                                              : std::string_view();
            const tErgebnis indexValue = Evaluate(indexText, scope);
            index = indexValue.typeCode == ScriptType::Int ? indexValue.intValue : 0;
        }
        name = text.substr(0, open);
    }

    tErgebnis value = ReadVariable(scope, name, index);
    value.arrayLength = 0;
    value.elements.reset();
    if (value.typeCode != ScriptType::Array) {
        return value;
    }
    const int32_t length = ArrayLength(scope, name);
    value.arrayLength = length;
    value.elements = std::make_shared<tElementTable>(copyOfArray(name, length, scope));
    return value;
}

// Elements 1 to `length` of the array `name`, as ReadVariable gives them.
tElementTable TCInterpreter::copyOfArray(std::string_view name, int32_t length, tScope& scope) {
    tElementTable copy;
    const auto count = static_cast<std::size_t>(length);
    const tVariable* variable = contains(name, ".") ? nullptr : FindVariable(scope, name);
    if (variable && variable->typeCode == ScriptType::Array && variable->elements) {
        const auto& entries = variable->elements->entries;
        copy.entries.assign(entries.begin(),
                            entries.begin() + static_cast<std::ptrdiff_t>(std::min(count, entries.size())));
        copy.entries.resize(count);
        return copy;
    }
    copy.entries.reserve(count);
    for (int32_t j = 1; j <= length; ++j) {
        const tErgebnis element = ReadVariable(scope, name, j);
        tElement& entry = copy.entries.emplace_back();
        entry.typeCode = element.typeCode;
        entry.intValue = element.intValue;
        entry.stringValue = element.stringValue;
        entry.boolValue = element.boolValue;
        entry.floatValue = element.floatValue;
    }
    return copy;
}

int32_t TCInterpreter::parseIntLiteral(std::string_view digits) const {
    if (digits.empty()) {
        endRun("Ein leerer Index [] ist keine Zahl");
    }
    int64_t number = 0;
    for (const char c : digits) {
        number = number * 10 + (c - '0');
        if (number > INT32_MAX) {
            endRun("Die Zahl " + std::string(digits) +
                   " ist zu gro\xDF (h\xF6"
                   "chstens 2147483647)");
        }
    }
    return static_cast<int32_t>(number);
}

}  // namespace nirq
