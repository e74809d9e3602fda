#include "script/interpreter.h"

namespace nirq {

TCInterpreter::TCInterpreter(MessageSink& messages) : messages_(messages) {
    functions_.reserve(kMaxFunctions);
    nodes_.reserve(256);
    setLimits(ScriptLimits{});
}

TCInterpreter::~TCInterpreter() = default;

}  // namespace nirq
