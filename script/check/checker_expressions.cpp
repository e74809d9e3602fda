// Expressions as the interpreter splits and resolves them: the text is split at the last
// operator of the lowest-binding class outside quotes, parentheses and brackets; an operand is a
// string literal, a call, a number, a variable or a bool literal, and anything else is null
// without a message. The walk knows the types that the text tells and reports the operators,
// calls and operands whose result would not be what they look like.
#include <algorithm>

#include "script/check/checker_body.h"
#include "script/engine.h"
#include "script/expression_tree.h"
#include "script/text_scan.h"

namespace nirq::check {
namespace {

// Each nested expression costs a chain of recursive calls, so the walk stops here before deeply
// nested text can use up the stack.
constexpr int kMaxExpressionDepth = 400;

// False for empty text, so a missing operand is never mistaken for a zero or for a row of "!".
bool allOf(std::string_view text, std::string_view characters) {
    return !text.empty() && text.find_first_not_of(characters) == std::string_view::npos;
}

// The argument pieces of a call's argument text, split as calls split them. "( )" passes one
// empty argument, which reaches nothing: it counts as none.
std::vector<std::string_view> argumentPieces(std::string_view argumentText) {
    std::vector<std::string_view> pieces;
    const std::string_view arguments = argumentList(argumentText);
    if (!arguments.empty()) {
        forEachArgument(arguments,
                        [&pieces](std::string_view piece, std::size_t) { pieces.push_back(piece); });
    }
    if (pieces.size() == 1 && pieces.front().empty()) {
        pieces.clear();
    }
    return pieces;
}

// Null, Array and Struct fall outside, so a parameter of one of these types never gets the message
// about a missing conversion, which is meant for single values.
bool isScalar(ScriptType type) {
    return type == ScriptType::Int || type == ScriptType::String || type == ScriptType::Bool ||
           type == ScriptType::Float;
}

// Functions whose parameter names a script function to be called later.
bool namesHandler(const Function& function, std::size_t k) {
    // k counts from 0, so this is the second argument.
    return function.host && k == 1 &&
           (function.name == "SetClickHandler" || function.name == "SetDoubleClickHandler");
}

}  // namespace

// Tells whether quotes and brackets pair up, and reports the first thing that does not. The
// operator split relies on this pairing, so a text that fails is not walked any further.
bool BodyChecker::balanced(std::string_view text) {
    bool inQuotes = false;
    int parentheses = 0;
    int brackets = 0;
    for (const char c : text) {
        // Any quote character flips the state, whichever one opened the text; brackets inside
        // quotes do not count.
        if (isQuote(c)) {
            inQuotes = !inQuotes;
        } else if (!inQuotes) {
            parentheses += c == '(' ? 1 : c == ')' ? -1 : 0;
            brackets += c == '[' ? 1 : c == ']' ? -1 : 0;
            // Stopping at the first negative count catches a closing bracket ahead of its opening
            // one: ")(" would otherwise add up to 0 and pass.
            if (parentheses < 0 || brackets < 0) {
                break;
            }
        }
    }
    // The open quote comes first, because brackets after it were not counted and their sums would
    // mislead.
    if (inQuotes) {
        findings_.error(text, "In " + quoted(text) + " wird eine Zeichenkette nicht geschlossen.");
        return false;
    }
    if (parentheses != 0) {
        findings_.error(text, "Die runden Klammern in " + quoted(text) + " gehen nicht auf.");
        return false;
    }
    if (brackets != 0) {
        findings_.error(text, "Die eckigen Klammern in " + quoted(text) + " gehen nicht auf.");
        return false;
    }
    return true;
}

// `text` must be a view into the cleaned source, since its offsets are mapped back to the original
// text, where the troubled ranges are kept. Ranges are half open: 10 to 20 overlaps a text from 15
// to 30, but not one that begins at 20.
bool BodyChecker::holdsTroubledLiteral(std::string_view text) const {
    const std::size_t begin = source_.origin(source_.offsetOf(text));
    const std::size_t end = source_.origin(source_.offsetOf(text) + text.size());
    return std::any_of(troubled_.begin(), troubled_.end(),
                       [&](const auto& range) { return range.first < end && range.second > begin; });
}

// Works out the type of a text by splitting it at one operator, walking both sides by recursion
// and judging the operator by the two types; text without an operator goes to operand(). An
// unknown type as result means that the text does not tell it or that a finding was already made.
// The checks further out stay silent on unknown types, so one mistake does not echo through every
// enclosing level.
StaticType BodyChecker::expression(std::string_view text, ScriptType preset, bool mayBeEmpty) {
    const std::string_view trimmed = trimText(text);
    if (trimmed.empty()) {
        if (!mayBeEmpty) {
            findings_.error(text, "Hier fehlt ein Ausdruck; ein leerer Ausdruck ergibt null.");
        }
        // The preset is the type of an empty text only; it does not influence the result of any
        // other text.
        return preset == ScriptType::Null ? StaticType{} : StaticType::of(preset);
    }
    // Compared before the count goes up: 400 levels are walked and the one below them is given up
    // as unknown.
    if (expressionDepth_ >= kMaxExpressionDepth) {
        // One warning is enough; without the flag each further branch at this depth would repeat
        // it.
        if (!tooDeep_) {
            findings_.warning(trimmed,
                              "Der Ausdruck ist zu tief verschachtelt; die Pr\u00fcfung geht hier nicht "
                              "weiter hinein.");
            tooDeep_ = true;
        }
        return {};
    }
    // The destructor lowers the count on each of the many returns below, so sibling expressions
    // start from the same depth.
    struct DepthCount {
        int& depth;
        explicit DepthCount(int& d) : depth(++d) {}
        ~DepthCount() { --depth; }
    } count(expressionDepth_);

    // Testing the outermost expression suffices, because its text contains all inner ones. The
    // order matters too: with a marked literal inside, balanced() is not even asked, so no finding
    // is built on quotes that the literal check already holds as doubtful.
    if ((expressionDepth_ == 1 && holdsTroubledLiteral(trimmed)) || !balanced(trimmed)) {
        return {};
    }
    const std::string_view t = withoutEnclosingParentheses(trimmed);
    // One pair is removed per expression. "((a + b))" becomes "(a + b)", where the + still lies
    // inside parentheses, so no operator is found and the text before the ( is an empty function
    // name. A second successful removal reveals this case.
    if (t.size() != trimmed.size() && withoutEnclosingParentheses(t).size() != t.size()) {
        findings_.error(trimmed,
                        "Doppelte Klammern: " + quoted(trimmed) +
                            " wird nach dem Entfernen der \u00e4u\u00dferen Klammern als Aufruf einer "
                            "Funktion ohne Namen gelesen und ergibt null.");
        return {};
    }
    const ScriptEngine::OperatorHit hit = ScriptEngine::findOperator(t);
    if (hit.op == ExprOperator::None) {
        return operand(t, trimmed);
    }
    const std::string_view opText = t.substr(hit.position, hit.length);
    const std::string_view left = trimText(t.substr(0, hit.position));
    const std::string_view right = trimText(t.substr(hit.position + hit.length));
    // The split takes the last operator, so for "a == b" the hit is the second "=" and the first
    // one stays at the end of the left side. Looking one character back therefore recognises the
    // doubled forms, and "<>" as a ">" after a "<".
    const char before = hit.position > 0 ? t[hit.position - 1] : '\0';
    const std::string_view doubled =
        (hit.op == ExprOperator::Equal && before == '=')     ? "== gibt es nicht: ein einzelnes = vergleicht"
        : (hit.op == ExprOperator::And && before == '&')     ? "&& gibt es nicht: & ist das logische Und"
        : (hit.op == ExprOperator::Or && before == '|')      ? "|| gibt es nicht: | ist das logische Oder"
        : (hit.op == ExprOperator::Greater && before == '<') ? "<> gibt es nicht: != vergleicht auf ungleich"
                                                             : "";
    if (!doubled.empty()) {
        // Begins one character earlier so that the finding points at the whole pair; `before`
        // matched, so the position is at least 1.
        findings_.error(t.substr(hit.position - 1), std::string(doubled) + ".");
        // Bool keeps an enclosing &, | or ! from complaining as well. The two sides are not
        // walked, since the left one still ends in the stray character.
        return StaticType::of(ScriptType::Bool);
    }

    // Only the right side counts for "!", so anything to its left is lost: in "!!a" the left side
    // is "!", in "a !b" it is "a". Both cases get their own message.
    if (hit.op == ExprOperator::Not) {
        if (allOf(left, "!")) {
            findings_.error(t, "Von mehreren ! nacheinander z\u00e4hlt nur das letzte.");
        } else if (!left.empty()) {
            findings_.error(left, quoted(left) + " vor dem ! wird \u00fcbergangen (fehlt ein Operator?).");
        }
        const StaticType value = expression(right);
        if (value.known && value.code != ScriptType::Bool) {
            findings_.error(right,
                            "! liest den Wahrheitswert; " + typeWord(value) + " z\u00e4hlt als false.");
        }
        return StaticType::of(ScriptType::Bool);
    }

    const bool negativeNumber = hit.op == ExprOperator::Minus && left.empty();  // "-5" computes 0 - 5
    if ((left.empty() && !negativeNumber) || right.empty()) {
        // "a * -b" splits at the "-" first and leaves the "*" without its right operand.
        const std::string_view cleaned = source_.cleaned();
        // The search goes on in the whole cleaned source, not in `t`: for "a * -b" this call sees
        // only "a *", as the "-" was cut off one level further out.
        std::size_t after = source_.offsetOf(opText) + opText.size();
        while (after < cleaned.size() && cleaned[after] == ' ') {
            ++after;
        }
        const bool minusFollows = right.empty() && after < cleaned.size() && cleaned[after] == '-';
        findings_.error(opText, "Neben " + quoted(opText) +
                                    " fehlt ein Operand; ein leerer Operand ergibt null" +
                                    (minusFollows ? std::string(" (eine negative Zahl schreibt man (0 - 5)).")
                                                  : std::string(".")));
    }
    // An empty side was reported above and is not walked, which would report it again. For "-5"
    // the left side stays unknown, and the checks for "-" pass over it.
    const StaticType l = left.empty() ? StaticType{} : expression(left);
    const StaticType r = right.empty() ? StaticType{} : expression(right);
    const bool known = l.known && r.known;
    // is() and notInt() are both false for an unknown type, so they are not opposites. That keeps
    // a missing fact from ever causing a finding; a new check here should keep to the same
    // pattern.
    const auto is = [](const StaticType& type, ScriptType code) { return type.known && type.code == code; };
    const auto notInt = [&](const StaticType& type) { return type.known && type.code != ScriptType::Int; };
    // Filled only when both types are known, so a message may use it only under that condition.
    const std::string pair =
        known ? typeWord(l) + " " + std::string(opText) + " " + typeWord(r) : std::string();

    switch (hit.op) {
        case ExprOperator::Plus:
            // Only int with int can yield a constant; string with string joins, and every other
            // known pair ends in null.
            if (is(l, ScriptType::Int) && is(r, ScriptType::Int)) {
                return constantInt(t, l, r, hit.op);
            }
            if (is(l, ScriptType::String) && is(r, ScriptType::String)) {
                return StaticType::of(ScriptType::String);
            }
            // With one side unknown the pair might still fit, so the result is unknown and nothing
            // is reported.
            if (known) {
                const bool textAndNumber = is(l, ScriptType::String) || is(r, ScriptType::String);
                findings_.error(
                    opText,
                    "+ verbindet int mit int oder string mit string; " + pair + " ergibt null" +
                        (textAndNumber ? " (Zahlen werden mit inttostr oder floattostr zu Text)." : "."));
                return {};
            }
            return {};
        case ExprOperator::Minus:
            // Unlike +, "-" reads an int from both sides and gives an int whatever they are, so a
            // wrong type is reported but the result type stands. When both sides are wrong, the
            // message names the left one.
            if (notInt(l) || notInt(r)) {
                findings_.error(opText, "- rechnet mit dem int-Wert beider Seiten; " +
                                            typeWord(notInt(l) ? l : r) + " z\u00e4hlt dabei als 0.");
            }
            return constantInt(t, l, r, hit.op);
        case ExprOperator::Times:
            if (is(l, ScriptType::Int) && is(r, ScriptType::Int)) {
                return constantInt(t, l, r, hit.op);
            }
            // Text and count may stand in either order; the result is the repeated text.
            if ((is(l, ScriptType::Int) && is(r, ScriptType::String)) ||
                (is(l, ScriptType::String) && is(r, ScriptType::Int))) {
                return StaticType::of(ScriptType::String);
            }
            if (known) {
                findings_.error(opText, "* multipliziert int mit int oder wiederholt einen Text; " + pair +
                                            " ergibt null.");
                return {};
            }
            return {};
        case ExprOperator::Divide:
            if (notInt(l) || notInt(r)) {
                findings_.error(opText, "/ teilt den int-Wert beider Seiten; " + typeWord(notInt(l) ? l : r) +
                                            " z\u00e4hlt dabei als 0.");
            } else if (allOf(right, "0")) {
                // Catches a divisor written in zeros, such as "0" or "000"; a value that only
                // becomes 0 while the script runs is not known here.
                findings_.error(opText, "Division durch 0: das Skript endet hier.");
            }
            // Float even for two ints: 6 / 2 has the type float, so using it where an int is
            // wanted counts as a mismatch.
            return StaticType::of(ScriptType::Float);
        case ExprOperator::Less:
        case ExprOperator::LessEqual:
        case ExprOperator::Greater:
        case ExprOperator::GreaterEqual:
            if (notInt(l) || notInt(r)) {
                findings_.error(opText, std::string(opText) + " vergleicht den int-Wert beider Seiten; " +
                                            typeWord(notInt(l) ? l : r) + " z\u00e4hlt dabei als 0.");
            }
            return StaticType::of(ScriptType::Bool);
        case ExprOperator::Equal:
        case ExprOperator::NotEqual:
            // Runs before the type test and apart from it: a file id can be wrong although both
            // sides are proper strings.
            if (program_.packageFileIds) {
                packageComparison(left, right);
            }
            // Equal types alone do not suffice: two floats or two arrays also land in this
            // message, because only int, string and bool can compare as equal.
            if (known && (l.code != r.code || !(is(l, ScriptType::Int) || is(l, ScriptType::String) ||
                                                is(l, ScriptType::Bool)))) {
                findings_.error(opText, "= und != vergleichen int, string oder bool mit demselben Typ; " +
                                            pair + " ergibt immer false.");
            }
            return StaticType::of(ScriptType::Bool);
        case ExprOperator::And:
        case ExprOperator::Or:
            // As with the comparisons, the result is bool whatever the sides are, so a wrong side
            // is reported once and the type stays usable further out.
            if ((l.known && l.code != ScriptType::Bool) || (r.known && r.code != ScriptType::Bool)) {
                findings_.error(opText, std::string(opText) + " verkn\u00fcpft Wahrheitswerte; " +
                                            typeWord(l.known && l.code != ScriptType::Bool ? l : r) +
                                            " z\u00e4hlt dabei als false.");
            }
            return StaticType::of(ScriptType::Bool);
        default:
            return {};
    }
}

// The int that +, - or * of two ints gives. When the text fixes both values, the result is
// computed too, and one that leaves the 32-bit range is reported: the interpreter keeps the
// low 32 bits, so 3 * 1024 * 1024 * 1024 gives -1073741824.
StaticType BodyChecker::constantInt(std::string_view t, const StaticType& l, const StaticType& r,
                                    ExprOperator op) {
    StaticType result = StaticType::of(ScriptType::Int);
    // One side that depends on a variable or a call leaves the value open; the result is then an
    // int without a constant, and no range is checked.
    if (!l.constant || !r.constant) {
        return result;
    }
    // The exact value is formed in 64 bits so that it can be set against the cut one: 2147483647 +
    // 1 is 2147483648 here and -2147483648 once cut.
    const int64_t exact = op == ExprOperator::Plus    ? *l.constant + *r.constant
                          : op == ExprOperator::Minus ? *l.constant - *r.constant
                                                      : *l.constant * *r.constant;
    // Going through unsigned types makes the cut plain arithmetic modulo 2^32, with no signed
    // overflow on the way.
    const auto wrapped = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(exact)));
    if (exact != wrapped) {
        findings_.warning(t, quoted(t) + " ergibt " + std::to_string(exact) +
                                 ", mehr als ein int fasst (32 Bit, -2147483648 bis 2147483647): der "
                                 "Interpreter beh\u00e4lt die unteren 32 Bit, und es kommt " +
                                 std::to_string(wrapped) + " heraus.");
    }
    // The cut value goes on, not the exact one, so an outer operation is computed from what the
    // interpreter really has: in 2147483647 + 1 - 1 the last step starts from -2147483648 and
    // leaves the range again.
    result.constant = wrapped;
    return result;
}

