#pragma once
// TCInterpreter: loads a program in the installer's script language and runs its functions by
// scanning their text. The embedding program (the host) learns of the program through
// OnInitialize, registers its own functions there, and executes them when the script calls
// them through OnExecuteCustomFunction.
//
// Typical host:
//
//     TCInterpreter interpreter(messages);
//     interpreter.OnInitialize = [](TCInterpreter& self) {
//         self.RegisterFunction("length", ScriptType::Int,
//                               {TCInterpreter::MakeParameter("s1", ScriptType::String)});
//     };
//     interpreter.OnExecuteCustomFunction = [](TCInterpreter& self, std::string_view code,
//                                              tScope& stack_, tErgebnis& result) {
//         if (code == "length") {
//             result = tErgebnis::ofInt(int32_t(self.ReadVariable(stack_, "s1", 0).stringValue.size()));
//         }
//     };
//     interpreter.LoadProgram(text);
//     tErgebnis result;
//     interpreter.CallFunction("main", interpreter.GlobalScope(), result, "");
//
// Errors that end the whole run (division by zero, an int literal out of range, an assignment
// to `a[]`, calls nested too deeply, a host function's own fatal failure) are thrown as
// ScriptError out of CallFunction; every other run-time error is a message box through the
// MessageSink and the script goes on. A host that calls CallFunction from an event handler
// (a click on a script-made button) must catch ScriptError there.
//
// One thread only. The interpreter is re-entrant: a host function may call CallFunction.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/messages.h"
#include "script/script_error.h"
#include "script/text_scan.h"
#include "script/values.h"

namespace nirq {

struct CompiledExpression;
struct ExprNode;
enum class ExprOperator : uint8_t;

// A host function's parameter descriptor, as the host builds it with MakeParameter.
struct tUebergabe {
    std::string name;
    ScriptType typeCode = ScriptType::Null;
    bool byRef = false;
    ScriptType elementType = ScriptType::Null;
};

// A parameter as the function table keeps it.
struct tParameter {
    ScriptType typeCode = ScriptType::Null;
    ScriptType elementType = ScriptType::Null;
    std::string name;
    bool byRef = false;
};

inline constexpr int kMaxFunctions = 200;
inline constexpr int kMaxParameters = 10;
inline constexpr int kMaxStructTypes = 20;
inline constexpr int kMaxStructMembers = 25;

struct tFunctionEntry {
    bool hostFlag = false;
    std::string name;
    std::string parameterText;
    int32_t parameterCount = 0;
    std::array<tParameter, kMaxParameters> parameters;
    ScriptType resultType = ScriptType::Null;
    std::string body;
};

struct tStructMember {
    std::string name;
    ScriptType typeCode = ScriptType::Null;
    std::string structName;  // for a member of struct type
};

struct tStructType {
    std::string name;
    std::vector<tStructMember> members;
};

// Bounds that keep a run inside the process's means. Reaching one ends the run with a
// ScriptError, except the array length, which shows "Zu wenig Arbeitsspeicher!".
struct ScriptLimits {
    // Script and host calls nested inside each other.
    int maxCallDepth = 256;
    // Stack the interpreter's nested calls, blocks and sub-expressions may take together,
    // measured from the outermost call; 0 chooses half of the thread's stack limit, at most
    // 4 MiB. The default call depth needs well under half of that, also under AddressSanitizer.
    std::size_t maxStackBytes = 0;
    int32_t maxArrayLength = 10'000'000;
    std::size_t maxStringLength = std::size_t{128} << 20;
    // Statements, loop passes and calls per interpreter; 0, the default, means no limit
    // (fuzzing sets one so that endless loops end).
    uint64_t maxSteps = 0;
};

class TCInterpreter {
public:
    using InitializeHandler = std::function<void(TCInterpreter& sender)>;
    using ExecuteHandler =
        std::function<void(TCInterpreter& sender, std::string_view code, tScope& stack_, tErgebnis& result)>;

    // Run-time error boxes go to `messages`, which must outlive the interpreter.
    explicit TCInterpreter(MessageSink& messages);
    TCInterpreter(const TCInterpreter&) = delete;
    TCInterpreter& operator=(const TCInterpreter&) = delete;
    ~TCInterpreter();

    // Fires for every call of a host function: `code` is the function's name, `stack_` holds
    // one variable per passed argument, named after the registered parameters.
    ExecuteHandler OnExecuteCustomFunction;
    // Fires once at the end of LoadProgram; the host registers its functions here.
    InitializeHandler OnInitialize;

    // Reads the program's struct types, globals and functions, then fires OnInitialize.
    // Throws ScriptError when called while a call is running.
    void LoadProgram(std::string_view programText);

    static tUebergabe MakeParameter(std::string_view name, ScriptType typeCode, bool byRef = false,
                                    ScriptType elementType = ScriptType::Null);
    // Appends a host function. A function without parameters is registered with one
    // descriptor of empty name and type Null. Returns false (after a message box) when the
    // function table is full or there are more than 10 descriptors.
    bool RegisterFunction(std::string_view name, ScriptType resultType,
                          const std::vector<tUebergabe>& parameters);

    // Calls the first function of that name; does nothing when there is none. The argument
    // text is as a script writes it ("(1, 'a')" or "1, 'a'"; "" for no arguments) and is
    // evaluated in `callerScope`. Throws ScriptError when an error ends the run.
    void CallFunction(std::string_view name, tScope& callerScope, tErgebnis& result,
                      std::string_view argumentText);

    // The program's global variables, in declaration order.
    tScope& GlobalScope() { return globalScope_; }
    // The most recently called function; it names the function in error captions.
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
    bool addFunction(tFunctionEntry entry, std::string_view body = {});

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

    MessageSink& messages_;
    ScriptLimits limits_;
    tScope globalScope_;
    std::vector<tFunctionEntry> functions_;
    std::vector<tStructType> structTypes_;
    // First entry of each function name, so that calls find it without scanning the table.
    std::unordered_map<std::string_view, std::size_t> functionIndex_;
    std::string_view currentFunction_;
    std::string program_;  // the cleaned program text; function bodies and expressions point into it
    std::vector<std::string_view> bodies_;  // each function's body within program_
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
