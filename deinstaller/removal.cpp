/*
 * Takes an installation off the disk and out of the registry, guided by the manifest of what was
 * made and by the lines a script added to the record. removeInstallation runs one Remover, whose
 * steps share a report: files first, then folders from the deepest up, then registry values and
 * keys, and the uninstall data at the very end. Each file or folder is reached through openParent,
 * which opens the path name by name and refuses symbolic links. A problem is noted in the report
 * and the next entry follows; entries in `failed` keep the uninstall data in place.
 */
#include "deinstaller/removal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>
#include <set>

#include "installer/uninstalllist.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/sha256.h"
#include "platform/systemerror.h"

namespace nirq {
namespace {

namespace fs = std::filesystem;

// "„<text>“ <what>" in Windows-1252; `what` may hold %1 for `detail`.
std::string sentence(std::string_view text, const char16_t* what, const QString& detail = {}) {
    // The detail goes into the tail before the name is joined on, so a file called "50%1.txt"
    // keeps its name. The test is for a null string, not an empty one: an empty detail still
    // replaces %1.
    QString tail = QString::fromUtf16(what);
    if (!detail.isNull()) {
        tail = tail.arg(detail);
    }
    return qstringToAnsi(QStringLiteral(u"\u201E") + ansiToQString(text) + QStringLiteral(u"\u201C ") + tail);
}

QString reasonOf(int errorNumber) {
    return ansiToQString(systemErrorText(errorNumber));
}

// Compares whole names, not characters: "/opt/spiel2" is not within "/opt/spiel", but
// "/opt/spiel/daten" is, as "daten" remains once all parts of the folder have matched. The folder
// itself is not within itself. Both paths must be clean, since a trailing slash would count as one
// more, empty part.
bool isStrictlyWithin(const fs::path& path, const fs::path& folder) {
    auto part = path.begin();
    for (const fs::path& name : folder) {
        if (part == path.end() || *part != name) {
            return false;
        }
        ++part;
    }
    return part != path.end();
}

// The root counts as a part: "/opt/spiel" has depth 3.
std::size_t depthOf(const fs::path& path) {
    return static_cast<std::size_t>(std::distance(path.begin(), path.end()));
}

// Owns one descriptor, or none when it is negative. Copying is ruled out because two owners would
// close the same number twice, the second time perhaps a file opened since.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    void reset(int fd) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }
    // Gives up ownership: the caller must close the descriptor, and the destructor then finds -1
    // and does nothing.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// Where a path a script wrote lies now: its folder with every link resolved, and its name;
// nullopt when that folder does not exist.
std::optional<fs::path> currentLocation(const fs::path& native) {
    fs::path clean = native.lexically_normal();
    // "/opt/spiel/" has an empty last name after normalizing; stepping to the parent gives
    // "/opt/spiel", so that the last name below is a real one.
    while (!clean.has_filename() && clean.has_relative_path()) {
        clean = clean.parent_path();
    }
    if (clean == clean.root_path()) {
        return clean;
    }
    std::error_code failed;
    // Only the folder is resolved, never the last name: if that is itself a link, the link is
    // meant and not its target. With "/opt" linked to "/mnt/opt", "/opt/a.txt" becomes
    // "/mnt/opt/a.txt".
    const fs::path folder = fs::canonical(clean.parent_path(), failed);
    return failed ? std::nullopt : std::optional<fs::path>(folder / clean.filename());
}

// Whether the open file still holds what the installation wrote.
bool holdsWhatWasWritten(int fd, const ManifestFile& made) {
    // The size is compared first, which spares reading a file that cannot match. Requiring a
    // regular file also keeps folders, pipes and devices out of the read loop.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uint64_t>(info.st_size) != made.size) {
        return false;
    }
    Sha256 digest;
    std::vector<char> buffer(1 << 20);
    // Reads pieces of up to 1 MiB until pread returns 0. An interrupted call is repeated at the
    // same offset; any other read error counts as not matching, so the file stays.
    for (off_t offset = 0;;) {
        const ssize_t got = ::pread(fd, buffer.data(), buffer.size(), offset);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            break;
        }
        digest.update(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
        offset += got;
    }
    return sameSha256(digest.hexDigest(), made.sha256);
}

struct Entry {
    std::string shown;  // as the uninstall data names it
    fs::path path;      // absolute, clean
};

// Good for a single run(), which moves the report out. It keeps references to the record and the
// manifest, so both must outlive it.
class Remover {
public:
    // The data file is resolved like the entries, so that removeFolders can compare its path with
    // theirs. If its folder cannot be resolved, the merely normalized path has to do.
    Remover(const UninstallRecord& record, const InstallManifest& manifest, const fs::path& dataFile)
        : record_(record),
          manifest_(manifest),
          dataFile_(
              currentLocation(fs::absolute(dataFile)).value_or(fs::absolute(dataFile).lexically_normal())) {
        for (const ManifestFolder& folder : manifest_.folders) {
            madeFolders_.push_back(folder.path);
        }
    }

