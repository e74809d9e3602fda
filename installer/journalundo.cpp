/*
 * Takes back the steps of a run from its journal. undoSteps builds an Undoing, whose Known first
 * gathers the identities of the files and folders the run recorded; then the steps are walked from
 * last to first, and files are removed or renamed only when they match a recorded identity.
 * Problems are collected as sentences and do not stop the walk. For a run that is to stand,
 * dropKeptFiles deletes the kept old versions instead, and isCommitted reads the journal's last
 * step.
 */
#include "installer/journalundo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <cerrno>
#include <map>
#include <optional>

#include "installer/journaltext.h"
#include "installer/runlog.h"
#include "platform/atomicfile.h"
#include "platform/codepage.h"
#include "platform/fileidentity.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/textsplit.h"

namespace nirq {
namespace {

namespace fs = std::filesystem;
namespace step = journal_step;

std::optional<FileIdentity> identityIn(const JournalEntry& entry, std::size_t first) {
    if (entry.size() < first + 4) {
        return std::nullopt;
    }
    return FileIdentity::fromFields({entry[first], entry[first + 1], entry[first + 2], entry[first + 3]});
}

// A "+" in front tells a present but empty value from a missing one: "+" gives an empty text,
// "+abc" gives "abc", and a field without it gives none.
std::optional<std::string> optionalValue(const std::string& field) {
    if (field.empty() || field.front() != '+') {
        return std::nullopt;
    }
    return field.substr(1);
}

// What the journal knows of the run's own files and folders, by path.
struct Known {
    std::map<std::string, std::vector<FileIdentity>> contents;  // every file the run named there
    std::map<std::string, FileIdentity> folders;                // the folder the run made there

    explicit Known(const std::vector<JournalEntry>& steps) {
        for (const JournalEntry& entry : steps) {
            if (entry.size() == 6 && entry[0] == step::kContent) {
                if (const std::optional<FileIdentity> identity = identityIn(entry, 2)) {
                    contents[entry[1]].push_back(*identity);
                }
            } else if (entry.size() == 6 && entry[0] == step::kFolderMade) {
                if (const std::optional<FileIdentity> identity = identityIn(entry, 2)) {
                    folders[entry[1]] = *identity;
                }
            }
        }
    }

    // Whether what `info` describes is a file the run wrote at `path`, unchanged.
    bool isOwnFile(const std::string& path, const struct stat& info) const {
        const auto found = contents.find(path);
        if (found == contents.end()) {
            return false;
        }
        for (const FileIdentity& identity : found->second) {
            if (identity.unchanged(info)) {
                return true;
            }
        }
        return false;
    }

    // Removes the temporary names of the run's files that killed writers left in their folders,
    // each folder read once; another writer's temporary files there are not the run's and stay.
    void removeOwnTemporaries() const {
        std::map<fs::path, std::vector<const FileIdentity*>> byFolder;
        for (const auto& [path, identities] : contents) {
            for (const FileIdentity& identity : identities) {
                byFolder[fs::path(path).parent_path()].push_back(&identity);
            }
        }
        for (const auto& [folder, identities] : byFolder) {
            std::error_code failed;
            // A folder that cannot be opened yields an empty range here, so it is passed over and
            // the other folders are still read.
            for (const fs::directory_entry& entry : fs::directory_iterator(folder, failed)) {
                struct stat info {};
                if (!isTemporaryFileName(entry.path().filename().native()) ||
                    ::lstat(entry.path().c_str(), &info) != 0) {
                    continue;
                }
                for (const FileIdentity* identity : identities) {
                    if (identity->sameInode(info)) {
                        ::unlink(entry.path().c_str());
                        break;
                    }
                }
            }
        }
    }
};

class Undoing {
public:
    Undoing(const std::vector<JournalEntry>& steps, const UndoSituation& situation)
        : steps_(steps), situation_(situation), known_(steps) {}

