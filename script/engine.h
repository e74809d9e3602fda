#pragma once
// The interpreter's internals behind TCInterpreter: the tables of the loaded program, variables,
// expressions, statements and calls. Hosts use script/interpreter.h; tools and tests that look
// inside (the function table, evaluating an expression) use this.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/messages.h"
#include "script/interpreter.h"
#include "script/scope.h"
#include "script/tables.h"
#include "script/text_scan.h"

namespace nirq {

struct CompiledExpression;
struct ExprNode;
enum class ExprOperator : uint8_t;

class ScriptEngine {
public:
    // `host` receives the events; `messages` the run-time error boxes. Both must outlive it.
    ScriptEngine(TCInterpreter& host, MessageSink& messages);
    ScriptEngine(const ScriptEngine&) = delete;
    ScriptEngine& operator=(const ScriptEngine&) = delete;
    ~ScriptEngine();

    void LoadProgram(std::string_view programText);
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

    const std::vector<tFunctionEntry>& functions() const { return functions_; }
    const std::vector<tStructType>& structTypes() const { return structTypes_; }
    // Number (from 1) of the last struct type of that name, or 0.
    int FindStructType(std::string_view name) const;

    void setLimits(const ScriptLimits& limits);
    const ScriptLimits& limits() const { return limits_; }
    // Statements, loop passes and calls run so far.
    uint64_t steps() const { return steps_; }
    MessageSink& messages() { return messages_; }

private:
    struct OperatorHit {
        ExprOperator op{};
        std::size_t position = 0;
        std::size_t length = 0;
    };
    class DepthGuard;
    class OperandArenaRestore;

    // Loading (loader.cpp).
    void defineStruct(std::string_view definition);
    void declareGlobal(std::string_view declaration);
    void defineFunction(std::string_view header, std::string_view body);
    bool addFunction(tFunctionEntry entry);

    // Calls (calls.cpp).
    const tFunctionEntry* findFunction(std::string_view name) const;
    [[gnu::noinline]] void bindArguments(const tFunctionEntry& entry, std::string_view arguments,
                                         tScope& callerScope, tScope& callScope);
    [[gnu::noinline]] void writeBackArguments(const tFunctionEntry& entry, std::string_view arguments,
                                              tScope& callerScope, tScope& callScope);
    void bindArgument(const tFunctionEntry& entry, std::size_t k, std::string_view piece, tScope& callerScope,
                      tScope& callScope);
    void writeBack(const tFunctionEntry& entry, std::size_t k, std::string_view piece, tScope& callerScope,
                   tScope& callScope);
    void runHost(std::string_view code, tScope& stack, tErgebnis& result);

    // Statements (statements.cpp). Each statement runs outside ExecuteBlock's own frame, so
    // that nested blocks and recursion take little stack per level.
    [[gnu::noinline]] std::size_t executeAssignment(std::string_view block, std::size_t f,
                                                    std::string_view buffer, tScope& scope);
    [[gnu::noinline]] std::size_t executeReturn(std::string_view block, std::size_t f, tScope& scope,
                                                tErgebnis& result);
    [[gnu::noinline]] std::size_t executeIf(std::string_view block, std::size_t f, tScope& scope,
                                            tErgebnis& blockResult);
    [[gnu::noinline]] std::size_t executeWhile(std::string_view block, std::size_t f, tScope& scope,
                                               tErgebnis& blockResult);
    [[gnu::noinline]] std::size_t executeDeclaration(std::string_view block, std::size_t f,
                                                     std::string_view keyword, tScope& scope);
    [[gnu::noinline]] void executeExpression(std::string_view buffer, tScope& scope);
    [[gnu::noinline]] void reportUnknownVariable(std::string_view buffer);
    enum class Statement : uint8_t { None, Return, If, While, Declaration, StructDeclaration };
    bool mayBeginStatement(std::string_view visible) const;
    [[gnu::noinline]] Statement recognise(std::string_view visible) const;
    int32_t assignmentIndex(std::string_view buffer, tScope& scope);

    // Expressions (expression.cpp, operators.cpp).
    const CompiledExpression& compiledExpression(std::string_view text, CompiledExpression& scratch);
    int32_t compileNode(CompiledExpression& compiled, std::string_view text);
    static OperatorHit findOperator(std::string_view text);
    tErgebnis resolveOperand(const ExprNode& node, tScope& scope, ScriptType preset);
    [[gnu::noinline]] tErgebnis callOperand(std::string_view name, std::string_view arguments, tScope& scope);
    [[gnu::noinline]] tErgebnis readVariableOperand(std::string_view text, tScope& scope);
    [[gnu::noinline]] tElementTable copyOfArray(std::string_view name, int32_t length, tScope& scope);
    tErgebnis evaluateNode(const CompiledExpression& compiled, std::size_t base, int32_t index);
    tErgebnis combine(ExprOperator op, tErgebnis& left, const tErgebnis& right);
    tErgebnis repeated(int32_t count, std::string_view text);
    std::string tooLongText() const;

    // Variables (variables.cpp).
    tVariable* variableNamedBy(tScope& scope, std::string_view text);
    static tErgebnis valueOf(const tVariable& variable);
    tErgebnis readElement(tVariable& array, int32_t index);
    void writeElement(tVariable& array, const tErgebnis& value, int32_t index);
    void replaceArray(tVariable& array, const tErgebnis& value);
    bool growArray(tVariable& array, int32_t length);
    tErgebnis readMember(const tVariable& variable, std::string_view fullName);
    void writeMember(tVariable& variable, std::string_view fullName, const tErgebnis& value);
    ScriptType MemberType(std::string_view structName, std::string_view memberName) const;

    // Errors and budgets.
    void showRuntimeError(const std::string& text);
    void showLoadError(const std::string& text);
    [[noreturn]] void endRun(std::string_view what) const;
    int32_t parseIntLiteral(std::string_view digits) const;
    void countStep() {
        if (++steps_ > limits_.maxSteps && limits_.maxSteps != 0) {
            stepLimitReached();
        }
    }
    [[noreturn, gnu::noinline]] void stepLimitReached() const;

    TCInterpreter& host_;
    MessageSink& messages_;
    ScriptLimits limits_;
    tScope globalScope_;
    std::vector<tFunctionEntry> functions_;
    std::vector<tStructType> structTypes_;
    // First entry of each function name, so that calls find it without scanning the table.
    std::unordered_map<std::string_view, std::size_t> functionIndex_;
    std::string_view currentFunction_;
    std::string program_;  // the cleaned program text; function bodies and expressions point into it
    // The split of every program text evaluated so far, by position and length in program_.
    std::unordered_map<uint64_t, std::unique_ptr<CompiledExpression>> expressionCache_;
    std::vector<tErgebnis> operands_;  // operand values of the expressions being evaluated, innermost last
    std::size_t stackBudget_ = 0;
    const char* stackBase_ = nullptr;  // frame of the outermost running operation
    int callDepth_ = 0;
    int nesting_ = 0;
    uint64_t steps_ = 0;
};

}  // namespace nirq
