// Statements as ExecuteBlock finds them: the walk runs the interpreter's own statement scan over
// each block and judges every statement it recognises. Where the scan's boundaries differ from
// what the author meant (a ";" inside a string, a missing ";", a name that begins like a
// keyword), it reports why and lets the scan go on where the author's statement ends.
#include "script/check/checker_body.h"
#include "script/engine.h"
#include "script/statement_scan.h"
#include "script/text_scan.h"

namespace nirq::check {
namespace {

constexpr int kMaxBlockDepth = 200;  // deeper blocks are not checked (the run allows 1000 levels)

// `from` may lie beyond the end. A missing character gives text.size() rather than npos, so
// callers can cut with the result directly and compare it with the size to see that nothing was
// found.
std::size_t findOrEnd(std::string_view text, char c, std::size_t from) {
    const std::size_t found = from < text.size() ? text.find(c, from) : std::string_view::npos;
    return found == std::string_view::npos ? text.size() : found;
}

// Also usable from the ";" itself, which is neither letter nor digit and is stepped over. Gives
// block.size() when no further statement begins.
std::size_t nextStatementStart(std::string_view block, std::size_t from) {
    while (from < block.size() && !isAsciiLetterOrDigit(block[from])) {
        ++from;
    }
    return from;
}

bool isBlank(char c) {
    // Without the cast, characters beyond ASCII would be negative where char is signed and would
    // count as blanks.
    return static_cast<unsigned char>(c) <= 32;
}

std::string firstWord(std::string_view text) {
    std::size_t end = 0;
    while (end < text.size() && isNameCharacter(text[end])) {
        ++end;
    }
    return std::string(text.substr(0, end));
}

// Where a statement text runs over a line break into what looks like the next statement: a
// line that ends with a complete operand, followed by a line that begins with a name or a
// string, outside parentheses. The offset of the line's last character, or npos.
std::size_t missingSemicolon(std::string_view text) {
    // Any quote character flips the state here, as in quotedAt, whereas the intended... functions
    // below look for the same quote character that opened the string.
    bool quoted = false;
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (isQuote(c)) {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == '(' || c == '[') {
            ++depth;
        } else if (c == ')' || c == ']') {
            --depth;
        } else if ((c == '\n' || c == '\r') && depth <= 0) {
            // Traced with "a = b\nc = 2": the break is at 5, `before` is "a = b", the next line
            // begins with "c", and the result is 4, the offset of "b".
            const std::string_view before = trimText(text.substr(0, i));
            std::size_t next = i;
            while (next < text.size() && isBlank(text[next])) {
                ++next;
            }
            // Blank lines before the statement, or blanks after its last line, have no operand on
            // one side and so prove nothing.
            if (before.empty() || next == text.size()) {
                continue;
            }
            const char last = before.back();
            const char first = text[next];
            // An operator, a comma or an opening bracket at the line's end means that the
            // expression goes on, so "a = b +\nc" is not reported. ")" and "]" are not in the list
            // because they complete an operand: "f(x)\ng(y)" is reported. A next line that begins
            // with an operator is taken as a continuation too.
            const bool lineEndsOperand =
                std::string_view("+-*/|&<>=!,([{").find(last) == std::string_view::npos;
            const bool lineBeginsOperand = isNameCharacter(first) || isQuote(first);
            if (lineEndsOperand && lineBeginsOperand) {
                return static_cast<std::size_t>(before.data() - text.data()) + before.size() - 1;
            }
        }
    }
    return std::string_view::npos;
}

// The variable that `type name;` declares, as the scan reads it; `nameText` receives the name
// as it stands.
Variable declaredVariable(std::string_view text, std::size_t f, std::string_view keyword,
                          std::string_view& nameText) {
    const DeclarationText declared = parseDeclaration(text, f, keyword);
    // declaration() computes offsets from this view's address, so it has to stay a view into the
    // block and must not be replaced by a copy.
    nameText = declared.nameText;
    StaticType type = StaticType::of(declared.typeCode, declared.elementType);
    type.structName = declared.structName;
    return Variable{std::string(declared.name), type};
}

}  // namespace

// Counts quote characters before `at` by parity, the character at `at` itself excluded. For `x =
// "a` and its full length 6 the one quote leaves the state open, so the result is true.
bool quotedAt(std::string_view text, std::size_t at) {
    bool quoted = false;
    for (std::size_t i = 0; i < at && i < text.size(); ++i) {
        quoted = quoted != isQuote(text[i]);
    }
    return quoted;
}

// `open` must be the position of an openChar, so that the depth is 1 before the first closing one
// is met. Strings are jumped over whole: in `("a)b")` the ")" at 3 does not count and the result
// is 6. text.size() means never closed, also when a string on the way has no end; callers test for
// exactly that value.
std::size_t intendedClosing(std::string_view text, std::size_t open, char openChar, char closeChar) {
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        if (isQuote(c)) {
            const std::size_t close = text.find(c, i + 1);
            if (close == std::string_view::npos) {
                return text.size();
            }
            i = close;
        } else if (c == openChar) {
            ++depth;
        } else if (c == closeChar && --depth == 0) {
            return i;
        }
    }
    return text.size();
}

