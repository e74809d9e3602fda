#pragma once
// The journal that makes an installer run a transaction. Before the run changes anything it
// writes a line saying what it is about to do: a folder it creates, a file it creates, a file it
// replaces (whose old content it keeps beside it under a hidden name until the run ends), a
// registry value it sets (with the old value, or none, and the keys it creates). A run that
// fails undoes the journal in reverse; a run that succeeds marks it done, then drops the kept
// contents and the journal. A run that was killed leaves its journal behind, and the next start
// in the same prefix undoes it (recoverAbandonedRuns).
//
// Journals lie in <prefix>/journal/, one per run, each locked by its run while it lives, so
// that runs at the same time never touch each other's journal. Lines are tab-separated fields;
// bytes below 0x20, 0x7F and "\" are written \xHH, so native names of any bytes survive.
//
// The journal protects against a failed, interrupted or killed run, not against a power cut:
// like the installed files themselves, it is not flushed to the disk.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/registry.h"

namespace nirq {

class InstallJournal {
public:
    // Starts the journal of a run. Throws ScriptError when it cannot be written.
    InstallJournal();
    // A journal that was neither committed nor rolled back stays for the next start to undo.
    ~InstallJournal();
    InstallJournal(const InstallJournal&) = delete;
    InstallJournal& operator=(const InstallJournal&) = delete;

    // Each is called just before the change and throws ScriptError when the line cannot be
    // written (then the change must not be made).
    void folderCreating(const std::filesystem::path& folder);
    // Keeps what stands at `target` (a file or a symbolic link) until the run ends.
    void fileWriting(const std::filesystem::path& target);
    void registryWriting(RegistryRoot root, const std::vector<std::string>& key, std::string_view valueName,
                         const RegistryWriteUndo& undo);

    // The run succeeded: its changes stay; the kept old contents and the journal go.
    void commit();
    // Undoes every change, newest first, and removes the journal. Gives what could not be
    // undone, one Windows-1252 sentence each.
    std::vector<std::string> rollback();

private:
    class File;
    void append(const std::string& line);

    std::unique_ptr<File> file_;
    std::unordered_set<std::string> createdByThisRun_;  // files that need no keeping again
};

struct Recovery {
    int runsUndone = 0;
    std::vector<std::string> problems;  // Windows-1252 sentences
};

// Undoes the journals of runs that were killed in this prefix and finishes those that were done
// when they ended; leaves the journals of runs that are still going.
Recovery recoverAbandonedRuns();

}  // namespace nirq
