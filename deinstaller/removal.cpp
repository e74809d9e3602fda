#include "deinstaller/removal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>

#include "installer/uninstalllist.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/systemerror.h"

namespace nirq {
namespace {

namespace fs = std::filesystem;

// A lexically clean absolute path without a trailing separator.
fs::path cleaned(const fs::path& path) {
    fs::path clean = path.lexically_normal();
    if (!clean.has_filename() && clean != clean.root_path()) {
        clean = clean.parent_path();
    }
    return clean;
}

bool isWithin(const fs::path& path, const fs::path& folder) {
    auto part = path.begin();
    for (const fs::path& name : folder) {
        if (part == path.end() || *part != name) {
            return false;
        }
        ++part;
    }
    return true;
}

std::size_t depthOf(const fs::path& path) {
    return static_cast<std::size_t>(std::distance(path.begin(), path.end()));
}

// "„<text>“ <what>" in Windows-1252; `what` may hold %1 for `detail`.
std::string sentence(std::string_view text, const char16_t* what, const QString& detail = {}) {
    QString tail = QString::fromUtf16(what);
    if (!detail.isNull()) {
        tail = tail.arg(detail);
    }
    return qstringToAnsi(QStringLiteral(u"\u201E") + ansiToQString(text) + QStringLiteral(u"\u201C ") + tail);
}

QString reasonOf(int errorNumber) {
    return ansiToQString(systemErrorText(errorNumber));
}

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
    int get() const { return fd_; }

private:
    int fd_;
};

struct Entry {
    std::string line;  // as the uninstall data names it
    fs::path native;
};

class Remover {
public:
    Remover(const UninstallRecord& record, const fs::path& dataFile)
        : record_(record), dataFile_(cleaned(fs::absolute(dataFile))), dataFolder_(dataFile_.parent_path()) {
        guarded_.push_back(dataFolder_);
        for (const std::string& line : record_.lines(kFolderSection)) {
            if (const std::optional<Entry> folder = resolve(line)) {
                guarded_.push_back(folder->native);
            }
        }
    }

    RemovalReport run() {
        for (const std::string& line : record_.lines(kFileSection)) {
            if (const std::optional<Entry> file = resolve(line)) {
                removeEntry(*file, false);
            }
        }
        std::vector<Entry> folders;
        for (const std::string& line : record_.lines(kFolderSection)) {
            if (std::optional<Entry> folder = resolve(line)) {
                folders.push_back(std::move(*folder));
            }
        }
        removeFolders(folders, true);
        removeRegistryValues();
        removeEntry({displayPath(dataFile_), dataFile_}, false);
        deferred_.push_back({displayPath(dataFolder_), dataFolder_});
        removeFolders(deferred_, false);
        return std::move(report_);
    }

private:
    // The native path a line names, or nothing (with the reason reported).
    std::optional<Entry> resolve(const std::string& line) {
        try {
            const fs::path native = nativePath(line);
            if (native.empty()) {
                return std::nullopt;
            }
            if (!native.is_absolute()) {
                fail(sentence(line, u"ist ein relativer Pfad und bleibt."));
                return std::nullopt;
            }
            return Entry{line, cleaned(native)};
        } catch (const PathError& error) {
            fail(sentence(line, u"bleibt: %1", QString::fromUtf8(error.what())));
            return std::nullopt;
        }
    }

    void fail(std::string text) {
        if (std::find(report_.failed.begin(), report_.failed.end(), text) == report_.failed.end()) {
            report_.failed.push_back(std::move(text));
        }
    }

    bool isGuarded(const fs::path& path) const {
        return std::any_of(guarded_.begin(), guarded_.end(),
                           [&](const fs::path& folder) { return isWithin(path, folder); });
    }

