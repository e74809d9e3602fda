// Statements on the planned path: the scan of a block is recorded once, with a step per
// statement, and replayed on every run. What the scan decides from the text alone is decided
// once; what depends on the run is done each time, in the same order as on the scanning path.
#include <optional>

#include "script/engine.h"
#include "script/expression_tree.h"
#include "script/plan.h"
#include "script/run_guards.h"
#include "script/statement_scan.h"

namespace nirq {
namespace {

// Tested against the trimmed block, so blanks before the prefix do not matter.
constexpr std::string_view kHostPrefix = "SYSTEM.";

}  // namespace

// Records each statement as a step. Every assignment check is taken to hold; the step checks
// it when it runs.
class ScriptEngine::PlanBuilder final : public StatementVisitor {
public:
    PlanBuilder(ScriptEngine& engine, BlockPlan& plan) : engine_(engine), plan_(plan) {}

    bool isAssignmentTarget(std::string_view) override { return true; }
    // Planning shows no message. If the check fails in a run, runPlan hands over to scanFrom,
    // which shows it then.
    void unknownVariable(std::string_view, const char*) override {}

    // Returns the place in the block where the scan goes on. `step` points into the vector and
    // stays valid here because nothing else is appended during the call; nested blocks get plans
    // of their own later.
    std::size_t statement(std::string_view block, const ScannedStatement& statement) override {
        Step& step = plan_.steps.emplace_back();
        step.boundary = static_cast<uint32_t>(statement.boundary);
        // A pointer into the text, while `boundary` is an offset within the block. The plan must
        // therefore go before the text it was made from.
        step.position = block.data() + statement.start;
        switch (statement.kind) {
            case StatementKind::Assignment:
                return assignment(step, block, statement);
            case StatementKind::Return: {
                const ReturnText text = parseReturn(block, statement.f);
                step.kind = StepKind::Return;
                step.expression = text.expression;
                return text.next;
            }
            case StatementKind::If:
            case StatementKind::While: {
                const bool isIf = statement.kind == StatementKind::If;
                const ConditionalText text =
                    isIf ? parseIf(block, statement.f) : parseWhile(block, statement.f);
                step.kind = isIf ? StepKind::If : StepKind::While;
                step.expression = text.condition;
                // Only the text is kept. runNested plans a block when it first runs, so a branch
                // that is never taken is never scanned.
                step.body = text.body;
                step.hasElse = text.hasElse;
                step.elseBody = text.elseBody;
                return text.next;
            }
            case StatementKind::Declaration: {
                const DeclarationText text = parseDeclaration(block, statement.f, statement.keyword);
                step.kind = StepKind::Declaration;
                // The cut comes before the number is given, so names that differ only after
                // kNameLength characters share one number.
                step.name = engine_.names_.intern(text.name.substr(0, kNameLength));
                step.typeCode = text.typeCode;
                step.elementType = text.elementType;
                // The step holds just a view, and the name table keeps the text alive for it. An
                // empty name is left out so that it takes up no number.
                step.structName =
                    text.structName.empty() ? text.structName : engine_.names_.intern(text.structName).text;
                return text.next;
            }
            case StatementKind::Expression:
                step.kind = StepKind::Expression;
                step.expression = expressionStatementText(statement.buffer);
                return statement.f;
        }
        return statement.f;
    }

private:
    // The names the scanning path looks up for `target = expression;`, each numbered once.
    std::size_t assignment(Step& step, std::string_view block, const ScannedStatement& statement) {
        NameTable& names = engine_.names_;
        const AssignmentText text = parseAssignment(block, statement.f, statement.buffer);
        step.kind = StepKind::Assignment;
        step.buffer = statement.buffer;
        step.expression = text.expression;
        // The three lookups cut the target differently. For a[2].x all of them use `a`. For p.x
        // the check and the write use `p`, while the preset type is looked up under the whole of
        // p.x.
        const std::string_view checked =
            contains(text.target, "]") ? textBefore(text.target, '[') : text.target;
        step.checkId = names.intern(textBefore(checked, '.')).id;
        step.presetId = names.intern(textBefore(text.target, '[')).id;
        step.presetFromElements = contains(text.target, "[]");
        step.writeName = trimText(textBefore(statement.buffer, '['));
        step.writeId = names.intern(textBefore(step.writeName, '.')).id;
        // Without a bracket, indexKind stays None and the write gets index 0.
        if (contains(statement.buffer, "[")) {
            step.indexText = assignmentIndexText(statement.buffer);
            step.indexKind = isIndexLiteral(step.indexText) ? TargetIndex::Literal : TargetIndex::Expression;
        }
        return text.next;
    }