// `t` is trimmed and has lost one pair of enclosing parentheses; `whole` is the text before that.
StaticType BodyChecker::operand(std::string_view t, std::string_view whole) {
    // The tests below run in the order in which the interpreter resolves an operand, and the first
    // match decides; moving one changes what a text is taken for. The empty case has to come first
    // because front() and back() need a character.
    if (t.empty()) {
        findings_.error(whole, "Leere Klammern ergeben null.");
        return {};
    }
    if (isQuote(t.front()) && t.back() == t.front()) {
        // A lone quote is its own first and last character, hence the size test.
        const std::string_view content = t.size() >= 2 ? t.substr(1, t.size() - 2) : std::string_view();
        // A text such as "a" "b" also begins and ends with a quote, so the quote in the middle is
        // the only sign that two literals were written. The type is string either way.
        if (content.find(t.front()) != std::string_view::npos) {
            findings_.error(t, quoted(t) +
                                   " wird als eine einzige Zeichenkette gelesen (fehlt zwischen zwei "
                                   "Zeichenketten ein +?).");
        }
        return StaticType::of(ScriptType::String);
    }
    const std::size_t open = t.find('(');
    if (open != std::string_view::npos && contains(t, ")")) {
        // Taken as written, without trimming: a blank before the ( makes the lookup fail, just as
        // it does in a real call.
        const std::string_view name = t.substr(0, open);
        if (const Function* function = program_.findFunction(name)) {
            return call(t, *function, open);
        }
        // Parentheses may also belong to an index. In "list[f(1)]" the text before the ( is
        // "list[f", which is no function, but the variable "list" is found and the text goes on to
        // variable() below.
        if (!variableNamedBy(t)) {
            unknownCall(t, name);
            return {};
        }
    }
    if (allDigits(t)) {
        StaticType literal = StaticType::of(ScriptType::Int);
        // The length test guards stoll, which throws on numbers too large for it; ten digits
        // always fit. A number that is too large keeps the type int but gets no constant, so no
        // calculation builds on it.
        if (t.size() > 10 || std::stoll(std::string(t)) > INT32_MAX) {
            findings_.error(t, "Die Zahl " + quoted(t) +
                                   " ist zu gro\u00df (h\u00f6chstens 2147483647): das "
                                   "Skript endet hier.");
        } else {
            literal.constant = std::stoll(std::string(t));
        }
        return literal;
    }
    // Pure digits have returned above, so a comma or a point is present here. The type is float
    // even after a finding, which spares the enclosing expression a second one.
    if (allDigitsCommasOrPoints(t)) {
        if (contains(t, ",")) {
            findings_.error(t, "Kommazahlen schreibt man mit Punkt: " + quoted(t) +
                                   " wird nur bis zum Komma "
                                   "gelesen.");
        } else if (std::count(t.begin(), t.end(), '.') > 1) {
            findings_.error(t,
                            quoted(t) + " hat mehr als einen Punkt; gelesen wird nur bis vor den zweiten.");
        }
        return StaticType::of(ScriptType::Float);
    }
    // Asked before the bool literals, so a variable that bears the name of one wins.
    if (const Variable* found = variableNamedBy(t)) {
        return variable(t, *found);
    }
    if (IsBoolLiteral(t)) {
        return StaticType::of(ScriptType::Bool);
    }
    // Cuts index and member off, so "cout[2].x" is looked up and hinted at as "cout".
    const std::string_view name = textBefore(textBefore(t, '['), '.');
    if (isPlainName(name)) {
        std::vector<std::string_view> candidates = variableNames();
        // The bool literals join the candidates because a mistyped one also ends up here: "ture"
        // is one swap away from "true".
        for (const std::string_view literal : {"true", "false"}) {
            candidates.push_back(literal);
        }
        const std::string hint = nearestName(name, candidates);
        findings_.error(t, "Unbekannter Name " + quoted(name) + ": er ergibt null, ohne Meldung" +
                               (hint.empty() ? "." : " (gemeint: " + quoted(hint) + "?)."));
    } else {
        // What is left is not even a name, for instance two names with a blank between them, so a
        // spelling hint would make no sense.
        findings_.error(t, quoted(t) +
                               " ist kein Ausdruck, den der Interpreter lesen kann (fehlt ein "
                               "Operator?); er ergibt null.");
    }
    return {};
}

