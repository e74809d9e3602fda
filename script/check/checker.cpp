/*
 * Runs a script check as a chain of steps and turns its findings into lines of text and a pass or
 * fail answer. CheckScript cleans the source once, lets the literal check and the program loader
 * report into one shared Findings object, then loads the same text into a silent interpreter. The
 * walk through the bodies comes last because it needs the marked literals, the program table and
 * an engine that has already loaded the script. The spelling helpers serve the hints that the walk
 * adds to unknown names.
 */
#include "script/check/checker.h"

#include <algorithm>
#include <cctype>

#include "script/check/checker_body.h"
#include "script/check/checker_program.h"
#include "script/check/checker_source.h"
#include "script/engine.h"
#include "script/interpreter.h"

namespace nirq {
namespace check {

// Loading shows its own complaints in boxes; the checker reports them as findings instead.
class NoMessages final : public MessageSink {
public:
    // Every box is answered at once, so loading runs through with nobody there to click.
    MessageAnswer showMessage(std::string_view, std::string_view, MessageIcon, MessageButtons) override {
        return MessageAnswer::Ok;
    }
};

void checkBodies(const ScriptEngine& engine, const Source& source, const Program& program,
                 const TroubledLiterals& troubled, Findings& findings) {
    // Each body gets a BodyChecker of its own, so locals and flags never carry over from one
    // function to the next.
    for (const Function& function : program.functions) {
        if (!function.host && function.closed) {
            BodyChecker(engine, source, program, troubled, findings, function).run();
        }
    }
}

namespace {

std::string lowered(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        // The inner cast matters: tolower is undefined for negative values, which bytes above 127
        // become where char is signed.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return result;
}

// Edits (insertions, deletions, replacements, swaps of neighbours) from `a` to `b`.
std::size_t editDistance(const std::string& a, const std::string& b) {
    // d[i][j] is the distance between the first i characters of `a` and the first j of `b`; row
    // and column 0 stand for pure deletions and insertions.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) {
        d[i][0] = i;
    }
    for (std::size_t j = 0; j <= b.size(); ++j) {
        d[0][j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // Swapped neighbours cost one edit instead of two replacements: "pritn" is 1 away from
            // "print".
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

}  // namespace

std::string nearestName(std::string_view name, const std::vector<std::string_view>& candidates) {
    constexpr std::size_t kLongest = 64;  // beyond this a hint is no help, and the table grows
    if (name.empty() || name.size() > kLongest) {
        return {};
    }
    const std::string wanted = lowered(name);
    // Up to three characters only a difference in case earns a hint, up to six one edit, beyond
    // that two; looser limits would match short names with almost anything.
    const std::size_t allowed = name.size() <= 3 ? 0 : name.size() <= 6 ? 1 : 2;
    std::string best;
    std::size_t bestDistance = allowed + 1;
    for (const std::string_view candidate : candidates) {
        if (candidate == name || candidate.empty() || candidate.size() > kLongest) {
            continue;
        }
        const std::size_t distance = editDistance(wanted, lowered(candidate));
        // Strictly less, so the earliest of equally near candidates wins, and nothing beyond
        // `allowed` is returned.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = candidate;
        }
    }
    return best;
}

}  // namespace check

std::vector<Finding> CheckScript(std::string_view source, const CheckOptions& options) {
    const check::Source cleaned(source);
    check::Findings findings(cleaned);
    const check::TroubledLiterals troubled = check::checkLiterals(cleaned, findings);
    const check::Program program = check::loadProgram(cleaned, options, findings);
    // The interpreter's own statement scan finds the statements; loading runs nothing.
    check::NoMessages silent;
    TCInterpreter interpreter(silent);
    interpreter.LoadProgram(source);
    check::checkBodies(interpreter.engine(), cleaned, program, troubled, findings);
    return findings.sorted();
}

std::string FormatFinding(std::string_view fileName, const Finding& finding) {
    return std::string(fileName) + ":" + std::to_string(finding.line) + ":" + std::to_string(finding.column) +
           (finding.severity == FindingSeverity::Error ? ": error: " : ": warning: ") + finding.text;
}

// Without findings the answer is false, with `strict` too.
bool FailsCheck(const std::vector<Finding>& findings, bool strict) {
    return std::any_of(findings.begin(), findings.end(), [strict](const Finding& finding) {
        return strict || finding.severity == FindingSeverity::Error;
    });
}

}  // namespace nirq
