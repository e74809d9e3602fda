#pragma once
// The journal that makes an installer run a transaction. Before the run changes anything it
// writes a step saying what it is about to do: a folder it makes, a file it makes, a file it
// replaces (whose old content it keeps beside it under a hidden name until the run ends), a
// registry value it sets (with the old value, or none, the keys it makes and the new text). Each
// file of the run is journaled with its identity before it gets a name, and each folder once it
// is made, so that undoing removes only what is still the run's own.
//
// A run that fails undoes its steps in reverse; a run that succeeds marks its journal done, then
// drops the kept contents and the journal. The run's commit point is reached when it has saved
// its uninstall data and called no function that changes anything after that: from there on an
// error or a signal no longer undoes the installation the person was told about. A killed run leaves its journal
// behind, and the next start in the same prefix undoes it (recoverAbandonedRuns).
//
// Journals lie in <prefix>/journal/ (journalfolder.h), signed with the folder's key
// (journalformat.h) and bound to the prefix. Before a run first changes a target (a file, a
// launcher, a folder it makes) it takes the target's lock; another run that holds it is going
// into the same target, and this run ends with an error instead (a ScriptError), undoing its own
// changes. The prefix's own folders (drive roots, the registry's) are shared and not locked.
//
// The journal protects against a failed, interrupted or killed run, not against a power cut:
// like the installed files themselves, it is not flushed to the disk.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "installer/journalformat.h"
#include "platform/atomicfile.h"
#include "platform/foldercreation.h"
#include "platform/registry.h"

namespace nirq {

class JournalFolder;

class InstallJournal : public FolderCreationWatcher {
public:
    // Starts the journal of a run; until the run ends it learns of the folders that the programs
    // make on the way (foldercreation.h). Throws ScriptError when it cannot be written.
    InstallJournal();
    // A journal that was neither committed nor rolled back stays for the next start to undo.
    ~InstallJournal() override;
    InstallJournal(const InstallJournal&) = delete;
    InstallJournal& operator=(const InstallJournal&) = delete;

    // Each is called just before the change and throws ScriptError when the step cannot be
    // written or another run holds the target (then the change must not be made).
    void folderCreating(const std::filesystem::path& folder) override;
    void folderCreated(const std::filesystem::path& folder, const FileIdentity& identity) override;
    // Keeps what stands at `target` (a file or a symbolic link) until the run ends. Gives the
    // watcher for the writer of the new file, which journals the file's identity.
    NamingWatcher fileWriting(const std::filesystem::path& target);
    void registryWriting(RegistryRoot root, const std::vector<std::string>& key, std::string_view valueName,
                         const RegistryWriteUndo& undo);
    // The script calls a function that changes something: the run leaves its commit point, even
    // when the call fails before it changes anything.
    void changeBeginning() { changeSinceSaving_ = true; }
    // The uninstall data was saved: the run is at its commit point until the next change.
    void uninstallDataSaved();
    bool atCommitPoint() const;

    // The run succeeded: its changes stay; the kept old contents and the journal go.
    void commit();
    // Undoes every change that is still the run's own, newest first, and removes the journal.
    // Gives what could not be undone, one Windows-1252 sentence each.
    std::vector<std::string> rollback();

private:
    void append(JournalEntry step);
    void lockTarget(const std::filesystem::path& target);
    void keepOldVersion(const std::filesystem::path& target, const struct stat& existing);
    void end();

    std::unique_ptr<JournalFolder> folder_;
    JournalSigner signer_;
    std::vector<JournalEntry> steps_;                   // as written, for the rollback
    std::unordered_set<std::string> createdByThisRun_;  // files that need no keeping again
    bool changeSinceSaving_ = false;
    std::optional<ScopedFolderCreationWatcher> watching_;
};

struct Recovery {
    int runsUndone = 0;
    std::vector<std::string> problems;  // what could not be undone; Windows-1252 sentences
    std::vector<std::string> setAside;  // journals not (or not wholly) undone, and why
};

// Undoes the journals of runs that were killed in this prefix and finishes those that were done
// (or at their commit point) when they ended; leaves the journals of runs that are still going
// and those of other users. A journal of this user that no run of this prefix wrote (its
// checksums do not hold under the prefix's key, or it names another prefix) is not undone: it is
// put aside as "NAME.ungueltig" and named in `setAside`.
Recovery recoverAbandonedRuns();

}  // namespace nirq