// Gives the position just after the statement, not that of its last character. A ";" in a string
// or in parentheses does not end it: "x(1;2); y" gives 7. A brace block ends the statement without
// a ";", unless an else follows, whose block then belongs to it. Without any end the rest of the
// block is the statement.
std::size_t intendedStatementEnd(std::string_view block, std::size_t from) {
    int depth = 0;
    for (std::size_t i = from; i < block.size(); ++i) {
        const char c = block[i];
        if (isQuote(c)) {
            const std::size_t close = block.find(c, i + 1);
            if (close == std::string_view::npos) {
                return block.size();
            }
            i = close;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
        } else if (c == ';' && depth <= 0) {
            return i + 1;
        } else if (c == '{' && depth <= 0) {
            i = intendedClosing(block, i, '{', '}');
            if (i >= block.size()) {
                return block.size();
            }
            std::size_t next = i + 1;
            while (next < block.size() && isBlank(block[next])) {
                ++next;
            }
            // The character after "else" decides whether it is the whole word: in "} elsewhere =
            // 1;" the statement ends at the brace and a new one begins.
            if (block.substr(next, 4) != "else" ||
                (next + 4 < block.size() && isNameCharacter(block[next + 4]))) {
                return std::min(i + 1, block.size());
            }
            // This is the last letter of "else"; the loop's own step moves past it, and the scan
            // then looks for the else block as it did for the first one.
            i = next + 3;
        }
    }
    return block.size();
}

BodyChecker::BodyChecker(const ScriptEngine& engine, const Source& source, const Program& program,
                         const TroubledLiterals& troubled, Findings& findings, const Function& function)
    : engine_(engine),
      source_(source),
      program_(program),
      troubled_(troubled),
      findings_(findings),
      function_(function) {
    // Parameters come first among the locals, so a declaration in the body that repeats a
    // parameter's name is found as a second declaration.
    for (const tParameter& parameter : function.parameters) {
        Variable variable{parameter.name.substr(0, kNameLength),
                          StaticType::of(parameter.typeCode, parameter.elementType)};
        // An untyped parameter is reported with the header; its uses are not judged again.
        variable.type.known = parameter.typeCode != ScriptType::Null;
        locals_.push_back(std::move(variable));
    }
}

void BodyChecker::run() {
    if (startsWith(function_.body, "SYSTEM.")) {
        return;  // handed to the host as it stands
    }
    // Depth 0 is the function's own body. returnStatement relies on it: any greater depth means a
    // return inside an if, else or while block.
    block(Block{function_.body, 0, false});
}

// The statements of one block as the interpreter's scan finds them.
class BodyChecker::BlockWalk final : public StatementVisitor {
public:
    // Both are kept as references, so checker and block must outlive the walk. block() ensures
    // this by using the walk only within its own call.
    BlockWalk(BodyChecker& checker, const Block& block) : checker_(checker), block_(block) {}

    bool isAssignmentTarget(std::string_view target) override {
        return checker_.variableNamedBy(target) != nullptr;
    }
    void unknownVariable(std::string_view buffer, const char* start) override {
        // The buffer's address identifies the statement, so a target that the scan asks about
        // again is reported once. statement() and finish() compare with the same address to leave
        // that statement alone.
        if (buffer.data() != reportedTarget_) {
            reportedTarget_ = buffer.data();
            // The missing ";" is tried first because it explains the unknown name: for "foo()\nx =
            // 1;" the text before the "=" is "foo()\nx", which no variable is called, and the real
            // cause is the line end after "foo()".
            if (!checker_.reportMissingSemicolon(block_, buffer)) {
                checker_.unknownTarget(buffer, start);
            }
        }
    }
    std::size_t statement(std::string_view, const ScannedStatement& statement) override {
        // A statement whose target was unknown is evaluated as a comparison; its cause is reported.
        const bool reported = statement.buffer.data() == reportedTarget_;
        rest_ = reported ? statement.f : checker_.statement(block_, statement);
        // resumeAt_ is set by reportMissingSemicolon, either in unknownVariable or during the call
        // above, and takes precedence over the position just computed. The maximum with start + 1
        // guarantees that the scan moves forward.
        if (checker_.resumeAt_ != std::string_view::npos) {
            // After a missing ";" the walk goes on where the author's next statement begins.
            rest_ = std::max(checker_.resumeAt_, statement.start + 1);
            // Cleared at once, since the position holds for this one statement; left in place it
            // would redirect the next one.
            checker_.resumeAt_ = std::string_view::npos;
        }
        return rest_;
    }

    // What follows the last statement: a statement without its ";", which never runs.
    void finish() const {
        // rest_ can lie one past the block, as returnStatement gives end + 1 even when no ";" was
        // found; substr would throw without the clamp.
        const std::string_view rest = trimText(block_.text.substr(std::min(rest_, block_.text.size())));
        if (!rest.empty() && rest != ";" && rest.data() != reportedTarget_ &&
            !checker_.holdsTroubledLiteral(rest)) {
            checker_.findings_.error(
                rest, "Am Ende von " + quoted(rest) +
                          " fehlt das ;: eine Anweisung ohne ; am Ende des Blocks wird nie ausgef\u00fchrt.");
        }
    }

private:
    BodyChecker& checker_;
    const Block& block_;
    const char* reportedTarget_ = nullptr;
    std::size_t rest_ = 0;
};

