/*
 * Turns result codes of the sound interface into readable text and into exceptions. A caller
 * passes the code of a call through CheckDirectSoundResult, which returns on success and otherwise
 * formats the code, looks up its text and throws both together, so the call site needs no branch
 * of its own.
 */
#include "dsounderror.h"

#include <cstdio>

namespace nirq {

// The texts are string literals, so the pointer stays valid for the whole run and must not be
// freed. DS_OK has no case and would get the default text.
const char* DirectSoundErrorText(HRESULT result) {
    switch (result) {
        case DSERR_UNSUPPORTED:
            return "The function called is not supported at this time";
        case DSERR_GENERIC:
            return "An undetermined error occured inside the DSound subsystem";
        case DSERR_NOAGGREGATION:
            return "This object does not support aggregation";
        case DSERR_OUTOFMEMORY:
            return "The DSound subsystem couldn't allocate sufficient memory to complete the caller's "
                   "request.";
        case DSERR_INVALIDPARAM:
            return "An invalid parameter was passed to the returning function.";
        case DSERR_ALLOCATED:
            return "The call failed because resources (such as a priority level) were already being used by "
                   "another caller.";
        case DSERR_CONTROLUNAVAIL:
            return "The control (vol,pan,etc.) requested by the caller is not available.";
        case DSERR_INVALIDCALL:
            return "This call is not valid for the current state of this object";
        case DSERR_PRIOLEVELNEEDED:
            return "The caller does not have the priority level required for the function to succeed.";
        case DSERR_BADFORMAT:
            return "The specified WAVE format is not supported";
        case DSERR_NODRIVER:
            return "No sound driver is available for use";
        case DSERR_ALREADYINITIALIZED:
            return "This object is already initialized";
        case DSERR_BUFFERLOST:
            return "The buffer memory has been lost, and must be Restored.";
        case DSERR_OTHERAPPHASPRIO:
            return "Another app has a higher priority level, preventing this call from succeeding.";
        case DSERR_UNINITIALIZED:
            return "The Initialize() member on the Direct Sound Object has not been called or called "
                   "successfully before calls to other members.";
        default:
            return "Unrecognized error value.";
    }
}

void CheckDirectSoundResult(HRESULT result) {
    if (result == DS_OK) {
        return;
    }
    // A 32-bit code has at most eight hex digits, which fit here with the terminator.
    char code[16];
    // The cast prints a negative code as its bit pattern: DSERR_NODRIVER gives 88780078.
    std::snprintf(code, sizeof code, "%X", static_cast<std::uint32_t>(result));
    // The leading std::string makes each + join text, since two plain character pointers cannot be
    // added.
    throw EDirectSoundError(
        std::string("DirectSound call failed: ") + code + "\r" + DirectSoundErrorText(result), result);
}

}  // namespace nirq
