#pragma once
// The interpreter's internals behind TCInterpreter: the tables of the loaded program, variables,
// expressions, statements and calls. Hosts use script/interpreter.h; tools and tests that look
// inside (the function table, evaluating an expression) use this.
//
// Two paths run a block. The scanning path reads the block's text character by character and
// runs each statement as it recognises it, evaluating every expression from its text. The
// planned path (the default) records that scan once per block and replays it, with the
// expressions split once, variables found by name numbers, each call site's arguments split
// once and small expressions evaluated on scalar values. Both give the same output, boxes and
// errors; tests and the script fuzz target compare them.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/messages.h"
#include "script/interpreter.h"
#include "script/names.h"
#include "script/scope.h"
#include "script/tables.h"
#include "script/text_scan.h"

namespace nirq {

struct BlockPlan;
struct CallSite;
struct ArgumentSite;
struct CompiledExpression;
struct ExprNode;
struct ScannedStatement;
struct Step;
class StatementVisitor;
enum class ExprOperator : uint8_t;

enum class ExecutionPath : uint8_t { Scanning, Planned };

class ScriptEngine {
public:
    // `host` receives the events; `messages` the run-time error boxes. Both must outlive it.
    ScriptEngine(TCInterpreter& host, MessageSink& messages);
    ScriptEngine(const ScriptEngine&) = delete;
    ScriptEngine& operator=(const ScriptEngine&) = delete;
    ~ScriptEngine();

    void LoadProgram(std::string_view programText);
    // Back to the state of a new interpreter: no program, no struct types, no steps counted. The
    // limits, the path, the host's handlers and the memory kept for reuse stay. Throws
    // ScriptError when called while a call is running.
    void reset();
    bool RegisterFunction(std::string_view name, ScriptType resultType,
                          const std::vector<tUebergabe>& parameters);
    void CallFunction(std::string_view name, tScope& callerScope, tErgebnis& result,
                      std::string_view argumentText);

    tScope& GlobalScope() { return globalScope_; }
    std::string_view currentFunction() const { return currentFunction_; }

    // Variables. Lookups try `scope` first, then GlobalScope. The index 0 means the variable
    // itself, n > 0 the array element n.
    tVariable* FindVariable(tScope& scope, std::string_view name);
    bool IsVariable(tScope& scope, std::string_view text);
    void DeclareVariable(tScope& scope, std::string_view name, const tErgebnis& value, bool toGlobal);
    tErgebnis ReadVariable(tScope& scope, std::string_view name, int32_t index);
    void WriteVariable(tScope& scope, std::string_view name, const tErgebnis& value, int32_t index);
    int32_t ArrayLength(tScope& scope, std::string_view name);

    // Parses and evaluates one expression in `scope`; `preset` is the type an operand that is
    // recognised as nothing keeps (the target's type in an assignment).
    tErgebnis Evaluate(std::string_view expression, tScope& scope, ScriptType preset = ScriptType::Null);
    // Runs the statements of a block (a function body) in `scope`.
    void ExecuteBlock(std::string_view text, tScope& scope, tErgebnis& result);

    // The planned path by default; the scanning path for comparing the two.
    void setExecutionPath(ExecutionPath path) { execution_ = path; }
    ExecutionPath executionPath() const { return execution_; }

    const std::vector<tFunctionEntry>& functions() const { return functions_; }
    const std::vector<tStructType>& structTypes() const { return structTypes_; }
    // Number (from 1) of the last struct type of that name, or 0.
    int FindStructType(std::string_view name) const;

    // The loaded program after StripComments, which keeps every line break where it was.
    std::string_view programText() const { return program_; }
    // Where in programText() the statement that runs now (or ran last) begins, on both paths;
    // npos when none has run. After an error that ended a run it is the statement that failed.
    std::size_t statementPosition() const;

    void setLimits(const ScriptLimits& limits);
    const ScriptLimits& limits() const { return limits_; }
    void setInterruptionCheck(std::function<void()> check);
    // Statements, loop passes and calls run so far.
    uint64_t steps() const { return steps_; }
    MessageSink& messages() { return messages_; }

    // Where an expression text splits: at the last operator of the lowest-binding class outside
    // quoted text, parentheses and brackets; op None for an operand.
    struct OperatorHit {
        ExprOperator op{};
        std::size_t position = 0;
        std::size_t length = 0;
    };
    static OperatorHit findOperator(std::string_view text);
    // The statement scan of a block, as ExecuteBlock runs it: `visitor` hears of each statement
    // as it is recognised (the script checker walks blocks with it too). The scan starts at the
    // block's start (`from` 0) or goes on from a statement's boundary as it did after the
    // statement before it.
    void scanStatements(std::string_view block, std::size_t from, StatementVisitor& visitor) const;

private:
    class DepthGuard;
    class OperandArenaRestore;
    class ScopeLease;
    class BlockScanner;
    class PlanBuilder;
    class ScalarSlots;