void BodyChecker::block(const Block& b) {
    // Nesting is real recursion: block() starts a scan, the walk hands each statement to
    // BodyChecker::statement, and ifStatement or whileStatement come back here through braceBlock
    // with depth + 1. The limit bounds that recursion, and tooDeep_ keeps the warning to one for
    // this checker.
    if (b.depth > kMaxBlockDepth) {
        if (!tooDeep_) {
            findings_.warning(b.text,
                              "Die Bl\u00f6cke sind zu tief verschachtelt; die Pr\u00fcfung geht hier nicht "
                              "weiter hinein.");
            tooDeep_ = true;
        }
        return;
    }
    BlockWalk walk(*this, b);
    engine_.scanStatements(b.text, 0, walk);
    // Must follow the scan, because it looks at the text after the last position that the walk
    // returned.
    walk.finish();
}

// `start` is where the statement begins: its target, or the "=" when nothing stands before it.
void BodyChecker::unknownTarget(std::string_view buffer, const char* start) {
    const std::string_view target = trimText(buffer);
    // Only the part before "[" is compared with known names, so "lsit[3]" is looked up as "lsit".
    const std::string hint = nearestName(textBefore(target, '['), variableNames());
    // With nothing before the "=" there is no target text to point at, so one character at `start`
    // gives the finding its place. A plain name is treated as a misspelt variable, with a hint if
    // there is one; anything else, such as "a + b", as an expression that cannot be assigned to.
    findings_.error(target.empty() ? std::string_view(start, 1) : target,
                    isPlainName(textBefore(target, '['))
                        ? "Unbekannte Variable " + quoted(target) +
                              ": die Zuweisung geschieht nicht (Meldung \u201EUnbekannte Variable\u201C)" +
                              (hint.empty() ? "." : "; gemeint: " + quoted(hint) + "?")
                        : "Vor dem = steht " + (target.empty() ? std::string() : quoted(target) + ", ") +
                              "keine Variable: die Anweisung wird mit der Meldung \u201EUnbekannte "
                              "Variable\u201C als Vergleich ausgewertet.");
}

// One statement as the scan recognised it; returns where the scan goes on.
std::size_t BodyChecker::statement(const Block& b, const ScannedStatement& scanned) {
    const std::string_view text = b.text;
    const std::size_t start = scanned.start;
    const std::size_t f = scanned.f;
    // For statements that begin with a keyword the trap is tested before anything else. If it
    // springs, the text is not what the scan takes it for, so it is not judged further and the
    // walk goes on after the statement as written.
    switch (scanned.kind) {
        case StatementKind::Assignment:
            return assignment(b, start, f, scanned.buffer);
        case StatementKind::Return:
            return keywordTrap(b, start, f, "return", "return-Anweisung") ? intendedStatementEnd(text, start)
                                                                          : returnStatement(b, start, f);
        case StatementKind::If:
            return keywordTrap(b, start, f, "if", "if-Anweisung") ? intendedStatementEnd(text, start)
                                                                  : ifStatement(b, f);
        case StatementKind::While:
            return keywordTrap(b, start, f, "while", "while-Schleife") ? intendedStatementEnd(text, start)
                                                                       : whileStatement(b, f);
        case StatementKind::Declaration: {
            // Trimmed for the comparison and the message only; declaration() needs scanned.keyword
            // unchanged because it is parsed with it.
            const std::string_view keyword = trimText(scanned.keyword);
            if (!keywordTrap(b, start, f, keyword, "Deklaration")) {
                return declaration(b, f, scanned.keyword);
            }
            // The scan declares what it reads as the name; later statements see it.
            std::string_view nameText;
            Variable declared = declaredVariable(text, f, scanned.keyword, nameText);
            declared.name = declared.name.substr(0, kNameLength);
            locals_.push_back(std::move(declared));
            return intendedStatementEnd(text, start);
        }
        case StatementKind::Expression: {
            // A ";" found in the buffer is counted from the buffer's start, and scanned.boundary
            // turns that into an offset in the block. Without one in the buffer the statement ends
            // at f.
            const std::size_t inBuffer = scanned.buffer.find(';');
            const std::size_t semicolon =
                inBuffer == std::string_view::npos ? f : scanned.boundary + inBuffer;
            // The order matters: statementEnd has to accept the boundaries before the expression
            // is judged, or a statement cut in a string would also yield findings about its
            // halves.
            if (!statementEnd(b, start, semicolon) || !expressionStatement(scanned.buffer)) {
                return intendedStatementEnd(text, start);
            }
            return f;
        }
    }
    return f;
}

