#pragma once
// Scope guards of the interpreter's recursion: nesting depth and the expression node arena.
// Both restore their state when an error unwinds the run.

#include "script/engine.h"

namespace nirq {

class ScriptEngine::DepthGuard {
public:
    enum class Kind { Call, Nesting };

    // Checks the limits before it counts, so that a guard that throws leaves nothing to undo.
    DepthGuard(ScriptEngine& interpreter, Kind kind) : interpreter_(interpreter), kind_(kind) {
        const bool tooManyCalls =
            kind_ == Kind::Call && interpreter_.callDepth_ >= interpreter_.limits_.maxCallDepth;
        if (tooManyCalls || interpreter_.nesting_ >= interpreter_.nestingLimit_) {
            limitReached(tooManyCalls);
        }
        ++interpreter_.nesting_;
        if (kind_ == Kind::Call) {
            ++interpreter_.callDepth_;
        }
    }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
    ~DepthGuard() {
        --interpreter_.nesting_;
        if (kind_ == Kind::Call) {
            --interpreter_.callDepth_;
        }
    }

private:
    [[noreturn, gnu::noinline]] void limitReached(bool tooManyCalls) const;

    ScriptEngine& interpreter_;
    Kind kind_;
};

// Drops the operand values that an expression added, also when an error leaves it.
class ScriptEngine::OperandArenaRestore {
public:
    explicit OperandArenaRestore(std::vector<tErgebnis>& operands)
        : operands_(operands), size_(operands.size()) {}
    OperandArenaRestore(const OperandArenaRestore&) = delete;
    OperandArenaRestore& operator=(const OperandArenaRestore&) = delete;
    ~OperandArenaRestore() { operands_.resize(size_); }

private:
    std::vector<tErgebnis>& operands_;
    std::size_t size_;
};

// A call's scope for the length of the call. Scopes are kept, one per call depth, so that a
// call needs no new scope; a returned scope loses its variables.
class ScriptEngine::ScopeLease {
public:
    explicit ScopeLease(ScriptEngine& engine) : engine_(engine) {
        if (engine_.scopesInUse_ == engine_.scopePool_.size()) {
            engine_.scopePool_.push_back(std::make_unique<tScope>());
        }
        scope_ = engine_.scopePool_[engine_.scopesInUse_++].get();
    }
    ScopeLease(const ScopeLease&) = delete;
    ScopeLease& operator=(const ScopeLease&) = delete;
    ~ScopeLease() {
        scope_->clear();
        --engine_.scopesInUse_;
    }

    tScope& scope() { return *scope_; }

private:
    ScriptEngine& engine_;
    tScope* scope_;
};

}  // namespace nirq
