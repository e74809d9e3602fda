#pragma once
// The installer's own settings for unattended runs, beside NIRQ_MESSAGES and NIRQ_ANSWER:
// NIRQ_FOLDER answers the folder dialog (a native path, or "cancel"; unset: the dialog's
// starting folder), NIRQ_CLICKS names a file of scripted clicks (see clickscript.h) for the
// script's modal windows.

#include <memory>
#include <optional>
#include <string>

#include "installer/clickscript.h"
#include "installer/folderchooser.h"
#include "platform/messages.h"

namespace nirq {

struct UnattendedInstall {
    // Set in an unattended run (`record` is where its boxes go); null: the dialog asks.
    std::unique_ptr<FolderChooser> folders;
    std::optional<ClickScript> clicks;
    // UTF-8, for standard error: NIRQ_CLICKS names a file that cannot be read.
    std::string error;
};

// Reads NIRQ_FOLDER (only when `unattended`) and NIRQ_CLICKS.
UnattendedInstall unattendedInstallFromEnvironment(MessageSink& record, bool unattended);

}  // namespace nirq