// A name at the start of a statement that begins with a keyword (or a struct type's name) makes
// the statement that keyword's statement. True when that happened and was reported.
bool BodyChecker::keywordTrap(const Block& b, std::size_t statement, std::size_t f, std::string_view keyword,
                              std::string_view reading) {
    // f is the place just after the keyword. In "iffy = 1;" a "f" stands there, so the word goes
    // on and the if reading is wrong; in "if (a)" it is a blank or "(", and the statement is what
    // it seems.
    if (f >= b.text.size() || !isNameCharacter(b.text[f])) {
        return false;
    }
    const std::string word = firstWord(b.text.substr(statement));
    // Whatever is not one of the built-in words must be the name of a struct type; this changes
    // only the wording.
    const bool isStruct = keyword != "int" && keyword != "string" && keyword != "float" &&
                          keyword != "bool" && keyword != "if" && keyword != "while" && keyword != "return";
    findings_.error(b.text.substr(statement),
                    quoted(word) + " beginnt mit " + (isStruct ? "dem Strukturtyp " : "") + quoted(keyword) +
                        " und wird deshalb als " + std::string(reading) +
                        " gelesen: ein Name am Anfang einer Anweisung darf nicht mit if, while, return, int, "
                        "string, float, bool oder dem Namen eines Strukturtyps beginnen.");
    return true;
}

// The ";" that ends a statement begun at `statement` lies at `semicolon`: whether the statement
// is what its author wrote, or (reported) cut inside a string or run over a missing ";".
bool BodyChecker::statementEnd(const Block& b, std::size_t statement, std::size_t semicolon) {
    // The text stops before the ";". For `s = "a;b";` the first ";" leaves `s = "a`, with its
    // string still open, and that is what the quote test below recognises. On false, callers go on
    // at intendedStatementEnd, which steps over the whole string.
    const std::string_view text = b.text.substr(statement, std::min(semicolon, b.text.size()) - statement);
    if (holdsTroubledLiteral(text)) {
        return false;  // reported with the literal
    }
    // An open string at the end of the block is not this case, as no ";" has cut it.
    if (semicolon < b.text.size() && quotedAt(text, text.size())) {
        findings_.error(b.text.substr(semicolon),
                        "Dieses ; in einer Zeichenkette beendet die Anweisung: eine Zeichenkette in einer "
                        "Anweisung kann kein ; enthalten.");
        return false;
    }
    // This sets resumeAt_ as well, so after a missing ";" the position that the caller returns is
    // overridden by the walk.
    return !reportMissingSemicolon(b, text);
}

// Reports a ";" missing at the end of a line of `text` (a statement as the scan reads it, a
// view into the block): the author's next statement begins on the next line, and the walk goes
// on there, so that the statements the missing ";" swallowed are checked as written.
bool BodyChecker::reportMissingSemicolon(const Block& b, std::string_view text) {
    const std::size_t lineEnd = missingSemicolon(text);
    if (lineEnd == std::string_view::npos) {
        return false;
    }
    // Points just behind the last character of the line. Taking the origin of that character and
    // adding 1 keeps the place there even when a comment follows it, which the cleaned text no
    // longer has.
    findings_.atSource(source_.origin(source_.offsetOf(text.substr(lineEnd))) + 1, FindingSeverity::Error,
                       "Hier fehlt wohl ein ;: die Anweisung l\u00e4uft \u00fcber das Zeilenende in die "
                       "n\u00e4chste Zeile weiter, die wie eine eigene Anweisung aussieht.");
    // Converts from an offset in `text` to one in the block, which is why `text` must view into
    // b.text. For the block "a = b\nc = 2;" lineEnd is 4, `next` is 5 and resumeAt_ becomes 6, the
    // "c".
    const std::size_t next = static_cast<std::size_t>(text.data() - b.text.data()) + lineEnd + 1;
    // npos is larger than any size, so with nothing but blanks left the minimum is the block's
    // end.
    resumeAt_ = std::min(b.text.find_first_not_of(" \t\r\n", next), b.text.size());
    return true;
}

std::size_t BodyChecker::returnStatement(const Block& b, std::size_t statement, std::size_t f) {
    const std::size_t end = findOrEnd(b.text, ';', f);
    if (!statementEnd(b, statement, end)) {
        return intendedStatementEnd(b.text, statement);
    }
    // 6 is the length of "return", so that the finding covers the keyword alone.
    const std::string_view keyword = b.text.substr(statement, 6);
    if (b.depth > 0) {
        findings_.error(keyword,
                        "return in einem if-, else- oder while-Block setzt nicht den Wert der Funktion und "
                        "beendet sie nicht.");
    } else if (!returnSeen_ && end + 1 < b.text.size() && !trimText(b.text.substr(end + 1)).empty()) {
        returnSeen_ = true;
        findings_.warning(
            keyword,
            "return beendet die Funktion nicht: die Anweisungen danach laufen trotzdem, und ihr "
            "Wert ist der des letzten return.");
    }
    expression(b.text.substr(f, end - f), ScriptType::Null, true);
    return end + 1;
}