    // Loading (loader.cpp).
    void clearNames();  // forgets every name but the empty one, which surplus arguments have
    void forgetProgram();
    void defineStruct(std::string_view definition);
    void declareGlobal(std::string_view declaration);
    void defineFunction(std::string_view header, std::string_view body);
    bool addFunction(tFunctionEntry entry);

    // Calls (calls.cpp).
    const tFunctionEntry* findFunction(std::string_view name) const;
    const tParameter& descriptor(const tFunctionEntry& entry, std::size_t k) const;
    void enter(const tFunctionEntry& entry, tScope& callScope, tErgebnis& result);
    [[gnu::noinline]] void bindArguments(const tFunctionEntry& entry, std::string_view arguments,
                                         tScope& callerScope, tScope& callScope);
    [[gnu::noinline]] void writeBackArguments(const tFunctionEntry& entry, std::string_view arguments,
                                              tScope& callerScope, tScope& callScope);
    void bindArgument(const tFunctionEntry& entry, std::size_t k, std::string_view piece, tScope& callerScope,
                      tScope& callScope);
    void writeBack(const tFunctionEntry& entry, std::size_t k, std::string_view piece, tScope& callerScope,
                   tScope& callScope);
    void runHost(std::string_view code, tScope& stack, tErgebnis& result);
    // The planned path's calls: the call site keeps the function and its split arguments.
    void callAt(const ExprNode& node, tScope& callerScope, tErgebnis& result);
    void bindAt(const tFunctionEntry& entry, std::size_t k, ArgumentSite& argument, tScope& callerScope,
                tScope& callScope);

    // Statements on the scanning path (statements.cpp).
    enum class Statement : uint8_t { None, Return, If, While, Declaration, StructDeclaration };
    std::size_t longestStatementWord() const;
    Statement recognise(std::string_view word) const;
    void scanFrom(std::string_view block, std::size_t from, tScope& scope, tErgebnis& result,
                  tErgebnis& blockResult);
    [[gnu::noinline]] std::size_t executeAssignment(std::string_view block, const ScannedStatement& statement,
                                                    tScope& scope);
    [[gnu::noinline]] std::size_t executeIf(std::string_view block, std::size_t f, tScope& scope,
                                            tErgebnis& blockResult);
    [[gnu::noinline]] std::size_t executeWhile(std::string_view block, std::size_t f, tScope& scope,
                                               tErgebnis& blockResult);
    [[gnu::noinline]] std::size_t executeDeclaration(std::string_view block,
                                                     const ScannedStatement& statement, tScope& scope);
    [[gnu::noinline]] void reportUnknownVariable(std::string_view buffer);
    static bool isIndexLiteral(std::string_view indexText);
    int32_t indexLiteral(std::string_view indexText, std::string_view buffer) const;
    static bool holds(const tScalar& condition);

    // Statements on the planned path (plan.cpp).
    bool isProgramText(std::string_view text) const;
    std::unique_ptr<BlockPlan> makePlan(std::string_view text);
    BlockPlan& planOf(std::string_view text);
    void runPlan(BlockPlan& plan, tScope& scope, tErgebnis& result);
    void runNested(std::unique_ptr<BlockPlan>& plan, std::string_view text, tScope& scope, tErgebnis& result);
    [[gnu::noinline]] void runAssignment(Step& step, tScope& scope);
    [[gnu::noinline]] void runReturn(Step& step, tScope& scope, tErgebnis& result);
    [[gnu::noinline]] void runIf(Step& step, tScope& scope, tErgebnis& blockResult);
    [[gnu::noinline]] void runWhile(Step& step, tScope& scope, tErgebnis& blockResult);

    // Expressions (expression.cpp, operators.cpp): splitting, and the scanning path's evaluation.
    const CompiledExpression& compiledExpression(std::string_view text, CompiledExpression& scratch);
    const CompiledExpression& programExpression(std::string_view text);
    int32_t compileNode(CompiledExpression& compiled, std::string_view text);
    tErgebnis resolveOperand(const ExprNode& node, tScope& scope, ScriptType preset);
    [[gnu::noinline]] tErgebnis callOperand(std::string_view name, std::string_view arguments, tScope& scope);
    [[gnu::noinline]] tErgebnis readVariableOperand(std::string_view text, tScope& scope);
    void finishVariableOperand(tErgebnis& value, std::string_view name, tScope& scope);
    [[gnu::noinline]] tElementTable copyOfArray(std::string_view name, int32_t length, tScope& scope);
    tErgebnis evaluateNode(const CompiledExpression& compiled, std::size_t base, int32_t index);
    tScalar combine(ExprOperator op, tScalar& left, const tScalar& right);
    tScalar repeated(int32_t count, std::string_view text);
    std::string tooLongText() const;

