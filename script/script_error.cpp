/*
 * Converts an error's message to UTF-8 once, at construction.
 */
#include "script/script_error.h"

#include "platform/codepage.h"

namespace nirq {

// `message_` must stay declared before `utf8_`, which reads it.
ScriptError::ScriptError(std::string message)
    : message_(std::move(message)), utf8_(ansiToQString(message_).toStdString()) {}

}  // namespace nirq
