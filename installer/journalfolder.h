#pragma once
// The folder <prefix>/journal/: one journal per run, named "<pid>-<letters>.journal" and locked
// (flock) by its run while the run lives, and the key that signs them, the file "schluessel" of
// 32 random bytes that only the user who made it may read.
//
// The key file's bytes also carry the runs' locks of their targets: a run locks one byte of it
// (an open file description lock) at a place given by the target's name, before it first
// changes the target, and holds it until it ends. The system releases the locks of a killed run.
//
// Journals and key are made and removed under the lock of the prefix folder: the last run to
// leave removes key and folder, never while another run starts.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace nirq {

class JournalFolder {
public:
    // For a run: makes the prefix, the folder and the key when missing, and the run's journal,
    // locked by it. Throws ScriptError when any of them cannot be made, or when the key is not
    // the user's alone.
    static std::unique_ptr<JournalFolder> forRun();
    // For finishing the runs that were killed: the folder as it is, with its key when it has a
    // sound one (else the key is empty and no journal holds). Null when there is no folder.
    static std::unique_ptr<JournalFolder> forRecovery();

    ~JournalFolder();
    JournalFolder(const JournalFolder&) = delete;
    JournalFolder& operator=(const JournalFolder&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    // The prefix, with its symbolic links resolved, as a journal names it.
    const std::string& prefix() const { return prefix_; }
    const std::string& key() const { return key_; }

    // The run's journal (forRun only): where it is, whether the run made the prefix, and the
    // open descriptor to append to.
    const std::filesystem::path& journal() const { return journal_; }
    bool prefixMade() const { return prefixMade_; }
    int journalDescriptor() const { return journalFd_; }

    // The journals in the folder, by name.
    std::vector<std::filesystem::path> journals() const;
    // Takes the lock of `target` for as long as this object lives. False when another run holds
    // it; true also where locks are not to be had (then nothing is held).
    bool lockTarget(const std::filesystem::path& target);
    // Whether a run is going in the prefix whose journal is not `except`.
    bool otherRunsGoing(const std::filesystem::path& except) const;

    // Under the prefix's lock: removes the journal `journal` (if not empty), then the key and the
    // folder when no journal is left, then the prefix when `prefixMade` and it is empty.
    void removeJournal(const std::filesystem::path& journal, bool prefixMade);

private:
    JournalFolder() = default;
    // removeJournal's tidying, with the prefix's lock held.
    void tidy(bool prefixMade);

    std::filesystem::path prefixPath_;
    std::filesystem::path folder_;
    std::string prefix_;
    std::string key_;
    int keyFd_ = -1;
    std::filesystem::path journal_;
    int journalFd_ = -1;
    bool prefixMade_ = false;
};

}  // namespace nirq