// Goes from the most specific cause to the most general, since the later messages would also fit
// the earlier cases but explain them badly. `name` must arrive untrimmed, or the blank before the
// ( could not be noticed.
void BodyChecker::unknownCall(std::string_view text, std::string_view name) {
    const std::string_view trimmed = trimText(name);
    if (trimmed.empty()) {
        findings_.error(text, "Vor der ( in " + quoted(text) +
                                  " steht kein Funktionsname: das ergibt null (fehlt ein Operator?).");
    } else if (trimmed.size() != name.size() && program_.findFunction(trimmed)) {
        findings_.error(
            text, "Zwischen " + quoted(trimmed) +
                      " und ( steht ein Leerzeichen: so wird nichts aufgerufen, und der Wert ist null.");
    } else if (!isPlainName(trimmed)) {
        findings_.error(text, quoted(text) + " ist kein Aufruf: vor der ( steht " + quoted(name) +
                                  " (fehlt ein Operator oder ein ;?).");
    } else {
        // The hint draws on script and host functions alike, as both can be called from a script.
        const std::string hint = nearestName(trimmed, functionNames());
        findings_.error(text, "Es gibt keine Funktion " + quoted(trimmed) +
                                  ": der Aufruf geschieht nicht und ergibt null, ohne Meldung" +
                                  (hint.empty() ? "." : " (gemeint: " + quoted(hint) + "?)."));
    }
}

