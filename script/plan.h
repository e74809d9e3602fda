#pragma once
// The plan of a block: its statements as the scan finds them, recorded the first time the block
// runs and replayed from then on. The scan depends on the run in one place only, the check
// whether an assignment's target is a variable; the plan assumes it holds and checks it each
// time, and where it fails the scan takes over at that statement's boundary.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "script/names.h"
#include "script/values.h"

namespace nirq {

struct CompiledExpression;
struct BlockPlan;

enum class StepKind : uint8_t { Assignment, Return, If, While, Declaration, Expression };

// How an assignment's target gives its index.
enum class TargetIndex : uint8_t { None, Literal, Expression };

struct Step {
    StepKind kind;
    uint32_t boundary = 0;           // in the block: where the scan starts again after a failed check
    const char* position = nullptr;  // the statement's first character in the program text

    // The expression of an assignment, `return` or expression statement; the condition of an
    // `if` or `while`. Split at its first evaluation.
    std::string_view expression;
    const CompiledExpression* compiled = nullptr;

    // Assignment: the buffer as scanned, the variables the scan looks up (the check, the
    // preset type, the write), and the target's index.
    std::string_view buffer;
    uint32_t checkId = 0;
    uint32_t presetId = 0;
    bool presetFromElements = false;  // the target holds "[]": the preset is the element type
    uint32_t writeId = 0;
    std::string_view writeName;
    TargetIndex indexKind = TargetIndex::None;
    std::string_view indexText;
    const CompiledExpression* index = nullptr;

    // If and while: the blocks, planned the first time each runs.
    std::string_view body;
    std::string_view elseBody;
    bool hasElse = false;
    std::unique_ptr<BlockPlan> bodyPlan;
    std::unique_ptr<BlockPlan> elsePlan;

    // Declaration.
    InternedName name;
    ScriptType typeCode = ScriptType::Null;
    ScriptType elementType = ScriptType::Null;
    std::string_view structName;  // interned
};

struct BlockPlan {
    std::string_view block;  // trimmed
    bool host = false;       // "SYSTEM." + the host function's name
    std::string_view hostCode;
    std::vector<Step> steps;
};

}  // namespace nirq