    // The folder that holds `entry`, opened one name at a time from "/"; a symbolic link is
    // followed only outside what the installation made. -1 when it cannot be opened (reported,
    // unless it is simply gone).
    int openParent(const Entry& entry) {
        FileDescriptor folder(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        fs::path walked = "/";
        for (const fs::path& name : entry.native.parent_path().relative_path()) {
            walked /= name;
            const int noFollow = isGuarded(walked) ? O_NOFOLLOW : 0;
            const int next =
                ::openat(folder.get(), name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC | noFollow);
            if (next < 0) {
                const int error = errno;
                struct stat info {};
                if (noFollow != 0 && ::lstat(walked.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
                    fail(sentence(entry.line,
                                  u"f\u00FChrt \u00FCber die symbolische Verkn\u00FCpfung \u201E%1\u201C "
                                  u"und bleibt.",
                                  ansiToQString(displayPath(walked))));
                } else if (error != ENOENT) {
                    fail(sentence(entry.line, u"kann nicht entfernt werden: %1.", reasonOf(error)));
                }
                return -1;
            }
            folder.reset(next);
        }
        return ::dup(folder.get());
    }

    // Removes a file or link, or with `folder` an empty folder. Gives false when a folder
    // still holds something.
    bool removeEntry(const Entry& entry, bool folder) {
        if (entry.native == entry.native.root_path()) {
            return true;
        }
        const FileDescriptor parent(openParent(entry));
        if (parent.get() < 0) {
            return true;
        }
        if (::unlinkat(parent.get(), entry.native.filename().c_str(), folder ? AT_REMOVEDIR : 0) == 0) {
            return true;
        }
        const int error = errno;
        if (error == ENOENT) {
            return true;  // gone already
        }
        if (folder && (error == ENOTEMPTY || error == EEXIST)) {
            return false;
        }
        if (folder && error == ENOTDIR) {
            fail(sentence(entry.line, u"ist kein Ordner mehr und bleibt."));
        } else if (!folder && error == EISDIR) {
            fail(sentence(entry.line, u"ist ein Ordner und bleibt."));
        } else {
            fail(sentence(entry.line, u"kann nicht entfernt werden: %1.", reasonOf(error)));
        }
        return true;
    }

    // Deepest first. With `mayDefer`, a folder that holds the uninstall data waits for it.
    void removeFolders(std::vector<Entry> folders, bool mayDefer) {
        std::stable_sort(folders.begin(), folders.end(), [](const Entry& a, const Entry& b) {
            return depthOf(a.native) > depthOf(b.native);
        });
        for (std::size_t i = 0; i < folders.size(); ++i) {
            const Entry& folder = folders[i];
            const bool seen = std::any_of(folders.begin(), folders.begin() + static_cast<std::ptrdiff_t>(i),
                                          [&](const Entry& other) { return other.native == folder.native; });
            if (seen || removeEntry(folder, true)) {
                continue;
            }
            if (mayDefer && isWithin(dataFolder_, folder.native)) {
                deferred_.push_back(folder);
            } else {
                report_.left.push_back(folder.line);
            }
        }
    }

    struct KeyValues {
        std::vector<std::string> names;
        bool listed = false;  // the key has a line in "registry"
    };

    void removeRegistryValues() {
        std::map<RegistryRoot, std::map<std::vector<std::string>, KeyValues>> roots;
        for (const std::string& line : record_.lines(kRegistryValueSection)) {
            const RegistryValuePath value = splitRegistryValuePath(line);
            if (const std::optional<std::vector<std::string>> key =
                    RegistryHive::splitKeyPath(value.keyPath)) {
                roots[value.root][*key].names.push_back(value.valueName);
            }
        }
        for (const std::string& line : record_.lines(kRegistrySection)) {
            const std::size_t separator = line.find('\\');
            const std::optional<std::vector<std::string>> key =
                separator == std::string::npos ? std::nullopt
                                               : RegistryHive::splitKeyPath(line.substr(separator + 1));
            if (!key) {
                fail(sentence(line, u"ist kein Schl\u00FCssel der Registrierung und bleibt."));
                continue;
            }
            roots[registryRootNamed(line.substr(0, separator))][*key].listed = true;
        }
        for (const auto& rootKeys : roots) {
            const auto& keys = rootKeys.second;
            std::string error;
            if (!editRegistry(
                    rootKeys.first, [&keys](RegistryHive& hive) { return removeKeys(hive, keys); }, &error)) {
                fail(qstringToAnsi(QStringLiteral(u"Die Registrierung bleibt: ") + ansiToQString(error)));
            }
        }
    }

    // The values the installation wrote; for a key listed without its values (uninstall data of
    // an older installer, or a line the script added) every value of the key, but never all of
    // a root. Then the keys that hold nothing more, upwards.
    static bool removeKeys(RegistryHive& hive, const std::map<std::vector<std::string>, KeyValues>& keys) {
        for (const auto& [key, values] : keys) {
            std::vector<std::string> names = values.names;
            if (names.empty() && !key.empty()) {
                if (const RegistryHive::Key* found = hive.findKey(key)) {
                    for (const RegistryHive::Value& value : found->values) {
                        names.push_back(value.name);
                    }
                }
            }
            for (const std::string& name : names) {
                hive.removeValue(key, name);
            }
        }
        for (const auto& [key, values] : keys) {
            for (std::size_t depth = key.size(); depth > 0; --depth) {
                const std::vector<std::string> upper(key.begin(),
                                                     key.begin() + static_cast<std::ptrdiff_t>(depth));
                if (hive.findKey(upper) != nullptr && !hive.removeKeyIfEmpty(upper)) {
                    break;
                }
            }
        }
        return true;
    }

    const UninstallRecord& record_;
    const fs::path dataFile_;
    const fs::path dataFolder_;
    std::vector<fs::path> guarded_;
    std::vector<Entry> deferred_;
    RemovalReport report_;
};

}  // namespace

RemovalReport removeInstallation(const UninstallRecord& record, const fs::path& dataFile) {
    return Remover(record, dataFile).run();
}

}  // namespace nirq