    // The planned path's evaluation (fast_expression.cpp): operands are resolved in textual
    // order into scalar slots, then combined. The root operand hands out its array part when
    // `array` asks for it.
    tScalar evaluateScalar(const CompiledExpression& compiled, tScope& scope, ScriptType preset,
                           tArrayPart* array);
    tScalar combineAt(const CompiledExpression& compiled, int32_t index, tScalar* slots);
    tScalar combineOperator(const CompiledExpression& compiled, const ExprNode& node, tScalar* slots);
    static bool combineInts(ExprOperator op, int32_t left, int32_t right, tScalar& result);
    tScalar resolveFast(const ExprNode& node, tScope& scope, ScriptType preset, tArrayPart* array);
    [[gnu::noinline]] tScalar resolveCall(const ExprNode& node, tScope& scope, tArrayPart* array);
    tScalar resolveVariable(const ExprNode& node, tVariable& variable, tScope& scope, tArrayPart* array);
    [[gnu::noinline]] tScalar readElementOperand(const ExprNode& node, tScope& scope, tArrayPart* array);
    [[gnu::noinline]] tScalar readOperandByText(const ExprNode& node, tScope& scope, tArrayPart* array);

    // Variables (variables.cpp).
    tVariable* lookup(tScope& scope, uint32_t nameId) {
        if (tVariable* found = scope.findId(nameId)) {
            return found;
        }
        return &scope == &globalScope_ ? nullptr : globalScope_.findId(nameId);
    }
    tVariable& declare(tScope& scope, InternedName name, ScriptType typeCode, ScriptType elementType,
                       std::string_view structName);
    tVariable* variableNamedBy(tScope& scope, std::string_view text);
    static tScalar valueOf(const tVariable& variable);
    tErgebnis readFrom(tVariable* variable, std::string_view name, int32_t index);
    void writeTo(tVariable* variable, std::string_view name, const tScalar& value, const tArrayPart& array,
                 int32_t index);
    tScalar readElement(tVariable& array, int32_t index);
    void writeElement(tVariable& array, const tScalar& value, const tArrayPart& arrayValue, int32_t index);
    void replaceArray(tVariable& array, const tArrayPart& value);
    bool growArray(tVariable& array, int32_t length);
    tErgebnis readMember(const tVariable& variable, std::string_view fullName);
    void writeMember(tVariable& variable, std::string_view fullName, const tScalar& value);
    ScriptType MemberType(std::string_view structName, std::string_view memberName) const;

    // Errors and budgets.
    void showRuntimeError(const std::string& text);
    void showLoadError(const std::string& text);
    [[noreturn]] void endRun(std::string_view what) const;
    int32_t parseIntLiteral(std::string_view digits) const;
    // One compare per step: the step limit and the interruption check share a checkpoint.
    void countStep() {
        if (++steps_ >= nextCheckpoint_) {
            stepCheckpoint();
        }
    }
    [[gnu::noinline]] void stepCheckpoint();
    void planCheckpoint();
    // Combining an expression takes a level of nesting per level of its tree, as splitting it
    // did: the nesting now and the tree's depth must stay within the limit.
    void checkEvaluationDepth(const CompiledExpression& compiled) const;
    [[noreturn, gnu::noinline]] void nestingLimitReached() const;

    TCInterpreter& host_;
    MessageSink& messages_;
    ScriptLimits limits_;
    ExecutionPath execution_ = ExecutionPath::Planned;
    NameTable names_;
    tScope globalScope_;
    std::vector<tFunctionEntry> functions_;
    std::vector<std::unique_ptr<BlockPlan>> bodyPlans_;  // one per function, made at its first call
    tParameter surplusParameter_;  // what an argument beyond the last parameter is declared as
    std::vector<tStructType> structTypes_;
    uint32_t structNameLengths_ = 0;  // bit n: a struct type's name of n characters can be found
    // First entry of each function name, so that calls find it without scanning the table.
    std::unordered_map<std::string_view, std::size_t> functionIndex_;
    std::string_view currentFunction_;
    const char* currentStatement_ = nullptr;
    std::string program_;  // the cleaned program text; function bodies and expressions point into it
    // The split of every program text evaluated so far, and the plans of blocks that are not a
    // function's body, by position and length in program_.
    std::unordered_map<uint64_t, std::unique_ptr<CompiledExpression>> expressionCache_;
    std::unordered_map<uint64_t, std::unique_ptr<BlockPlan>> blockPlans_;
    std::vector<tErgebnis> operands_;  // operand values of the expressions being evaluated, innermost last
    std::vector<std::unique_ptr<tScope>> scopePool_;  // call scopes, one per call depth, kept for reuse
    std::size_t scopesInUse_ = 0;
    int nestingLimit_ = 0;  // limits_.maxNesting, or the default for this thread's stack
    int callDepth_ = 0;
    int nesting_ = 0;
    uint64_t steps_ = 0;
    uint64_t nextCheckpoint_ = UINT64_MAX;  // steps_ at which countStep looks at limit and check
    std::function<void()> interruptionCheck_;
};

}  // namespace nirq