// Checks one call in full: nothing after its ), the number of arguments, then each argument
// against its parameter. `open` is the position of the ( in `text`.
StaticType BodyChecker::call(std::string_view text, const Function& function, std::size_t open) {
    // Without a partner this is text.size(), so the test below fails as well, and the std::min
    // calls keep the positions inside the text. For "f(1) g" it is 3, and " g" is what remains.
    const std::size_t close = intendedClosing(text, open, '(', ')');
    if (close + 1 != text.size()) {
        findings_.error(text.substr(std::min(close + 1, text.size() - 1)),
                        "Nach der ) des Aufrufs von " + quoted(function.name) + " steht noch " +
                            quoted(text.substr(std::min(close + 1, text.size()))) +
                            " (fehlt ein Operator?).");
        return {};
    }
    const std::vector<std::string_view> pieces = argumentPieces(text.substr(open));
    const std::size_t expected = function.parameters.size();
    // A wrong count does not end the check: the arguments that do have a parameter are still
    // compared with it.
    if (pieces.size() != expected) {
        std::string consequence;
        if (pieces.size() < expected) {
            consequence = function.host ? ": die fehlenden meldet der Aufruf als \u201Ekonnte nicht gelesen "
                                          "werden\u201C"
                                        : ": die fehlenden Parameter gibt es in der Funktion nicht";
        } else {
            consequence = ": die \u00fcbrigen werden \u00fcbergangen";
        }
        findings_.error(text, quoted(function.name) + " erwartet " + std::to_string(expected) +
                                  (expected == 1 ? " Argument" : " Argumente") + ", hier stehen " +
                                  std::to_string(pieces.size()) + consequence + ".");
    }
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        if (k < expected) {
            argument(function, k, pieces[k]);
        } else if (!pieces[k].empty()) {
            // A call evaluates surplus arguments too before their values are lost (see
            // bindArgument), so mistakes inside them still matter. Empty ones are passed over, as
            // the count has already been reported.
            expression(pieces[k]);
        }
    }
    if (program_.packageFileIds) {
        packageArguments(function, pieces);
    }
    // The result type of a host function is fixed by its signature. For a script function it is
    // left unknown, so nothing is concluded from its value.
    if (function.host) {
        return StaticType::of(function.result);
    }
    return {};
}

