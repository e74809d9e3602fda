#include "script/interpreter.h"

#include "script/expression_tree.h"

namespace nirq {

TCInterpreter::TCInterpreter(MessageSink& messages) : messages_(messages) {
    functions_.reserve(kMaxFunctions);
    operands_.reserve(256);
    setLimits(ScriptLimits{});
}

TCInterpreter::~TCInterpreter() = default;

}  // namespace nirq