    // The order matters: folders can only go once the files in them are gone, and the uninstall
    // data only once nothing has failed. A failure in one step does not stop the next. The second
    // removeFolders takes up the folders that the first one put aside because the uninstall data
    // still lay in them.
    RemovalReport run() {
        removeMadeFiles();
        removeFilesTheScriptAdded();
        removeFolders(foldersToRemove());
        removeRegistryValues();
        if (report_.failed.empty()) {
            removeEntry({displayPath(dataFile_), dataFile_}, false);
            removeFolders(std::move(deferred_));
        }
        return std::move(report_);
    }

private:
    static std::string shownName(const std::string& line, const fs::path& path) {
        return line.empty() ? displayPath(path) : line;
    }

    // Each sentence added here also keeps the uninstall data in place, so only what a second run
    // could still remove belongs here, not what stays on purpose.
    void fail(std::string text) {
        if (std::find(report_.failed.begin(), report_.failed.end(), text) == report_.failed.end()) {
            report_.failed.push_back(std::move(text));
        }
    }

    static void add(std::vector<std::string>& list, std::string text) {
        if (std::find(list.begin(), list.end(), text) == list.end()) {
            list.push_back(std::move(text));
        }
    }

    bool isInsideMadeFolder(const fs::path& path) const {
        return std::any_of(madeFolders_.begin(), madeFolders_.end(),
                           [&](const fs::path& folder) { return isStrictlyWithin(path, folder); });
    }