// Checks one argument twice over: first its form, which decides whether a by-reference parameter
// can be written back, then its type against that of the parameter.
void BodyChecker::argument(const Function& function, std::size_t k, std::string_view piece) {
    const tParameter& parameter = function.parameters[k];
    const std::string place = std::to_string(k + 1) + ". Argument von " + quoted(function.name);
    if (piece.empty()) {
        // Even an empty piece is a view at its place in the source, which gives the finding its
        // position.
        findings_.error(piece, "Das " + place + " fehlt.");
        return;
    }
    // The write-back cuts the last two characters off the argument and looks up the rest in the
    // caller's scope: "list[]" leads to "list". Any other form finds no array there. A variable of
    // unknown type gets the benefit of the doubt.
    if (parameter.byRef && parameter.typeCode == ScriptType::Array) {
        const Variable* array =
            piece.ends_with("[]") ? findVariable(piece.substr(0, piece.size() - 2)) : nullptr;
        if (!array || (array->type.known && array->type.code != ScriptType::Array)) {
            findings_.error(
                piece, "Das " + place +
                           " ist ein Referenzparameter f\u00fcr ein Array: dort muss NAME[] mit dem Namen "
                           "einer Array-Variablen stehen, sonst kommt nichts zur\u00fcck.");
        }
    } else if (parameter.byRef) {
        // A member such as "p.x" is accepted, judged by the variable in front of the point; an
        // index is not, because the value is written back to a name.
        const Variable* variable = findVariable(textBefore(piece, '.'));
        if (!variable || contains(piece, "[")) {
            findings_.error(piece, "Das " + place +
                                       " ist ein Referenzparameter: dort muss der Name einer "
                                       "Variablen stehen, sonst meldet der Aufruf \u201ENICHT "
                                       "GEFUNDEN\u201C beim Zur\u00fcckschreiben.");
        }
    }
    // By-reference arguments are walked as well, since the call reads their value before it writes
    // anything back.
    const StaticType value = expression(piece);
    // A parameter of type Null sets no type to compare with, so any value passes.
    if (!value.known || parameter.typeCode == ScriptType::Null) {
        return;
    }
    // Binding writes the elements one after another into the same single parameter: of 3, 5 and 8
    // only the 8 is left.
    if (isScalar(parameter.typeCode) && value.code == ScriptType::Array) {
        findings_.error(piece, "Das " + place + " ist " + typeWord(parameter.typeCode) +
                                   ", hier steht ein Array: " + "es kommt nur sein letztes Element an" +
                                   (value.element == parameter.typeCode
                                        ? "."
                                        : ", und das als " + std::string(zeroOf(parameter.typeCode)) + "."));
    } else if (isScalar(parameter.typeCode) && value.code != parameter.typeCode) {
        findings_.error(piece, "Das " + place + " ist " + typeWord(parameter.typeCode) + ", hier steht " +
                                   typeWord(value) + ": es gibt keine Umwandlung, an kommt " +
                                   zeroOf(parameter.typeCode) + ".");
    } else if (parameter.typeCode == ScriptType::Array && value.code != ScriptType::Array) {
        findings_.error(piece,
                        "Das " + place + " ist ein Array (NAME[]), hier steht " + typeWord(value) + ".");
    } else if (parameter.typeCode == ScriptType::Array && value.element != parameter.elementType &&
               isScalar(value.element) && isScalar(parameter.elementType)) {
        // Each element is taken over in the parameter's element type, and one of another type
        // becomes zero. Both element types must be known single-value types, otherwise nothing is
        // claimed.
        findings_.error(piece, "Das " + place + " ist ein " + typeWord(parameter.elementType) +
                                   "-Array, hier steht ein " + typeWord(value.element) +
                                   "-Array: jedes Element kommt als " + zeroOf(parameter.elementType) +
                                   " an.");
    }
    // Only a name written out in quotes can be looked up here; one held in a variable is settled
    // while the script runs.
    if (namesHandler(function, k) && value.code == ScriptType::String && isQuote(piece.front())) {
        const std::string_view handler = piece.substr(1, piece.size() - 2);
        const Function* target = program_.findFunction(handler);
        // An empty name passes without a finding. A host function does not count as a target,
        // which is why the hints below offer script functions only.
        if (!handler.empty() && (!target || target->host)) {
            std::vector<std::string_view> names;
            for (const Function& candidate : program_.functions) {
                if (!candidate.host) {
                    names.push_back(candidate.name);
                }
            }
            const std::string hint = nearestName(handler, names);
            findings_.error(piece, "Es gibt keine Funktion " + quoted(handler) +
                                       " im Skript: der Klick ruft nichts auf" +
                                       (hint.empty() ? "." : " (gemeint: " + quoted(hint) + "?)."));
        }
    }
}