// The condition of `if` or `while` after `f`: between the first "(" and its partner, counted
// over every character; it is judged when the scan finds the partner the author placed.
// Returns that partner's position.
std::size_t BodyChecker::condition(const Block& b, std::size_t f, std::string_view keyword) {
    const std::string_view text = b.text;
    const std::size_t open = findOrEnd(text, '(', f);
    if (open == text.size()) {
        // f lies right after the keyword, so going back by its length places the finding on the
        // keyword itself.
        findings_.error(text.substr(f - keyword.size()),
                        "Nach " + std::string(keyword) + " fehlt die Bedingung in ( ).");
        return text.size();
    }
    const std::string_view between = trimText(text.substr(f, open - f));
    if (!between.empty()) {
        findings_.error(
            between, quoted(between) + " zwischen " + std::string(keyword) + " und ( wird \u00fcbergangen.");
    }
    // `close` is where the run finds the partner, `intended` where the author placed it. From the
    // "(" on, `(s == ")")` gives 7 for the first, the bracket in the string, and 9 for the second.
    // If they differ, the run sees another condition than the one written, so the expression is
    // not judged.
    const std::size_t close = findClosing(text, open, '(', ')');
    const std::size_t intended = intendedClosing(text, open, '(', ')');
    if (close == intended && close < text.size()) {
        const std::string_view inner = text.substr(open + 1, close - open - 1);
        const StaticType value = expression(inner);
        // A value of unknown type, such as the result of a script function, is given the benefit
        // of the doubt.
        if (value.known && value.code != ScriptType::Bool) {
            findings_.error(inner, "Die Bedingung ist " + typeWord(value) +
                                       ", nicht bool: sie gilt als nicht erf\u00fcllt" +
                                       (keyword == "while" ? ", und die Schleife l\u00e4uft nie." : "."));
        }
    } else if (intended == text.size()) {
        findings_.error(text.substr(open), "Die ( der Bedingung wird nie geschlossen.");
    } else {
        findings_.error(text.substr(open),
                        "Klammern in Zeichenketten z\u00e4hlen mit, wenn das Ende einer Bedingung gesucht "
                        "wird: die Bedingung endet an einer anderen ) als gemeint.");
    }
    // Not `close`: the following block is then looked for where the author wrote it, and one
    // misplaced bracket does not lead to further findings.
    return intended;
}

// The block in braces after `from`; returns the position of its "}".
std::size_t BodyChecker::braceBlock(const Block& b, std::size_t from, std::string_view keyword, bool inLoop) {
    const std::string_view text = b.text;
    // `from` can be text.size() + 1, because condition() returns the size on failure and its
    // callers add 1. That is why it is clamped wherever it is used to cut.
    const std::size_t brace = findOrEnd(text, '{', from);
    const std::string_view between =
        trimText(text.substr(std::min(from, text.size()), brace - std::min(from, text.size())));
    // The run looks for the next "{" and ignores what comes before it. In "else if (x) {" that is
    // "if (x)", which therefore gets its own explanation.
    if (!between.empty()) {
        findings_.error(between,
                        keyword == "else" && startsWith(between, "if")
                            ? std::string("else if gibt es nicht: die Bedingung nach else wird "
                                          "\u00fcbergangen, und der Block l\u00e4uft immer, wenn die erste "
                                          "Bedingung nicht erf\u00fcllt ist. Schreiben Sie ein if in den "
                                          "else-Block.")
                            : "Nach " + std::string(keyword) + " muss ein Block in { } folgen: " +
                                  quoted(between) + " wird bis zur n\u00e4chsten { \u00fcbergangen.");
    }
    if (brace == text.size()) {
        if (between.empty()) {
            findings_.error(text.substr(std::min(from, text.size())),
                            "Nach " + std::string(keyword) + " fehlt der Block in { }.");
        }
        return text.size();
    }
    // The same comparison as in condition(), but here the inside is checked in either case, using
    // the boundaries that were meant.
    const std::size_t close = findClosing(text, brace, '{', '}');
    const std::size_t intended = intendedClosing(text, brace, '{', '}');
    if (intended == text.size()) {
        findings_.error(text.substr(brace), "Diese { wird nie geschlossen (fehlt eine }?).");
    } else if (close != intended) {
        findings_.error(text.substr(brace),
                        "Geschweifte Klammern in Zeichenketten z\u00e4hlen mit: dieser Block endet an einer "
                        "anderen } als gemeint.");
    }
    // When the brace is never closed, `intended` is the text's size, and all that remains is
    // checked as the block.
    block(Block{trimText(text.substr(brace + 1, intended - brace - 1)), b.depth + 1, inLoop});
    return intended;
}

std::size_t BodyChecker::ifStatement(const Block& b, std::size_t f) {
    const std::string_view text = b.text;
    const std::size_t close = condition(b, f, "if");
    // An if inherits inLoop, so a declaration in an if block within a loop still gets the loop
    // warnings.
    std::size_t last = braceBlock(b, close + 1, "if", b.inLoop);

    std::size_t g = last + 1;
    // Deliberately narrower than isBlank: these three characters are what the run skips before an
    // else. A tab stops the search, and the branch below deals with that.
    while (g < text.size() && (text[g] == ' ' || text[g] == '\r' || text[g] == '\n')) {
        ++g;
    }
    if (g < text.size() && text.substr(g, 4) == "else") {
        // "elsewhere = 1;" directly after the block is taken as an else by its first four letters.
        // It is reported and then followed as the else that the run sees.
        if (g + 4 < text.size() && isNameCharacter(text[g + 4])) {
            findings_.error(text.substr(g), quoted(firstWord(text.substr(g))) +
                                                " direkt nach dem Block von if beginnt mit else und wird als "
                                                "else gelesen.");
        }
        last = braceBlock(b, g + 4, "else", b.inLoop);
    } else {
        // Goes on over the blanks that the run does not skip. Here "else" must be a whole word,
        // because a name such as "elsewhere" after a tab is an ordinary statement.
        std::size_t h = g;
        while (h < text.size() && isBlank(text[h])) {
            ++h;
        }
        if (h < text.size() && text.substr(h, 4) == "else" &&
            (h + 4 == text.size() || !isNameCharacter(text[h + 4]))) {
            findings_.error(text.substr(h, 4),
                            "Vor diesem else steht ein Tabulator: nach dem Block von if "
                            "werden nur Leerzeichen und Zeilenumbr\u00fcche \u00fcbersprungen, "
                            "und so geh\u00f6rt das else nicht zum if.");
            // The block is checked as the else block that was meant, so its statements are not
            // lost to the check.
            last = braceBlock(b, h + 4, "else", b.inLoop);
        }
    }
    // `last` is the text's size when a brace or a block was missing, and adding 1 would pass the
    // end.
    return std::min(last + 1, text.size());
}