    // The folder holding `entry`, opened one name at a time from "/" through no symbolic link.
    // -1 when it cannot be opened: reported, unless it is simply gone.
    int openParent(const Entry& entry) {
        // O_PATH descriptors serve only as a starting point for the next *at call, so no read
        // permission on the folders is needed. For "/opt/spiel/a.txt" the walk opens "opt" and
        // then "spiel"; the file name itself is left to the caller.
        FileDescriptor folder(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        fs::path walked = "/";
        for (const fs::path& name : entry.path.parent_path().relative_path()) {
            walked /= name;
            const int next =
                ::openat(folder.get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (next < 0) {
                // Saved at once, because fstatat may overwrite errno. The code alone need not tell
                // a link from a plain file standing in the way, so the name itself is examined to
                // choose the message.
                const int error = errno;
                struct stat info {};
                if (::fstatat(folder.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                    S_ISLNK(info.st_mode)) {
                    fail(sentence(
                        entry.shown,
                        u"f\u00FChrt \u00FCber die symbolische Verkn\u00FCpfung \u201E%1\u201C und bleibt.",
                        ansiToQString(displayPath(walked))));
                } else if (error != ENOENT) {
                    fail(sentence(entry.shown, u"kann nicht entfernt werden: %1.", reasonOf(error)));
                }
                return -1;
            }
            // Closes the folder above, so only the innermost one stays open.
            folder.reset(next);
        }
        return folder.release();
    }

    // Removes a file or link, or with `folder` an empty folder. False when a folder still holds
    // something.
    bool removeEntry(const Entry& entry, bool folder) {
        // True means that nothing is left to do, not that the entry is gone: it also covers
        // entries already missing and those just reported. The root has no name that could be
        // unlinked.
        if (entry.path == entry.path.root_path()) {
            return true;
        }
        const FileDescriptor parent(openParent(entry));
        if (parent.get() < 0) {
            return true;
        }
        // unlinkat does not follow the last name either: a symbolic link goes itself, and its
        // target stays.
        if (::unlinkat(parent.get(), entry.path.filename().c_str(), folder ? AT_REMOVEDIR : 0) == 0) {
            return true;
        }
        const int error = errno;
        if (error == ENOENT) {
            return true;  // gone already
        }
        // POSIX allows both codes for a folder that is not empty. The caller decides whether to
        // wait or to name it.
        if (folder && (error == ENOTEMPTY || error == EEXIST)) {
            return false;
        }
        // A file where a folder was expected, or the reverse, is kept on purpose. It goes to
        // `foreign` and not to `failed`, so it does not hold back the uninstall data.
        if ((folder && error == ENOTDIR) || (!folder && error == EISDIR)) {
            add(report_.foreign, entry.shown);  // something else stands there now
        } else {
            fail(sentence(entry.shown, u"kann nicht entfernt werden: %1.", reasonOf(error)));
        }
        return true;
    }

    void removeMadeFiles() {
        for (const ManifestFile& made : manifest_.files) {
            const Entry entry{shownName(made.line, made.path), made.path};
            // Removing this one would not bring back what it replaced, so it is left alone without
            // looking at its content.
            if (made.existedBefore) {
                add(report_.foreign, entry.shown);
                continue;
            }
            // Kept open across the check and the removal, so both act in the same folder even if a
            // folder above is renamed meanwhile.
            const FileDescriptor parent(openParent(entry));
            if (parent.get() < 0) {
                continue;
            }
            const fs::path name = entry.path.filename();
            // O_NOFOLLOW makes a link fail with ELOOP instead of opening its target. O_NONBLOCK
            // keeps the open from hanging on a pipe put in the file's place; the regular file test
            // then turns it down.
            const FileDescriptor file(
                ::openat(parent.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
            if (file.get() < 0) {
                const int error = errno;
                if (error == ELOOP) {
                    add(report_.changed, entry.shown);  // a link stands where the file was
                } else if (error != ENOENT) {
                    fail(sentence(entry.shown, u"kann nicht entfernt werden: %1.", reasonOf(error)));
                }
                continue;
            }
            if (!holdsWhatWasWritten(file.get(), made)) {
                add(report_.changed, entry.shown);
            } else if (::unlinkat(parent.get(), name.c_str(), 0) != 0 && errno != ENOENT) {
                fail(sentence(entry.shown, u"kann nicht entfernt werden: %1.", reasonOf(errno)));
            }
        }
    }

    // Where a line of "dateien" or "ordner" that the installation did not write itself lies
    // now; nullopt when there is nothing to do for it (reported where it matters).
    std::optional<Entry> lineTheScriptAdded(const std::string& line) {
        fs::path native;
        try {
            native = existingNativePath(line);
        } catch (const PathError& error) {
            // Goes to `failed`, so a line whose path cannot be worked out keeps the uninstall data
            // for another run.
            fail(sentence(line, u"bleibt: %1", QString::fromUtf8(error.what())));
            return std::nullopt;
        }
        if (native.empty()) {
            return std::nullopt;
        }
        // currentLocation resolves ".." by its text alone, which can point elsewhere than the disk
        // does when a link comes before it; such a line is only named.
        if (!native.is_absolute() || hasDotParts(line)) {
            add(report_.foreign, line);
            return std::nullopt;
        }
        const std::optional<fs::path> location = currentLocation(native);
        if (!location) {
            return std::nullopt;  // its folder is gone, so is it
        }
        return Entry{line, *location};
    }

    void removeFilesTheScriptAdded() {
        // removeMadeFiles has already decided about these. Without the check by line here and by
        // path below, which catches another spelling, a changed file that was just kept would be
        // deleted after all, since script files are not compared with a digest.
        std::set<std::string> written;
        for (const ManifestFile& made : manifest_.files) {
            written.insert(made.line);
        }
        for (const std::string& line : record_.lines(kFileSection)) {
            if (written.contains(line)) {
                continue;
            }
            std::optional<Entry> entry = lineTheScriptAdded(line);
            if (!entry || manifest_.findFile(entry->path)) {
                continue;
            }
            // Looked up in the line, because currentLocation has dropped the trailing separator
            // from the path.
            if (!line.empty() && isScriptPathSeparator(line.back())) {
                add(report_.foreign, line);  // names a folder, not a file
            } else if (isInsideMadeFolder(entry->path)) {
                // There is no size or digest for such a file; lying inside a made folder is what
                // permits its removal. The result can be ignored, as false is returned only for
                // folders.
                removeEntry(*entry, false);
            } else if (struct stat info{}; ::lstat(entry->path.c_str(), &info) == 0) {
                // lstat sees the entry itself, so even a link without a target is named, while a
                // line whose file is gone is passed over.
                add(report_.foreign, line);
            }
        }
    }

    std::vector<Entry> foldersToRemove() {
        std::vector<Entry> folders;
        std::set<std::string> written;
        // The made folders need no further test. Lines from the script follow and must lie inside
        // one of them.
        for (const ManifestFolder& folder : manifest_.folders) {
            folders.push_back({shownName(folder.line, folder.path), folder.path});
            written.insert(folder.line);
        }
        for (const std::string& line : record_.lines(kFolderSection)) {
            if (written.contains(line)) {
                continue;
            }
            std::optional<Entry> entry = lineTheScriptAdded(line);
            if (!entry || manifest_.hasFolder(entry->path)) {
                continue;
            }
            if (isInsideMadeFolder(entry->path)) {
                folders.push_back(std::move(*entry));
            } else if (struct stat info{}; ::lstat(entry->path.c_str(), &info) == 0) {
                add(report_.foreign, line);
            }
        }
        return folders;
    }

    // Deepest first. A folder that holds the uninstall data waits for it.
    void removeFolders(std::vector<Entry> folders) {
        // A folder must be empty to go, so "/opt/spiel/daten" with depth 4 comes before
        // "/opt/spiel" with 3. Equal depths keep their order.
        std::stable_sort(folders.begin(), folders.end(),
                         [](const Entry& a, const Entry& b) { return depthOf(a.path) > depthOf(b.path); });
        std::set<fs::path> done;
        for (Entry& folder : folders) {
            // The set skips a path listed twice, which otherwise could be named a second time
            // under another spelling.
            if (!done.insert(folder.path).second || removeEntry(folder, true)) {
                continue;
            }
            // The uninstall data may be all that keeps this folder from being empty. If other
            // files lie there too, the second pass finds the data gone and names the folder in
            // `left`.
            if (struct stat info{};
                isStrictlyWithin(dataFile_, folder.path) && ::lstat(dataFile_.c_str(), &info) == 0) {
                deferred_.push_back(std::move(folder));
            } else {
                add(report_.left, folder.shown);
            }
        }
    }

    // The work for one registry root, gathered first so that each root is edited once. `made`
    // points into the manifest, which must not change meanwhile.
    struct RootWork {
        std::vector<const ManifestValue*> made;
        std::vector<std::pair<std::string, RegistryValuePath>> added;  // by the script
        std::vector<std::vector<std::string>> keys;
    };

    void removeRegistryValues() {
        std::map<RegistryRoot, RootWork> roots;
        for (const ManifestValue& value : manifest_.values) {
            if (value.existedBefore) {
                add(report_.foreign, valueName(value.root, value.key, value.name));
            } else {
                roots[value.root].made.push_back(&value);
            }
        }
        for (const ManifestKey& key : manifest_.keys) {
            roots[key.root].keys.push_back(key.key);
        }
        for (const std::string& line : record_.lines(kRegistryValueSection)) {
            const RegistryValuePath value = splitRegistryValuePath(line);
            // A line whose key path does not split is dropped here, which lets removeFromRoot use
            // the split result without a test. A value the manifest knows is dropped too, as it
            // has been dealt with above.
            const std::optional<std::vector<std::string>> key = RegistryHive::splitKeyPath(value.keyPath);
            if (key && !manifest_.findValue(value.root, *key, value.valueName)) {
                roots[value.root].added.emplace_back(line, value);
            }
        }
        for (auto& entry : roots) {
            // Named references: a lambda cannot capture structured bindings in every compiler.
            const auto& root = entry.first;
            auto& work = entry.second;
            // A root without its file holds nothing; none is created here.
            if (struct stat info{}; ::stat(registryFile(root).c_str(), &info) != 0) {
                continue;
            }
            std::string error;
            // An edit that fails lands in `failed` with its reason, so the uninstall data stays;
            // the other roots are still worked on.
            if (!editRegistry(
                    root, [&](RegistryHive& hive) { return removeFromRoot(hive, root, work); }, &error)) {
                fail(qstringToAnsi(QStringLiteral(u"Die Registrierung bleibt: ") + ansiToQString(error)));
            }
        }
    }

    // The key {"Software", "Spiel"} and the name "Pfad" become the root's name followed by
    // "\Software\Spiel\Pfad".
    static std::string valueName(RegistryRoot root, const std::vector<std::string>& key,
                                 const std::string& name) {
        std::string text(registryRootName(root));
        for (const std::string& part : key) {
            text += "\\" + part;
        }
        return text + "\\" + name;
    }

    // Unlike isStrictlyWithin, this accepts the made key itself. The size test comes first because
    // std::equal reads as many names from `key` as the made key has.
    bool isBelowMadeKey(RegistryRoot root, const std::vector<std::string>& key) const {
        return std::any_of(manifest_.keys.begin(), manifest_.keys.end(), [&](const ManifestKey& made) {
            return made.root == root && made.key.size() <= key.size() &&
                   std::equal(
                       made.key.begin(), made.key.end(), key.begin(),
                       [](const std::string& a, const std::string& b) { return sameRegistryName(a, b); });
        });
    }

    bool removeFromRoot(RegistryHive& hive, RegistryRoot root, RootWork& work) {
        for (const ManifestValue* value : work.made) {
            hive.removeValue(value->key, value->name);
        }
        for (const auto& [line, value] : work.added) {
            const std::vector<std::string> key = *RegistryHive::splitKeyPath(value.keyPath);
            if (isBelowMadeKey(root, key)) {
                // Below a made key the value goes whatever it holds; elsewhere it is only named,
                // and only if it still exists.
                hive.removeValue(key, value.valueName);
            } else if (const RegistryHive::Key* found = hive.findKey(key);
                       found && hive.findValue(*found, value.valueName)) {
                add(report_.foreign, line);
            }
        }
        // Values are gone by now, so keys may have become empty. Longer paths come first, so a
        // subkey goes before the key that holds it; among equal lengths none contains another.
        std::sort(work.keys.begin(), work.keys.end(),
                  [](const auto& a, const auto& b) { return a.size() > b.size(); });
        for (const std::vector<std::string>& key : work.keys) {
            hive.removeKeyIfEmpty(key);
        }
        return true;
    }

    const UninstallRecord& record_;
    const InstallManifest& manifest_;
    const fs::path dataFile_;
    std::vector<fs::path> madeFolders_;
    // Folders that were not empty while the uninstall data lay in them; run() tries them again
    // after removing it.
    std::vector<Entry> deferred_;
    RemovalReport report_;
};

}  // namespace

RemovalReport removeInstallation(const UninstallRecord& record, const InstallManifest& manifest,
                                 const fs::path& dataFile) {
    return Remover(record, manifest, dataFile).run();
}

}  // namespace nirq