    ScriptEngine& engine_;
    BlockPlan& plan_;
};

// Compares addresses as integers, because ordering pointers into different objects with < has no
// specified result. The whole text must lie inside: in a program of 100 characters, a text of 20
// starting at 90 would end at 110 and is refused.
bool ScriptEngine::isProgramText(std::string_view text) const {
    const auto start = reinterpret_cast<std::uintptr_t>(text.data());
    const auto programStart = reinterpret_cast<std::uintptr_t>(program_.data());
    return start >= programStart && start + text.size() <= programStart + program_.size();
}

// The plan holds views into `text`, not copies, so the text must outlive it.
std::unique_ptr<BlockPlan> ScriptEngine::makePlan(std::string_view text) {
    auto plan = std::make_unique<BlockPlan>();
    plan->block = trimText(text);
    // A host block is not scanned: it has no steps, and runPlan passes what follows the prefix to
    // runHost.
    if (startsWith(plan->block, kHostPrefix)) {
        plan->host = true;
        plan->hostCode = plan->block.substr(kHostPrefix.size());
        return plan;
    }
    PlanBuilder builder(*this, *plan);
    scanStatements(plan->block, 0, builder);
    return plan;
}

// The plan of a block of the program that is not a function's body, kept by its position.
BlockPlan& ScriptEngine::planOf(std::string_view text) {
    // `text` must lie inside program_, or the offset means nothing. The offset fills the upper
    // half of the key and the length the lower: offset 5 with length 7 gives 5 * 2^32 + 7. Blocks
    // that start at the same place but differ in length thus stay apart.
    const auto offset = static_cast<uint64_t>(text.data() - program_.data());
    std::unique_ptr<BlockPlan>& plan = blockPlans_[(offset << 32) ^ text.size()];
    if (!plan) {
        plan = makePlan(text);
    }
    return *plan;
}

// Every block takes one nesting level, whether a body, a branch or a loop pass, and the guard
// gives it back on an error too.
void ScriptEngine::runPlan(BlockPlan& plan, tScope& scope, tErgebnis& result) {
    DepthGuard nesting(*this, DepthGuard::Kind::Nesting);
    if (plan.host) {
        runHost(plan.hostCode, scope, result);
        return;
    }
    // What `return` inside nested if, else and while blocks sets; made when first needed.
    std::optional<tErgebnis> blockResult;
    auto nestedResult = [&blockResult]() -> tErgebnis& {
        return blockResult ? *blockResult : blockResult.emplace();
    };

    for (Step& step : plan.steps) {
        // Set before the step does anything, so that during its work this names the statement
        // being run. Nested blocks overwrite it.
        currentStatement_ = step.position;
        switch (step.kind) {
            case StepKind::Assignment:
                // Checked before countStep, so a step handed over is not counted here. scanFrom
                // takes over the rest of the block, not just this statement, hence the return.
                // `boundary` counts from the start of plan.block, so that same view must be
                // passed.
                if (!lookup(scope, step.checkId)) {
                    // The scan shows the box and goes on from here, as the scanning path does.
                    scanFrom(plan.block, step.boundary, scope, result, nestedResult());
                    return;
                }
                countStep();
                runAssignment(step, scope);
                break;
            case StepKind::Return:
                countStep();
                // A `return` sets the result but does not leave the block: the steps after it
                // still run, and a later `return` overwrites the value.
                runReturn(step, scope, result);
                break;
            case StepKind::If:
                countStep();
                runIf(step, scope, nestedResult());
                break;
            case StepKind::While:
                // Not counted here, because runWhile counts each check of its condition: a loop
                // with three passes counts four steps.
                runWhile(step, scope, nestedResult());
                break;
            case StepKind::Declaration:
                countStep();
                declare(scope, step.name, step.typeCode, step.elementType, step.structName);
                break;
            case StepKind::Expression:
                countStep();
                if (!step.compiled) {
                    // Split once and reused in later runs. The step keeps a bare pointer, so the
                    // split must stay in place as long as the plan does.
                    step.compiled = &programExpression(step.expression);
                }
                // Run for its effects alone: the value is dropped, and no array part is asked for.
                evaluateScalar(*step.compiled, scope, ScriptType::Null, nullptr);
                break;
        }
    }
}

void ScriptEngine::runNested(std::unique_ptr<BlockPlan>& plan, std::string_view text, tScope& scope,
                             tErgebnis& result) {
    // The plan is stored in the step before it runs, so a recursive call that reaches the same
    // block finds it and does not scan again.
    if (!plan) {
        plan = makePlan(text);
    }
    runPlan(*plan, scope, result);
}

void ScriptEngine::runAssignment(Step& step, tScope& scope) {
    // Used for the preset type only, before the expression runs; a missing variable gives Null.
    const tVariable* target = lookup(scope, step.presetId);
    const ScriptType preset = !target                   ? ScriptType::Null
                              : step.presetFromElements ? target->elementType
                                                        : target->typeCode;
    if (!step.compiled) {
        step.compiled = &programExpression(step.expression);
    }
    tArrayPart array;
    // The value comes before the index: in a[f()] = g(), g runs before f.
    const tScalar value = evaluateScalar(*step.compiled, scope, preset, &array);
    int32_t index = 0;
    if (step.indexKind == TargetIndex::Literal) {
        index = indexLiteral(step.indexText, step.buffer);
    } else if (step.indexKind == TargetIndex::Expression) {
        if (!step.index) {
            step.index = &programExpression(step.indexText);
        }
        const tScalar indexValue = evaluateScalar(*step.index, scope, ScriptType::Null, nullptr);
        // An index that is not an Int counts as 0, so the write goes to index 0.
        index = indexValue.typeCode == ScriptType::Int ? indexValue.intValue : 0;
    }
    // Looked up afresh: the write may go by another name than the preset, and evaluating the
    // expressions may have changed the scope since.
    writeTo(lookup(scope, step.writeId), step.writeName, value, array, index);
}

void ScriptEngine::runReturn(Step& step, tScope& scope, tErgebnis& result) {
    if (!step.compiled) {
        step.compiled = &programExpression(step.expression);
    }
    tArrayPart array;
    // Evaluated into locals first, so an error on the way leaves the earlier result untouched.
    tScalar value = evaluateScalar(*step.compiled, scope, ScriptType::Null, &array);
    static_cast<tScalar&>(result) = std::move(value);
    static_cast<tArrayPart&>(result) = std::move(array);
    // The two assignments above replace the value and the array part; without this, the struct
    // name of an earlier result could stay beside the new value.
    result.structName.clear();
}

void ScriptEngine::runIf(Step& step, tScope& scope, tErgebnis& blockResult) {
    if (!step.compiled) {
        step.compiled = &programExpression(step.expression);
    }
    if (holds(evaluateScalar(*step.compiled, scope, ScriptType::Null, nullptr))) {
        runNested(step.bodyPlan, step.body, scope, blockResult);
    } else if (step.hasElse && !step.elseBody.empty()) {
        // An `else` with an empty block is passed over, with no plan made and no nesting level
        // taken.
        runNested(step.elsePlan, step.elseBody, scope, blockResult);
    }
}

void ScriptEngine::runWhile(Step& step, tScope& scope, tErgebnis& blockResult) {
    // Ends when the condition no longer holds or an error unwinds the run. A `return` in the body
    // only sets blockResult, so the loop goes on and the last one run decides its value.
    for (;;) {
        currentStatement_ = step.position;  // the condition is the loop's, also after a pass
        countStep();
        if (!step.compiled) {
            step.compiled = &programExpression(step.expression);
        }
        if (!holds(evaluateScalar(*step.compiled, scope, ScriptType::Null, nullptr))) {
            break;
        }
        runNested(step.bodyPlan, step.body, scope, blockResult);
    }
}

}  // namespace nirq