    std::vector<std::string> run() {
        // Comes before the walk, since a leftover temporary would keep undoFolder from removing
        // its folder.
        if (situation_.afterKill) {
            known_.removeOwnTemporaries();
        }
        // Backwards, so that the files made in a folder are gone before the step that made the
        // folder comes up. The index runs from size - 1 down to 0.
        for (std::size_t i = steps_.size(); i-- > 0;) {
            const JournalEntry& entry = steps_[i];
            if (entry.empty()) {
                continue;
            }
            logStep(entry);
            // The field counts are part of the match; a step of another kind or length changes
            // nothing. Content and folder-made steps have no branch because Known has already read
            // them.
            if (entry[0] == step::kFolder && entry.size() == 2) {
                undoFolder(entry[1], i + 1 == steps_.size());
            } else if (entry[0] == step::kFile && entry.size() == 2) {
                undoFile(entry[1]);
            } else if (entry[0] == step::kReplaced && entry.size() == 7) {
                undoReplacement(entry[1], entry[2], identityIn(entry, 3));
            } else if (entry[0] == step::kRegistry && entry.size() == 7) {
                undoRegistry(entry);
            }
        }
        return std::move(problems_);
    }

private:
    // The steps that change something go into the run's log: what kind of change, and where.
    static void logStep(const JournalEntry& entry) {
        if (entry[0] == step::kRegistry && entry.size() == 7) {
            logRun("R\u00fcckg\u00e4ngig", QString::fromLatin1(step::kRegistry.data()) + QLatin1Char(' ') +
                                               ansiToQString(entry[2]) + QLatin1Char('\\') +
                                               ansiToQString(entry[3]));
        } else if ((entry[0] == step::kFolder || entry[0] == step::kFile || entry[0] == step::kReplaced) &&
                   entry.size() >= 2) {
            logRun("R\u00fcckg\u00e4ngig", QString::fromStdString(entry[0]) + QLatin1Char(' ') +
                                               ansiToQString(displayPath(fs::path(entry[1]))));
        }
    }

    // A folder directly in the prefix counts as shared: it is left while other runs are going, and
    // a failed rmdir there is not reported. For all other folders mayChange decides.
    void undoFolder(const std::string& path, bool lastStep) {
        const bool shared = isPrefixFolder(path, situation_.prefix);
        if (shared ? situation_.othersGoing : !situation_.mayChange(path)) {
            return;
        }
        struct stat info {};
        // lstat does not follow a symbolic link, so a link put in the folder's place is no
        // directory here and stays.
        if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            return;
        }
        const auto made = known_.folders.find(path);
        // Without its identity the folder is the run's only when the run was killed making it.
        const bool own =
            made != known_.folders.end() ? made->second.sameInode(info) : situation_.afterKill && lastStep;
        // The order counts: rmdir runs only for the run's own folder, and `shared` then silences a
        // failure. As rmdir removes empty folders only, foreign contents survive.
        if (!own || ::rmdir(path.c_str()) == 0 || shared) {
            return;
        }
        const int error = errno;
        problems_.push_back(
            error == ENOTEMPTY || error == EEXIST
                ? pathSentence(u"Der Ordner \u201E%1\u201C enth\u00E4lt fremde Dateien und bleibt.", path)
                : pathSentence(u"Der Ordner \u201E%1\u201C bleibt: %2.", path, error));
    }

    // The step is written before the file exists, so a missing file is normal after an early end.
    // A file that matches no content step for this path, or was changed since, stays without a
    // sentence.
    void undoFile(const std::string& path) {
        if (!situation_.mayChange(path)) {
            return;
        }
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0 && known_.isOwnFile(path, info) &&
            ::unlink(path.c_str()) != 0) {
            problems_.push_back(pathSentence(u"Die Datei \u201E%1\u201C bleibt: %2.", path, errno));
        }
    }

    // Whether the kept file is the old version: the old file itself under a second name, or the
    // copy the run wrote.
    bool isKept(const std::string& kept, const std::optional<FileIdentity>& old) const {
        struct stat info {};
        // For the old file under its second name the inode is enough; a copy has an inode of its
        // own and must match a content step recorded for `kept`.
        return ::lstat(kept.c_str(), &info) == 0 &&
               ((old && old->sameInode(info)) || known_.isOwnFile(kept, info));
    }