std::size_t BodyChecker::whileStatement(const Block& b, std::size_t f) {
    const std::size_t close = condition(b, f, "while");
    // Passing true is what makes declarations anywhere inside, nested ifs included, be judged as
    // repeated on each pass.
    const std::size_t last = braceBlock(b, close + 1, "while", true);
    return std::min(last + 1, b.text.size());
}

std::size_t BodyChecker::declaration(const Block& b, std::size_t f, std::string_view keyword) {
    const std::string_view text = b.text;
    std::string_view nameText;
    Variable declared = declaredVariable(text, f, keyword, nameText);
    // Only an empty "[]" belongs to an array declaration: "a[]" gives the name "a", while "a[5]"
    // stays whole, fails isPlainName and gets the message about sizes.
    const std::string_view name = contains(nameText, "[]") ? textBefore(nameText, '[') : nameText;
    const StaticType& type = declared.type;
    const std::size_t nameStart = std::min(f + 1, text.size());
    // nameText views into the block, so its address gives the offset where the name ends. What
    // stands between there and the ";" is `rest`, which the minimum keeps empty if the name
    // reaches past the ";".
    const std::size_t nameEnd = static_cast<std::size_t>(nameText.data() - text.data()) + nameText.size();
    const std::size_t semicolon = findOrEnd(text, ';', nameStart);
    const std::string_view rest = trimText(text.substr(nameEnd, semicolon - std::min(nameEnd, semicolon)));
    const std::size_t statement = static_cast<std::size_t>(keyword.data() - text.data());

    if (!statementEnd(b, statement, semicolon)) {
        // The variable is entered even though its declaration was reported; otherwise every later
        // use would be called unknown as well.
        declared.name = declared.name.substr(0, kNameLength);
        locals_.push_back(std::move(declared));
        return intendedStatementEnd(text, statement);
    }
    // Set by a bad or overlong name and by a repeated declaration, to suppress the weaker findings
    // that follow. An ignored initial value does not set it, so such a declaration can still be
    // reported as a repeated one.
    bool reported = false;
    if (!isPlainName(name)) {
        reported = true;
        const std::string_view shown = nameText.empty() ? text.substr(statement) : nameText;
        // The first matching cause wins, in the order "=", ",", "[". An "=" arrives here when it
        // is part of the name as read; one that follows the name ends up in `rest` instead.
        findings_.error(
            shown, contains(nameText, "=") ? "Variablen bekommen bei der Deklaration keinen "
                                             "Anfangswert: " +
                                                 quoted(nameText) + " w\u00e4re ihr Name."
                   : contains(nameText, ",")
                       ? "Je Deklaration eine Variable: " + quoted(nameText) + " w\u00e4re ihr Name."
                   : contains(nameText, "[") ? "Arrays werden ohne Gr\u00f6\u00dfe deklariert (NAME[]): " +
                                                   quoted(nameText) + " w\u00e4re ihr Name."
                   : nameText.empty() ? "Der Deklaration fehlt der Name."
                                      : quoted(nameText) + " ist kein Variablenname.");
    } else if (name.size() > kNameLength) {
        // The variable is stored with its name cut to kNameLength, which the full name in later
        // uses does not equal.
        reported = true;
        findings_.error(name,
                        "Der Name " + quoted(name) +
                            " ist l\u00e4nger als 25 Zeichen: die Variable ist deklariert, wird aber nie "
                            "gefunden.");
    }
    if (!rest.empty() && !reported) {
        findings_.error(rest, startsWith(rest, "=")
                                  ? "Der Anfangswert wird \u00fcbergangen: die Variable beginnt mit " +
                                        std::string(zeroOf(type.code)) +
                                        ". Weisen Sie den Wert in einer eigenen "
                                        "Anweisung zu."
                                  : quoted(rest) + " nach dem Namen wird \u00fcbergangen.");
    }
    if (!reported) {
        // block() does not remove locals when it ends, so variables from earlier if or while
        // blocks count here, as do the parameters.
        for (const Variable& local : locals_) {
            if (local.name == name) {
                findings_.warning(name, b.inLoop ? "Die Variable " + quoted(name) +
                                                       " ist schon deklariert (auch in einem fr\u00fcheren "
                                                       "Schleifendurchlauf): sie beh\u00e4lt ihren Wert."
                                                 : "Die Variable " + quoted(name) +
                                                       " ist schon deklariert; diese zweite Deklaration "
                                                       "erreicht nichts.");
                reported = true;
                break;
            }
        }
    }
    if (!reported && b.inLoop) {
        findings_.warning(
            name, "Die Variable " + quoted(name) +
                      " wird in einer Schleife deklariert: im n\u00e4chsten Durchlauf beh\u00e4lt sie "
                      "ihren Wert, statt neu anzufangen.");
    }
    // Entered only after the search above, or the declaration would find itself.
    declared.name = declared.name.substr(0, kNameLength);
    locals_.push_back(std::move(declared));

    return nextStart(b, semicolon);
}

