// Run-time error boxes, the errors that end a run, and the budgets that bound a run.
#include <sys/resource.h>

#include <algorithm>

#include "script/engine.h"
#include "script/expression_tree.h"
#include "script/run_guards.h"

namespace nirq {

namespace {

// The default nesting limit; deeper recursion in scripts is almost always a mistake.
constexpr int kDefaultNesting = 1000;

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NIRQ_ADDRESS_SANITIZER
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(NIRQ_ADDRESS_SANITIZER)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

// The stack one level of nesting may take at most, with room to spare: a call nested in the
// argument of a call is the largest (about 1.3 KiB optimised, 4.5 KiB unoptimised under
// AddressSanitizer). The limit is lowered where the thread's stack would not hold it.
constexpr std::size_t kStackPerLevel = kAddressSanitizer ? 6 << 10 : 2 << 10;

// A quarter of the stack stays for the frames below the outermost call.
int defaultNesting() {
    rlimit limit{};
    if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return kDefaultNesting;
    }
    const std::size_t levels = limit.rlim_cur / 4 * 3 / kStackPerLevel;
    return static_cast<int>(std::min<std::size_t>(levels, kDefaultNesting));
}

}  // namespace

void ScriptEngine::setLimits(const ScriptLimits& limits) {
    limits_ = limits;
    nestingLimit_ = limits.maxNesting > 0 ? limits.maxNesting : defaultNesting();
    planCheckpoint();
}

void ScriptEngine::setInterruptionCheck(std::function<void()> check) {
    interruptionCheck_ = std::move(check);
    planCheckpoint();
}

void ScriptEngine::planCheckpoint() {
    // Often enough that a stop request ends even a tight loop within milliseconds, rarely
    // enough that the check costs nothing measurable.
    constexpr uint64_t kInterruptionInterval = 4096;
    nextCheckpoint_ = UINT64_MAX;
    if (limits_.maxSteps != 0 && limits_.maxSteps != UINT64_MAX) {
        nextCheckpoint_ = limits_.maxSteps + 1;
    }
    if (interruptionCheck_) {
        nextCheckpoint_ = std::min(nextCheckpoint_, steps_ + kInterruptionInterval);
    }
}

void ScriptEngine::stepCheckpoint() {
    if (limits_.maxSteps != 0 && steps_ > limits_.maxSteps) {
        endRun("Das Skript hat die Grenze von " + std::to_string(limits_.maxSteps) + " Schritten erreicht");
    }
    planCheckpoint();
    if (interruptionCheck_) {
        interruptionCheck_();
    }
}

void ScriptEngine::showRuntimeError(const std::string& text) {
    messages_.showMessage(text, "Fehler in Funktion " + std::string(currentFunction_), MessageIcon::Error,
                          MessageButtons::Ok);
}

void ScriptEngine::showLoadError(const std::string& text) {
    messages_.showMessage(text, "Fehler", MessageIcon::Error, MessageButtons::Ok);
}

void ScriptEngine::endRun(std::string_view what) const {
    std::string message(what);
    if (!currentFunction_.empty()) {
        message += " (in Funktion \"" + std::string(currentFunction_) + "\")";
    }
    message += '.';
    throw ScriptError(std::move(message));
}

void ScriptEngine::DepthGuard::limitReached(bool tooManyCalls) const {
    if (tooManyCalls) {
        interpreter_.endRun("Zu viele verschachtelte Funktionsaufrufe (mehr als " +
                            std::to_string(interpreter_.limits_.maxCallDepth) +
                            "); endet eine Rekursion nie?");
    }
    interpreter_.nestingLimitReached();
}

void ScriptEngine::checkEvaluationDepth(const CompiledExpression& compiled) const {
    if (nesting_ + compiled.depth > nestingLimit_) {
        nestingLimitReached();
    }
}

void ScriptEngine::nestingLimitReached() const {
    endRun(
        "Zu tief verschachtelte Aufrufe, Bl\xF6"
        "cke oder Ausdr\xFC"
        "cke");
}

}  // namespace nirq