// "name", "name[]", "name[index]" or "name.member" for a variable that exists.
StaticType BodyChecker::variable(std::string_view text, const Variable& found) {
    const std::string shownName = quoted(found.name);
    // Nothing can be said about members or elements of a variable of unknown type, so its index is
    // not walked either.
    if (!found.type.known) {
        return {};
    }
    const std::size_t open = text.find('[');
    if (open != std::string_view::npos) {
        // "[]" names the whole array and keeps its element type in the result, which the argument
        // check compares; any other index picks a single element.
        const bool whole = contains(text, "[]");
        if (!whole) {
            const std::size_t close = text.find(']');
            const std::string_view indexText = close == std::string_view::npos ? text.substr(open + 1)
                                               : close > open ? text.substr(open + 1, close - open - 1)
                                                              : std::string_view();
            // The index is a full expression and may hold calls and operators, so it passes
            // through the same checks and counts towards the nesting depth.
            const StaticType index = expression(indexText);
            if (index.known && index.code != ScriptType::Int) {
                findings_.error(indexText,
                                "Der Index ist " + typeWord(index) +
                                    ", nicht int: er z\u00e4hlt als 0, und das ist das ganze Array.");
            } else if (allOf(trimText(indexText), "0")) {
                findings_.error(indexText, "Arrays z\u00e4hlen ab 1: Element 0 ist das ganze Array.");
            }
            const std::string_view after = trimText(text.substr(std::min(close + 1, text.size())));
            if (!after.empty()) {
                findings_.error(after, quoted(after) + " nach der ] wird \u00fcbergangen.");
            }
        }
        // The index has no effect on a variable that is no array, so the value keeps the
        // variable's own type; hence a warning and not an error.
        if (found.type.code != ScriptType::Array) {
            findings_.warning(text, shownName + " ist kein Array; der Index wird \u00fcbergangen.");
            return found.type;
        }
        return whole ? found.type : StaticType::of(found.type.element);
    }
    if (found.type.code == ScriptType::Struct) {
        if (!contains(text, ".")) {
            findings_.error(text, "Eine Struktur kann nicht als Ganzes gelesen werden, nur ihre Elemente (" +
                                      utf8(found.name) +
                                      ".element); hier erscheint die Meldung \u201Emember nicht "
                                      "gesetzt!\u201C.");
            return {};
        }
        // Everything after the first point is the member: "p.a.b" gives "a.b", and the point left
        // in it shows the second level.
        const std::string_view member = trimText(text.substr(text.find('.') + 1));
        if (contains(member, ".")) {
            findings_.error(
                text, "Strukturen reichen nur eine Ebene tief: " + quoted(member) + " ist kein Element.");
            return {};
        }
        bool declared = false;
        // `declared` tells a member that does not exist from one whose type is known; the returned
        // type alone would not show the difference.
        const ScriptType type = program_.memberType(found.type.structName, member, declared);
        if (!declared) {
            findings_.error(text, "Der Strukturtyp " + quoted(found.type.structName) + " hat kein Element " +
                                      quoted(member) + ": es liest sich als null.");
            return {};
        }
        return StaticType::of(type);
    }
    if (contains(text, ".")) {
        findings_.warning(text, shownName + " ist keine Struktur; " + quoted(text.substr(text.find('.'))) +
                                    " wird \u00fcbergangen.");
    }
    return found.type;
}

