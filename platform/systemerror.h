#pragma once
// The reason of a failed system call as a user reads it.

#include <string>

namespace nirq {

// German for the failures a user can do something about (no access, a full disk, a missing
// folder, ...), the system's own words for the rest. Windows-1252 bytes.
std::string systemErrorText(int errorNumber);

}  // namespace nirq
