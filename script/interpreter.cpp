/*
 * Gives hosts a thin front over ScriptEngine: TCInterpreter owns one engine and forwards its calls
 * to it, while the engine receives a reference to its owner and to the message sink when it is
 * built. A few engine members are defined here too, covering its initial setup and the place of
 * the running statement. That place is an offset into the program text, which statementLine turns
 * into a line number.
 */
#include "script/interpreter.h"

#include "script/engine.h"
#include "script/expression_tree.h"
#include "script/plan.h"

namespace nirq {

// Reserving kMaxFunctions at once spares the function table reallocations while it grows to that
// size. clearNames also serves as first setup, since surplusParameter_ needs an interned name
// before it can be used.
ScriptEngine::ScriptEngine(TCInterpreter& host, MessageSink& messages) : host_(host), messages_(messages) {
    functions_.reserve(kMaxFunctions);
    operands_.reserve(256);
    setLimits(ScriptLimits{});
    clearNames();
}

// Emptying the table makes ids handed out earlier stale, so the empty name is interned again at
// once and both ids of surplusParameter_ are taken from the new entry. Anything else that holds an
// id from before has to be resolved anew.
void ScriptEngine::clearNames() {
    names_.clear();
    surplusParameter_.declared = names_.intern("");
    surplusParameter_.writeId = surplusParameter_.declared.id;
}

ScriptEngine::~ScriptEngine() = default;

std::size_t ScriptEngine::statementPosition() const {
    // Subtracting pointers is defined only within one buffer, so a statement that lies outside
    // program_ gives npos, just as having no statement does. The empty view carries just the
    // address to test.
    if (!currentStatement_ || !isProgramText(std::string_view(currentStatement_, 0))) {
        return std::string_view::npos;
    }
    return static_cast<std::size_t>(currentStatement_ - program_.data());
}

TCInterpreter::TCInterpreter(MessageSink& messages)
    : engine_(std::make_unique<ScriptEngine>(*this, messages)) {}

// Defaulted here because the header only forward-declares ScriptEngine, and unique_ptr needs the
// complete type to delete it.
TCInterpreter::~TCInterpreter() = default;

void TCInterpreter::LoadProgram(std::string_view programText) {
    engine_->LoadProgram(programText);
}

// The name is copied, so the caller's view need not outlive the call.
tUebergabe TCInterpreter::MakeParameter(std::string_view name, ScriptType typeCode, bool byRef,
                                        ScriptType elementType) {
    return tUebergabe{std::string(name), typeCode, byRef, elementType};
}

bool TCInterpreter::RegisterFunction(std::string_view name, ScriptType resultType,
                                     const std::vector<tUebergabe>& parameters) {
    return engine_->RegisterFunction(name, resultType, parameters);
}

void TCInterpreter::CallFunction(std::string_view name, tScope& callerScope, tErgebnis& result,
                                 std::string_view argumentText) {
    engine_->CallFunction(name, callerScope, result, argumentText);
}

tScope& TCInterpreter::GlobalScope() {
    return engine_->GlobalScope();
}

tErgebnis TCInterpreter::ReadVariable(tScope& scope, std::string_view name, int32_t index) {
    return engine_->ReadVariable(scope, name, index);
}

void TCInterpreter::WriteVariable(tScope& scope, std::string_view name, const tErgebnis& value,
                                  int32_t index) {
    engine_->WriteVariable(scope, name, value, index);
}

int32_t TCInterpreter::ArrayLength(tScope& scope, std::string_view name) {
    return engine_->ArrayLength(scope, name);
}

std::string_view TCInterpreter::currentFunction() const {
    return engine_->currentFunction();
}

// Cleaning keeps every line break, so lines of the cleaned text are lines of the script. A line
// ends with a line feed, or with a carriage return that no line feed follows.
int TCInterpreter::statementLine() const {
    const std::size_t position = engine_->statementPosition();
    if (position == std::string_view::npos) {
        return 0;
    }
    // Counts the line ends before the statement. In "a\r\nb" with b at offset 3, the carriage
    // return is skipped because a line feed follows, the line feed counts, and the result is 2;
    // "a\rb" gives 2 as well. The look-ahead reads the whole program rather than this prefix, so a
    // pair split by the offset isn't mistaken for a lone carriage return.
    const std::string_view text = engine_->programText().substr(0, position);
    int line = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= engine_->programText().size() ||
                                                    engine_->programText()[i + 1] != '\n'))) {
            ++line;
        }
    }
    return line;
}

void TCInterpreter::setLimits(const ScriptLimits& limits) {
    engine_->setLimits(limits);
}

const ScriptLimits& TCInterpreter::limits() const {
    return engine_->limits();
}

void TCInterpreter::setInterruptionCheck(std::function<void()> check) {
    engine_->setInterruptionCheck(std::move(check));
}

}  // namespace nirq
