#pragma once
// Undoing a run's journal, newest step first, as far as each change is still the run's own: a
// file while it is the very file the run wrote there (its identity), a folder while it is the
// folder the run made and is empty, a replaced file's old version over the run's own file or
// where nothing stands, a registry value while it holds the run's text. What another program or
// the user changed since stays as it is.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "installer/journalformat.h"

namespace nirq {

struct UndoSituation {
    // The run was killed: temporary files of its writers may lie about, and the folder it was
    // making at that moment may exist without its identity written.
    bool afterKill = false;
    // Runs are going in the prefix: the prefix's own folders (drive roots, the registry's
    // folder) stay, since those runs may be about to write into them.
    bool othersGoing = false;
    std::filesystem::path prefix;
    // Takes the lock of a target before it is changed; false when a running run holds it.
    std::function<bool(const std::filesystem::path&)> mayChange;
};

// Whether `folder` lies directly in the prefix `prefix` (whose links are resolved): a drive root
// or the registry's folder, which every run in the prefix uses.
bool isPrefixFolder(const std::filesystem::path& folder, const std::filesystem::path& prefix);

// Gives what could not be undone, one Windows-1252 sentence each.
std::vector<std::string> undoSteps(const std::vector<JournalEntry>& steps, const UndoSituation& situation);

// After a run that succeeded: removes the old versions it kept.
void dropKeptFiles(const std::vector<JournalEntry>& steps);

// Whether the run was done, or had reached its commit point: its uninstall data saved, and no
// change after it.
bool isCommitted(const std::vector<JournalEntry>& steps);

}  // namespace nirq
