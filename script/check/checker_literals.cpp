// String literals as their author wrote them, from a quote to the next quote of the same kind,
// compared with how the scans read them: the scans toggle one quoted state at either quote
// character, so a quote of the other kind inside a literal ends the quoted text early. Also runs
// of blanks (cleaning makes them one).
#include "script/check/checker_program.h"
#include "script/text_scan.h"

namespace nirq::check {
namespace {

using Severity = FindingSeverity;

// Why the scans stumble over a character that they read outside quoted text; empty when they
// do not.
std::string whatTheScanMakesOf(std::string_view text, std::size_t i) {
    const char c = text[i];
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
        return "// beginnt dort einen Kommentar";
    }
    switch (c) {
        case ';':
            return "; beendet dort die Anweisung";
        case ',':
            return ", trennt dort Argumente";
        case '(':
        case ')':
        case '[':
        case ']':
        case '{':
        case '}':
            return std::string(1, c) + " z\u00e4hlt dort als Klammer";
        case '+':
        case '-':
        case '*':
        case '/':
        case '|':
        case '&':
        case '<':
        case '>':
        case '!':
        case '=':
            return std::string(1, c) + " ist dort ein Operator";
        default:
            return {};
    }
}

// Returns whether the scans read the literal otherwise than written.
bool checkLiteral(std::string_view text, std::size_t open, std::size_t close, Findings& findings) {
    const char quote = text[open];
    const char other = quote == '\'' ? '"' : '\'';
    const std::string_view content = text.substr(open + 1, close - open - 1);
    const auto at = [&](std::size_t i) { return open + 1 + i; };

    std::size_t others = 0;
    std::size_t firstOther = 0;
    std::string problem;
    std::size_t problemAt = 0;
    for (std::size_t i = 0; i < content.size(); ++i) {
        if (content[i] == other) {
            if (others++ == 0) {
                firstOther = i;
            }
        } else if (others % 2 == 1 && problem.empty()) {
            problem = whatTheScanMakesOf(content, i);
            problemAt = i;
        }
    }
    const std::string otherText(1, other);
    const bool troubled = others % 2 == 1 || !problem.empty();
    if (others % 2 == 1) {
        findings.atSource(
            at(firstOther), Severity::Error,
            "Das " + otherText +
                " in dieser Zeichenkette beendet f\u00fcr den Interpreter die "
                "Anf\u00fchrung: ' und \" schalten dieselbe Anf\u00fchrung um, und was folgt, liest er "
                "als Skripttext.");
    } else if (!problem.empty()) {
        findings.atSource(at(problemAt), Severity::Error,
                          "Zwischen den beiden " + otherText +
                              " in dieser Zeichenkette liest der Interpreter "
                              "Skripttext, denn ' und \" schalten dieselbe Anf\u00fchrung um: " +
                              problem + ".");
    }

    if (const std::size_t blanks = content.find("  "); blanks != std::string_view::npos) {
        findings.atSource(at(blanks), Severity::Warning,
                          "Mehrere Leerzeichen hintereinander werden zu einem, auch in Zeichenketten.");
    }
    if (content.find_first_of("\r\n") != std::string_view::npos) {
        findings.atSource(
            open, Severity::Warning,
            "Diese Zeichenkette reicht \u00fcber das Zeilenende; der Zeilenumbruch geh\u00f6rt zu "
            "ihr (fehlt ein schlie\u00dfendes " +
                std::string(1, quote) + "?).");
    }
    int braces = 0;
    for (const char c : content) {
        braces += c == '{' ? 1 : c == '}' ? -1 : 0;
    }
    if (braces != 0) {
        findings.atSource(
            at(content.find_first_of("{}")), Severity::Error,
            "Geschweifte Klammern z\u00e4hlen auch in Zeichenketten, wenn das Ende eines Rumpfs "
            "oder Blocks gesucht wird: diese Zeichenkette verschiebt es.");
    }
    return troubled;
}

// Whether the literal from `open` to `close` runs over a line end only because its closing quote
// is missing: then its closing quote is the opening one of a literal further down, and the rest
// of that line holds a quote without its partner. A text that is meant to span lines closes in
// a line whose rest pairs its quotes.
bool leavesItsLineOpen(std::string_view text, std::size_t open, std::size_t close) {
    if (text.substr(open, close - open).find_first_of("\r\n") == std::string_view::npos) {
        return false;
    }
    const std::size_t lineEnd = std::min(text.find_first_of("\r\n", close), text.size());
    for (std::size_t i = close + 1; i < lineEnd; ++i) {
        if (text[i] == '/' && i + 1 < lineEnd && text[i + 1] == '/') {
            return false;
        }
        if (isQuote(text[i])) {
            const std::size_t partner = text.find(text[i], i + 1);
            if (partner >= lineEnd) {
                return true;
            }
            i = partner;
        }
    }
    return false;
}

}  // namespace

TroubledLiterals checkLiterals(const Source& source, Findings& findings) {
    TroubledLiterals troubled;
    const std::string_view text = source.text();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            i = text.find_first_of("\r\n", i);
            if (i == std::string_view::npos) {
                return troubled;
            }
        } else if (isQuote(text[i])) {
            const std::size_t close = text.find(text[i], i + 1);
            if (close == std::string_view::npos) {
                findings.atSource(
                    i, Severity::Error,
                    "Diese Zeichenkette wird nie geschlossen: es fehlt ein " + std::string(1, text[i]) + ".");
                troubled.emplace_back(i, text.size());
                findings.silenceAfter(i);
                return troubled;
            }
            if (leavesItsLineOpen(text, i, close)) {
                findings.atSource(
                    i, Severity::Error,
                    "Diese Zeichenkette wird in ihrer Zeile nicht geschlossen: es fehlt wohl ein " +
                        std::string(1, text[i]) + ". Der Interpreter liest sie bis zum n\u00e4chsten " +
                        std::string(1, text[i]) + " in Zeile " + std::to_string(source.lineOf(close)) +
                        " weiter und alles danach verschoben; ab hier wird nicht weiter gepr\u00fcft.");
                troubled.emplace_back(i, text.size());
                findings.silenceAfter(i);
                return troubled;
            }
            if (checkLiteral(text, i, close, findings)) {
                troubled.emplace_back(i, close + 1);
            }
            i = close;
        }
    }
    return troubled;
}

}  // namespace nirq::check
