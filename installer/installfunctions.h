#pragma once
// The host functions that need no window: the installation actions and uninstall data, and the
// yes/no question, which goes through the host's message boxes.

#include <vector>

#include "installer/installactions.h"
#include "platform/messages.h"
#include "script/host_library.h"

namespace nirq {

// Bound to `actions`, which must outlive them.
std::vector<HostFunction> installFunctions(InstallActions& actions);

// AskYesNo, asking through `messages`, which must outlive it.
std::vector<HostFunction> questionFunctions(MessageSink& messages);

// ExitInstaller: throws InstallerExit (installerexit.h), or a ScriptError for a status outside
// 0 to 125.
std::vector<HostFunction> exitFunctions();

}  // namespace nirq