    // Decides by what lies at both names. If the old file is still at `path`, `kept` is dropped.
    // If no valid kept file exists, that is reported only when the run's file is at `path`. If
    // `path` is free or holds the run's file, `kept` is renamed back. Anything else at `path` is
    // foreign: both files stay and are named in a sentence.
    void undoReplacement(const std::string& path, const std::string& kept,
                         const std::optional<FileIdentity>& old) {
        if (!situation_.mayChange(path)) {
            return;
        }
        struct stat info {};
        const bool present = ::lstat(path.c_str(), &info) == 0;
        const bool keptThere = isKept(kept, old);
        if (present && old && old->unchanged(info)) {
            // The old file was never replaced: a copy kept of it is not needed.
            if (keptThere) {
                ::unlink(kept.c_str());
            }
        } else if (!keptThere) {
            if (present && known_.isOwnFile(path, info)) {
                problems_.push_back(pathSentence(
                    u"Die alte Fassung von \u201E%1\u201C fehlt; sie lag unter \u201E%2\u201C.", path, kept));
            }
        } else if (!present || known_.isOwnFile(path, info)) {
            if (::rename(kept.c_str(), path.c_str()) != 0) {
                problems_.push_back(pathSentence(
                    u"Die alte Fassung von \u201E%1\u201C l\u00E4sst sich nicht wiederherstellen: %2.", path,
                    errno));
            }
        } else {
            problems_.push_back(pathSentence(
                u"\u201E%1\u201C wurde inzwischen von anderer Seite ge\u00E4ndert und bleibt so; die "
                u"alte Fassung liegt unter \u201E%2\u201C.",
                path, kept));
        }
    }

    void undoRegistry(const JournalEntry& entry) {
        const RegistryRoot root = entry[1] == "H" ? RegistryRoot::LocalMachine : RegistryRoot::CurrentUser;
        const std::optional<std::vector<std::string>> key = RegistryHive::splitKeyPath(entry[2]);
        // Fields 4 and 6 are the old and the new text, 5 the key that was made; without its "+"
        // each counts as absent.
        RegistryWriteUndo undo{optionalValue(entry[4]), std::nullopt, optionalValue(entry[6])};
        if (const std::optional<std::string> newKey = optionalValue(entry[5])) {
            undo.newKey = RegistryHive::splitKeyPath(*newKey);
        }
        std::string error;
        // A key path that cannot be split is reported with an empty reason, because
        // undoRegistryWrite is then not called.
        if (!key || !undoRegistryWrite(root, *key, entry[3], undo, &error)) {
            const std::string_view rootName = registryRootName(root);
            problems_.push_back(qstringToAnsi(
                QStringLiteral(u"Der Registrierungswert \u201E%1\\%2\\%3\u201C l\u00E4sst sich "
                               u"nicht zur\u00FCcksetzen: %4")
                    .arg(QString::fromLatin1(rootName.data(), static_cast<qsizetype>(rootName.size())),
                         ansiToQString(entry[2]), ansiToQString(entry[3]), ansiToQString(error))));
        }
    }

    const std::vector<JournalEntry>& steps_;
    const UndoSituation& situation_;
    Known known_;
    std::vector<std::string> problems_;
};

}  // namespace

// True for a folder directly inside the prefix, not for the prefix itself: with the prefix /opt/n,
// /opt/n/lib holds, while /opt/n/lib/x and /opt/n do not. The parent's symbolic links are resolved
// but not those of `prefix`, which must come resolved.
bool isPrefixFolder(const fs::path& folder, const fs::path& prefix) {
    std::error_code failed;
    fs::path place = fs::absolute(folder, failed).lexically_normal();
    if (!place.has_filename()) {
        place = place.parent_path();  // a trailing separator
    }
    // weakly_canonical gives an empty path on failure, which would equal an empty prefix; hence
    // the first test.
    return !prefix.empty() && fs::weakly_canonical(place.parent_path(), failed) == prefix;
}

std::vector<std::string> undoSteps(const std::vector<JournalEntry>& steps, const UndoSituation& situation) {
    return Undoing(steps, situation).run();
}

// Applies the same test as isKept, so a foreign file under the kept name stays. Afterwards
// undoSteps can no longer restore the replaced files, so call it only when the run is not to be
// undone.
void dropKeptFiles(const std::vector<JournalEntry>& steps) {
    const Known known(steps);
    for (const JournalEntry& entry : steps) {
        if (entry.size() != 7 || entry[0] != step::kReplaced) {
            continue;
        }
        const std::optional<FileIdentity> old = identityIn(entry, 3);
        struct stat info {};
        if (::lstat(entry[2].c_str(), &info) == 0 &&
            ((old && old->sameInode(info)) || known.isOwnFile(entry[2], info))) {
            ::unlink(entry[2].c_str());
        }
    }
}

// Only the last step counts: a journal ending in "gesichert" is committed, but one more step after
// it makes it uncommitted again until "fertig" follows. A journal without steps is not committed.
bool isCommitted(const std::vector<JournalEntry>& steps) {
    return !steps.empty() && steps.back().size() == 1 &&
           (steps.back()[0] == step::kDone || steps.back()[0] == step::kSaved);
}

}  // namespace nirq