// Locals come first, so a local hides a global of the same name, and the first of two equal locals
// counts. A hit can point into locals_, so it must not be kept while that vector grows.
const Variable* BodyChecker::findVariable(std::string_view name) const {
    for (const Variable& variable : locals_) {
        if (variable.name == name) {
            return &variable;
        }
    }
    return program_.findGlobal(name);
}

// Reduces an operand to the variable it starts with: "list[2]" to "list", "p.x" to "p". The [ is
// cut only when a ] is present; otherwise it stays in the name, and the lookup finds nothing.
const Variable* BodyChecker::variableNamedBy(std::string_view text) const {
    if (contains(text, "]")) {
        text = textBefore(text, '[');
    }
    return findVariable(textBefore(text, '.'));
}

// Locals stand ahead of globals, and nearestName keeps the first of equally near names, so a hint
// prefers the local one. The views are only good as long as the variables they come from.
std::vector<std::string_view> BodyChecker::variableNames() const {
    std::vector<std::string_view> names;
    for (const Variable& variable : locals_) {
        names.push_back(variable.name);
    }
    for (const Variable& variable : program_.globals) {
        names.push_back(variable.name);
    }
    return names;
}

std::vector<std::string_view> BodyChecker::functionNames() const {
    std::vector<std::string_view> names;
    for (const Function& function : program_.functions) {
        names.push_back(function.name);
    }
    return names;
}

}  // namespace nirq::check
