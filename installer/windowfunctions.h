#pragma once
// The host functions that build and drive the script's windows and controls.

#include <vector>

#include "script/host_library.h"

namespace nirq {

// The windows are not built yet: every one of these functions does nothing.
std::vector<HostFunction> windowFunctions();

}  // namespace nirq
