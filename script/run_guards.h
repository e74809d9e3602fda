#pragma once
// Scope guards of the interpreter's recursion: nesting depth and the expression node arena.
// Both restore their state when an error unwinds the run.

#include "script/interpreter.h"

namespace nirq {

class TCInterpreter::DepthGuard {
public:
    enum class Kind { Call, Nesting };

    // Checks the limits before it counts, so that a guard that throws leaves nothing to undo.
    DepthGuard(TCInterpreter& interpreter, Kind kind) : interpreter_(interpreter), kind_(kind) {
        const char* frame = static_cast<const char*>(__builtin_frame_address(0));
        const char* base = interpreter_.nesting_ == 0 ? frame : interpreter_.stackBase_;
        checkLimits(base, frame);
        interpreter_.stackBase_ = base;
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
    void checkLimits(const char* base, const char* frame) const;

    TCInterpreter& interpreter_;
    Kind kind_;
};

// Drops the nodes that an expression added to the arena, also when an error leaves it.
class TCInterpreter::NodeArenaRestore {
public:
    explicit NodeArenaRestore(std::vector<ExprNode>& nodes) : nodes_(nodes), size_(nodes.size()) {}
    NodeArenaRestore(const NodeArenaRestore&) = delete;
    NodeArenaRestore& operator=(const NodeArenaRestore&) = delete;
    ~NodeArenaRestore() { nodes_.resize(size_); }

private:
    std::vector<ExprNode>& nodes_;
    std::size_t size_;
};

}  // namespace nirq