// `target = expression;` with `raw` holding the target.
std::size_t BodyChecker::assignment(const Block& b, std::size_t statement, std::size_t f,
                                    std::string_view raw) {
    const std::string_view text = b.text;
    const std::size_t semicolon = findOrEnd(text, ';', f);
    if (!statementEnd(b, statement, semicolon)) {
        return intendedStatementEnd(text, statement);
    }
    // f is the position of the "=", so the value begins one after it.
    const std::string_view expressionText = trimText(text.substr(f + 1, semicolon - f - 1));
    const std::string_view targetText = trimText(raw);
    const Variable* presetVariable = findVariable(textBefore(targetText, '['));
    // The type that the target suggests is passed on to the expression: for "NAME[]" the element
    // type, for "NAME[2]" the variable's own type, which is Array. An unknown variable suggests
    // nothing.
    const ScriptType preset = !presetVariable              ? ScriptType::Null
                              : contains(targetText, "[]") ? presetVariable->type.element
                                                           : presetVariable->type.code;
    // The value is typed first because target() compares it with what the variable can hold.
    const StaticType value = expression(expressionText, preset);
    target(targetText, value, expressionText);
    // nextStart then gives the end of the block, so finish() has nothing left and adds no second
    // finding.
    if (semicolon == text.size()) {
        findings_.warning(text.substr(text.size() - 1), "Am Ende der Zuweisung fehlt das ;.");
    }
    return nextStart(b, semicolon);
}

// After an assignment or a declaration the next statement begins at the next ASCII letter or
// digit after its ";"; anything else in between is skipped. When something is, the walk goes on
// where the statement that it began ends.
std::size_t BodyChecker::nextStart(const Block& b, std::size_t semicolon) {
    const std::size_t next = nextStatementStart(b.text, semicolon);
    // Blanks and extra ";" are skipped silently, other characters are lost code. In "a = 1; (b); c
    // = 2;" the ";" is at 5 and the next letter at 8, so the "(" at 7 is reported, and the walk
    // goes on at 11, after the ";" that ends "(b)".
    for (std::size_t i = semicolon + 1; i < next; ++i) {
        if (!isBlank(b.text[i]) && b.text[i] != ';') {
            findings_.error(b.text.substr(i),
                            "Nach einer Zuweisung oder Deklaration beginnt die n\u00e4chste "
                            "Anweisung erst beim n\u00e4chsten Buchstaben oder der n\u00e4chsten "
                            "Ziffer: " +
                                quoted(b.text.substr(i, next - i)) + " wird \u00fcbersprungen.");
            return intendedStatementEnd(b.text, i);
        }
    }
    return next;
}

// An expression statement; false when it is no statement of the language at all, and the walk
// goes on where its author meant it to end.
bool BodyChecker::expressionStatement(std::string_view raw) {
    std::string_view text = trimText(raw);
    // The buffer may still carry the statement's ";". Nothing left without it is an empty
    // statement, which is accepted.
    if (!text.empty() && text.back() == ';') {
        text.remove_suffix(1);
    }
    text = trimText(text);
    if (text.empty()) {
        return true;
    }
    const std::string word = firstWord(text);
    const bool wordAlone = word.size() == text.size() || !isNameCharacter(text[word.size()]);
    if (text.front() == '{') {
        findings_.error(text, "Ein Block { } ist keine Anweisung: er steht nur nach if, else und while.");
        return false;
    }
    // The whole first word is compared, so "format(1);" is not taken for "for". Returning false
    // sends the walk to intendedStatementEnd, which steps over the ";" inside the parentheses of a
    // for and over its brace block.
    if (wordAlone &&
        (word == "for" || word == "do" || word == "switch" || word == "break" || word == "continue" ||
         word == "else" || word == "void" || word == "var" || word == "struct" || word == "const")) {
        findings_.error(
            text, quoted(word) + (word == "for"    ? " gibt es nicht; schreiben Sie eine while-Schleife."
                                  : word == "else" ? " steht nicht direkt nach dem Block eines if."
                                  : word == "void" || word == "var" || word == "const" || word == "struct"
                                      ? " deklariert keine Variable: Variablen haben den Typ int, "
                                        "string, bool, float oder einen Strukturtyp."
                                      : " gibt es nicht in dieser Sprache."));
        return false;
    }
    const StaticType value = expression(text);
    // A "(" may belong to a call, which can have an effect, so only a text without one is called
    // useless. "a + 1;" is reported, "(a + 1);" is not.
    if (value.known && text.find('(') == std::string_view::npos) {
        findings_.warning(text, "Die Anweisung " + quoted(text) + " bewirkt nichts.");
    }
    return true;
}

