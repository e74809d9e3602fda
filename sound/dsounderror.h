#pragma once
// The sound layer's exceptions and the check that turns a failed call into one.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "sound/dsounddefs.h"

namespace nirq {

// A failed call of the sound interface, with its result code.
class EDirectXError : public std::runtime_error {
public:
    EDirectXError(const std::string& message, HRESULT errorCode)
        : std::runtime_error(message), ErrorCode(errorCode) {}
    HRESULT ErrorCode;
};

class EDirectSoundError : public EDirectXError {
public:
    using EDirectXError::EDirectXError;
};

// A failure of the layer itself: no sound library, too many notification positions, ...
class EDirectSoundWrapperError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The English text of a result code ("Unrecognized error value." for unknown codes).
const char* DirectSoundErrorText(HRESULT result);

// Returns when `result` is DS_OK; raises EDirectSoundError for every other value, also for
// positive ones. Message: "DirectSound call failed: 88780078\rNo sound driver is available for use".
void CheckDirectSoundResult(HRESULT result);

}  // namespace nirq
