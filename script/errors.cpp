// Run-time error boxes, the errors that end a run, and the budgets that bound a run.
#include <sys/resource.h>

#include <algorithm>

#include "script/engine.h"
#include "script/run_guards.h"

namespace nirq {

namespace {

constexpr std::size_t kMaxStackBudget = std::size_t{4} << 20;

std::size_t defaultStackBudget() {
    rlimit limit{};
    if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return kMaxStackBudget;
    }
    return std::min<std::size_t>(limit.rlim_cur / 2, kMaxStackBudget);
}

}  // namespace

void ScriptEngine::setLimits(const ScriptLimits& limits) {
    limits_ = limits;
    stackBudget_ = limits.maxStackBytes != 0 ? limits.maxStackBytes : defaultStackBudget();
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

void ScriptEngine::stepLimitReached() const {
    endRun("Das Skript hat die Grenze von " + std::to_string(limits_.maxSteps) + " Schritten erreicht");
}

void ScriptEngine::DepthGuard::limitReached(bool tooManyCalls) const {
    if (tooManyCalls) {
        interpreter_.endRun("Zu viele verschachtelte Funktionsaufrufe (mehr als " +
                            std::to_string(interpreter_.limits_.maxCallDepth) +
                            "); endet eine Rekursion nie?");
    }
    interpreter_.endRun(
        "Zu tief verschachtelte Aufrufe, Bl\xF6"
        "cke oder Ausdr\xFC"
        "cke");
}

}  // namespace nirq
