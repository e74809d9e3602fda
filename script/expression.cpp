// Expressions: the text is split at its lowest-binding operator into a tree; every operand
// (literal, variable, call) is then resolved in textual order, and only after that is the tree
// combined. Calls and variable reads therefore all happen before any operator is applied.
//
// The split and what an operand's text says by itself depend on nothing but the text, so for
// the texts of the loaded program they are worked out once and kept; each evaluation still
// resolves every operand afresh.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "script/engine.h"
#include "script/expression_tree.h"
#include "script/run_guards.h"

namespace nirq {
namespace {

// The text between the "[" at `open` and the first "]" (all the rest without one; nothing when
// the first "]" stands before the "[").
std::string_view indexTextOf(std::string_view text, std::size_t open) {
    const std::size_t close = text.find(']');
    return close == std::string_view::npos ? text.substr(open + 1)
           : close > open                  ? text.substr(open + 1, close - open - 1)
                                           : std::string_view();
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

// The characters the operator scan has to look at: quotes, brackets and operators.
constexpr std::array<bool, 256> kOperatorScanStops = [] {
    std::array<bool, 256> stops{};
    for (const char c : std::string_view("\"'()[]|&<>!=+-*/")) {
        stops[static_cast<unsigned char>(c)] = true;
    }
    return stops;
}();

// Everything about an operand that its text alone decides.
void classifyOperand(ExprNode& node, std::string_view text) {
    node.text = text;
    if (text.empty()) {
        node.form = OperandForm::Empty;
        return;
    }
    if (isQuote(text.front()) && text.back() == text.front()) {
        node.form = OperandForm::Quoted;
        node.constant.typeCode = ScriptType::String;
        node.constant.stringValue =
            StringToBlock(text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string_view());
        return;
    }
    const std::size_t open = text.find('(');
    if (open != std::string_view::npos && contains(text, ")")) {
        node.hasCall = true;
        node.callName = text.substr(0, open);
        node.callArguments = text.substr(open);
    }
    node.form = OperandForm::Other;
    if (allDigits(text)) {
        int64_t number = 0;
        node.form = OperandForm::IntLiteral;
        for (const char c : text) {
            number = number * 10 + (c - '0');
            if (number > INT32_MAX) {
                node.form = OperandForm::IntTooLarge;
                break;
            }
        }
        if (node.form == OperandForm::IntLiteral) {
            node.constant.typeCode = ScriptType::Int;
            node.constant.intValue = static_cast<int32_t>(number);
        }
    } else if (allDigitsCommasOrPoints(text)) {
        node.form = OperandForm::FloatLiteral;
        node.constant.typeCode = ScriptType::Float;
        node.constant.floatValue = parseFloatLiteral(text);
    }
    node.lookupName = textBefore(contains(text, "]") ? textBefore(text, '[') : text, '.');
    node.plainName = text.find_first_of("[.") == std::string_view::npos;
    node.boolLiteral = IsBoolLiteral(text);
    node.boolValue = BoolLiteralValue(text);

    const std::size_t bracket = text.find('[');
    if (bracket != std::string_view::npos && !contains(text, "[]")) {
        node.elementRead = true;
        node.indexText = indexTextOf(text, bracket);
    }
}

// Which operands are resolved at run time and where their values go, and the tree's depth.
int32_t planEvaluation(CompiledExpression& compiled, int32_t index) {
    ExprNode& node = compiled.nodes[static_cast<std::size_t>(index)];
    if (node.op == ExprOperator::None) {
        const bool literal = node.form == OperandForm::Empty || node.form == OperandForm::Quoted ||
                             node.form == OperandForm::IntLiteral || node.form == OperandForm::FloatLiteral;
        if (!literal) {
            node.slot = static_cast<int32_t>(compiled.resolved.size());
            compiled.resolved.push_back(index);
        }
        return 1;
    }
    const int32_t left = planEvaluation(compiled, node.left);
    const int32_t right = node.right >= 0 ? planEvaluation(compiled, node.right) : 0;
    return 1 + std::max(left, right);
}

}  // namespace

tErgebnis ScriptEngine::Evaluate(std::string_view expression, tScope& scope, ScriptType preset) {
    CompiledExpression scratch;
    const CompiledExpression& compiled = compiledExpression(expression, scratch);
    checkEvaluationDepth(compiled);
    OperandArenaRestore restore(operands_);
    const std::size_t base = operands_.size();
    operands_.resize(base + compiled.nodes.size());
    for (std::size_t i = 0; i < compiled.nodes.size(); ++i) {
        const ExprNode& node = compiled.nodes[i];
        if (node.op == ExprOperator::None) {
            tErgebnis value = resolveOperand(node, scope, i == 0 ? preset : ScriptType::Null);
            operands_[base + i] = std::move(value);
        }
    }
    return evaluateNode(compiled, base, 0);
}

// The split of a text of the loaded program is kept; any other text is split into `scratch`.
const CompiledExpression& ScriptEngine::compiledExpression(std::string_view text,
                                                           CompiledExpression& scratch) {
    if (!isProgramText(text)) {
        compileNode(scratch, text);
        scratch.depth = planEvaluation(scratch, 0);
        return scratch;
    }
    return programExpression(text);
}

// The kept split of a text of the loaded program, made the first time it is asked for.
const CompiledExpression& ScriptEngine::programExpression(std::string_view text) {
    const auto offset = static_cast<uint64_t>(text.data() - program_.data());
    const uint64_t key = (offset << 32) ^ text.size();
    if (const auto found = expressionCache_.find(key); found != expressionCache_.end()) {
        return *found->second;
    }
    auto compiled = std::make_unique<CompiledExpression>();
    compileNode(*compiled, text);
    compiled->depth = planEvaluation(*compiled, 0);
    for (ExprNode& node : compiled->nodes) {
        if (node.op == ExprOperator::None && node.form == OperandForm::Other) {
            node.lookupId = names_.intern(node.lookupName).id;
            if (node.elementRead) {
                node.arrayId = names_.intern(textBefore(textBefore(node.text, '['), '.')).id;
            }
        }
    }
    return *expressionCache_.emplace(key, std::move(compiled)).first->second;
}

int32_t ScriptEngine::compileNode(CompiledExpression& compiled, std::string_view text) {
    DepthGuard nesting(*this, DepthGuard::Kind::Nesting);
    const auto index = static_cast<int32_t>(compiled.nodes.size());
    compiled.nodes.emplace_back();

    text = withoutEnclosingParentheses(trimText(text));
    const OperatorHit hit = findOperator(text);
    if (hit.op == ExprOperator::None) {
        classifyOperand(compiled.nodes.back(), text);
        return index;
    }
    compiled.nodes.back().op = hit.op;
    const std::string_view leftText = trimText(text.substr(0, hit.position));
    const std::string_view rightText = trimText(text.substr(hit.position + hit.length));
    if (hit.op == ExprOperator::Not) {
        const int32_t child = compileNode(compiled, rightText);
        compiled.nodes[static_cast<std::size_t>(index)].left = child;
    } else {
        const int32_t left = compileNode(compiled, leftText);
        const int32_t right = compileNode(compiled, rightText);
        compiled.nodes[static_cast<std::size_t>(index)].left = left;
        compiled.nodes[static_cast<std::size_t>(index)].right = right;
    }
    return index;
}

// Finds the operator to split at: the last one of the lowest-binding class, outside quoted
// text, parentheses and brackets.
ScriptEngine::OperatorHit ScriptEngine::findOperator(std::string_view text) {
    OperatorHit hit;
    bool logical = false;
    bool comparison = false;
    bool additive = false;
    bool multiplicative = false;
    bool orSeen = false;
    bool quoted = false;
    int parentheses = 0;
    int brackets = 0;
    auto take = [&hit](ExprOperator op, std::size_t position, std::size_t length) {
        hit = {op, position, length};
    };

    for (std::size_t i = 0; i < text.size(); ++i) {
        while (!kOperatorScanStops[static_cast<unsigned char>(text[i])]) {
            if (++i == text.size()) {
                return hit;
            }
        }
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
                take(ExprOperator::Or, i, 1);
                logical = orSeen = true;
            } else if (c == '&' && !orSeen) {
                take(ExprOperator::And, i, 1);
                logical = true;
            } else if (!logical && (c == '<' || c == '>')) {
                const bool orEqual = next == '=';
                const ExprOperator op = c == '<'
                                            ? (orEqual ? ExprOperator::LessEqual : ExprOperator::Less)
                                            : (orEqual ? ExprOperator::GreaterEqual : ExprOperator::Greater);
                take(op, i, orEqual ? 2 : 1);
                comparison = true;
            } else if (!logical && c == '!' && next == '=') {
                take(ExprOperator::NotEqual, i, 2);
                comparison = true;
            } else if (!logical && c == '=' && (i == 0 || !isComparisonStart(text[i - 1]))) {
                take(ExprOperator::Equal, i, 1);
                comparison = true;
            } else if (!logical && !comparison && (c == '+' || c == '-')) {
                take(c == '+' ? ExprOperator::Plus : ExprOperator::Minus, i, 1);
                additive = true;
            } else if (!logical && !comparison && !additive && (c == '*' || c == '/')) {
                take(c == '*' ? ExprOperator::Times : ExprOperator::Divide, i, 1);
                multiplicative = true;
            } else if (!logical && !comparison && !additive && !multiplicative && c == '!') {
                take(ExprOperator::Not, i, 1);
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

// An operand is, in this order: a quoted literal; a call (its text holds "(" and ")"); an int
// literal, a float literal, a variable or a bool literal (each replacing a call's value);
// otherwise it keeps the preset type with zero values. An empty text is such a nothing.
tErgebnis ScriptEngine::resolveOperand(const ExprNode& node, tScope& scope, ScriptType preset) {
    tErgebnis value;
    value.typeCode = preset;
    switch (node.form) {
        case OperandForm::Empty:
            return value;
        case OperandForm::Quoted:
            return tErgebnis(node.constant);
        default:
            break;
    }
    if (node.hasCall) {
        value = callOperand(node.callName, node.callArguments, scope);
    }
    switch (node.form) {
        case OperandForm::IntLiteral:
            return tErgebnis(node.constant);
        case OperandForm::IntTooLarge:
            parseIntLiteral(node.text);
            break;
        case OperandForm::FloatLiteral:
            return tErgebnis(node.constant);
        default:
            break;
    }
    if (const tVariable* variable = FindVariable(scope, node.lookupName)) {
        if (node.plainName && variable->typeCode != ScriptType::Array &&
            variable->typeCode != ScriptType::Struct) {
            return tErgebnis(valueOf(*variable));
        }
        return readVariableOperand(node.text, scope);
    }
    if (node.boolLiteral) {
        return tErgebnis::ofBool(node.boolValue);
    }
    return value;
}

// The call's value without its element type.
tErgebnis ScriptEngine::callOperand(std::string_view name, std::string_view arguments, tScope& scope) {
    tErgebnis value;
    CallFunction(name, scope, value, arguments);
    value.elementType = ScriptType::Null;
    value.structName.clear();
    return value;
}

// "name", "name[]" (the whole array) or "name[index expression]". An array value becomes the
// operand's own copy, so that later writes to the variable do not change it.
tErgebnis ScriptEngine::readVariableOperand(std::string_view text, tScope& scope) {
    int32_t index = 0;
    std::string_view name = text;
    const std::size_t open = text.find('[');
    if (open != std::string_view::npos) {
        if (!contains(text, "[]")) {
            // An index may hold element reads of its own: each counts as a level of nesting.
            DepthGuard nesting(*this, DepthGuard::Kind::Nesting);
            const tErgebnis indexValue = Evaluate(indexTextOf(text, open), scope);
            index = indexValue.typeCode == ScriptType::Int ? indexValue.intValue : 0;
        }
        name = text.substr(0, open);
    }
    tErgebnis value = ReadVariable(scope, name, index);
    finishVariableOperand(value, name, scope);
    return value;
}

// A variable operand has no array part of its own: an array value becomes the operand's own copy.
void ScriptEngine::finishVariableOperand(tErgebnis& value, std::string_view name, tScope& scope) {
    value.arrayLength = 0;
    value.elements.reset();
    if (value.typeCode != ScriptType::Array) {
        return;
    }
    const int32_t length = ArrayLength(scope, name);
    value.arrayLength = length;
    value.elements = std::make_shared<tElementTable>(copyOfArray(name, length, scope));
}

// Elements 1 to `length` of the array `name`, as ReadVariable gives them.
tElementTable ScriptEngine::copyOfArray(std::string_view name, int32_t length, tScope& scope) {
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
        copy.entries.emplace_back(ReadVariable(scope, name, j));
    }
    return copy;
}

int32_t ScriptEngine::parseIntLiteral(std::string_view digits) const {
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