// The target of an assignment, given the value's type.
void BodyChecker::target(std::string_view text, const StaticType& value, std::string_view expression) {
    // Takes the target apart from the outside in: "p.x" gives the name "p.x" and the variable "p",
    // "a[2]" gives "a" for both.
    const std::string_view name = trimText(textBefore(text, '['));
    const Variable* variable = findVariable(textBefore(name, '.'));
    // An unknown name has been reported during the scan, and an untyped parameter with its header.
    if (!variable || !variable->type.known) {
        return;
    }
    const std::string shownName = quoted(textBefore(name, '.'));
    // Shared by plain variables, struct members and targets whose index or member is ignored. A
    // value of unknown type passes silently. There is no widening between types: an int written to
    // a float is reported like a string written to an int.
    const auto mismatch = [&](ScriptType expected, const std::string& what) {
        if (!value.known || value.code == expected) {
            return;
        }
        findings_.error(
            expression.empty() ? text : expression,
            value.code == ScriptType::Null
                ? "Der Ausdruck ergibt keinen Wert (null): " + what + " wird " + zeroOf(expected) + "."
                : what + " ist " + typeWord(expected) + ", der Wert " + typeWord(value) +
                      ": es gibt keine Umwandlung, " + what + " wird " + zeroOf(expected) + ".");
    };

    if (contains(text, "[")) {
        const std::size_t open = text.find('[');
        const std::size_t close = text.find(']');
        // Without a "]" the index runs to the end of the target; a "]" before the "[" leaves it
        // empty.
        const std::string_view indexText = close == std::string_view::npos ? text.substr(open + 1)
                                           : close > open ? text.substr(open + 1, close - open - 1)
                                                          : std::string_view();
        bool zero = false;
        // An empty index also has no character other than digits, so "NAME[]" enters this branch
        // and is handled first.
        if (indexText.find_first_not_of("0123456789") == std::string_view::npos) {
            if (indexText.empty()) {
                findings_.error(text,
                                "Einem ganzen Array (NAME[]) kann nichts zugewiesen werden, nur seinen "
                                "Elementen; das Skript endet hier.");
                return;
            }
            zero = indexText.find_first_not_of('0') == std::string_view::npos;
            // The length is tested first so that stoll never sees more than ten digits, which fit
            // into 64 bits. 2147483647 passes, 2147483648 is reported.
            if (indexText.size() > 10 || std::stoll(std::string(indexText)) > INT32_MAX) {
                findings_.error(indexText,
                                "Die Zahl " + quoted(indexText) +
                                    " ist zu gro\u00df (h\u00f6chstens 2147483647); das Skript endet hier.");
            }
        } else {
            // `this->` is needed because the parameter `expression` hides the method of that name.
            const StaticType index = this->expression(indexText);
            if (index.known && index.code != ScriptType::Int) {
                findings_.error(indexText,
                                "Der Index ist " + typeWord(index) +
                                    ", nicht int: er z\u00e4hlt als 0, und das ist das ganze Array.");
            }
        }
        if (variable->type.code != ScriptType::Array) {
            findings_.warning(text, shownName + " ist kein Array; der Index wird \u00fcbergangen.");
            // As the index is ignored, the value goes to the variable itself and has to match its
            // type.
            mismatch(variable->type.code, shownName);
        } else if (zero) {
            findings_.error(text,
                            "Arrays z\u00e4hlen ab 1: Element 0 ist das ganze Array, und ein einzelner Wert "
                            "wird dort nicht gespeichert.");
        } else if (value.is(ScriptType::Null)) {
            findings_.error(expression, "Der Ausdruck ergibt keinen Wert (null): das Element wird leer.");
        }
        return;
    }
    if (contains(name, ".")) {
        // Splits at the first ".", so for "p.a.b" the member looked up is "a.b".
        const std::string_view member = trimText(name.substr(name.find('.') + 1));
        if (variable->type.code != ScriptType::Struct) {
            findings_.warning(
                text, shownName + " ist keine Struktur; " + quoted(member) + " wird \u00fcbergangen.");
            mismatch(variable->type.code, shownName);
            return;
        }
        bool declared = false;
        const ScriptType memberType = program_.memberType(variable->type.structName, member, declared);
        // `declared` is tested, not the type, since Null is also what memberType gives for an
        // undeclared member. Comparing types would make no sense then, so the check ends here.
        if (!declared) {
            findings_.error(text, "Der Strukturtyp " + quoted(variable->type.structName) +
                                      " hat kein Element " + quoted(member) +
                                      ": es wird geschrieben, liest sich aber als null.");
            return;
        }
        mismatch(memberType, quoted(name));
        return;
    }
    // Reached by a bare name. A struct refuses any value, even one of unknown type; an array
    // refuses a known value that is no array; the other types are compared directly.
    switch (variable->type.code) {
        case ScriptType::Struct:
            findings_.error(text, "Einer Struktur kann nur elementweise zugewiesen werden (" + utf8(name) +
                                      ".element = ...).");
            return;
        case ScriptType::Array:
            if (value.known && value.code != ScriptType::Array) {
                findings_.error(expression.empty() ? text : expression,
                                shownName +
                                    " ist ein Array: ein einzelner Wert wird nicht gespeichert "
                                    "(Elemente mit NAME[i] = ...).");
            }
            return;
        default:
            mismatch(variable->type.code, shownName);
    }
}

}  // namespace nirq::check
