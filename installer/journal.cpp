#include "installer/journal.h"
#include "installer/runlog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <cerrno>
#include <random>

#include "platform/atomicfile.h"
#include "platform/codepage.h"
#include "platform/filecontent.h"
#include "platform/paths.h"
#include "platform/systemerror.h"
#include "platform/textjoin.h"
#include "platform/textsplit.h"
#include "script/script_error.h"

namespace nirq {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kHeader = "nirq-journal 1";
constexpr std::string_view kDone = "fertig";

fs::path journalFolder() {
    return prefixFolder() / "journal";
}

std::string randomLetters() {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::mt19937_64 random{std::random_device{}()};
    std::string letters;
    for (int i = 0; i < 6; ++i) {
        letters.push_back(kLetters[random() % (sizeof kLetters - 1)]);
    }
    return letters;
}

std::string escaped(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F || c == '\\') {
            out += "\\x";
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        } else {
            out.push_back(ch);
        }
    }
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

std::string unescaped(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' && hexValue(text[i + 2]) >= 0 &&
            hexValue(text[i + 3]) >= 0) {
            out.push_back(static_cast<char>(hexValue(text[i + 2]) * 16 + hexValue(text[i + 3])));
            i += 3;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::string joinedKey(const std::vector<std::string>& key) {
    std::string joined;
    for (const std::string& name : key) {
        joined += (joined.empty() ? "" : "\\") + name;
    }
    return joined;
}

// An optional text as one field: "-" for none, "+" and the text otherwise.
std::string optionalField(const std::optional<std::string>& text) {
    return text ? joined("+", escaped(*text)) : "-";
}

std::optional<std::string> optionalValue(std::string_view field) {
    if (field.empty() || field.front() != '+') {
        return std::nullopt;
    }
    return unescaped(field.substr(1));
}

using Entry = std::vector<std::string>;

// The complete lines of a journal's text, split into fields; a last line cut short by a kill
// is left out (its change was never begun).
std::vector<Entry> parseJournal(std::string_view text) {
    std::vector<Entry> entries;
    for (const std::string_view line : textLines(text.substr(0, text.rfind('\n') + 1))) {
        const std::vector<std::string_view> fields = splitAt(line, '\t');
        entries.emplace_back(fields.begin(), fields.end());
    }
    return entries;
}

std::string readAll(int fd) {
    std::string text;
    readWholeDescriptor(fd, text);  // what cannot be read is not undone, as if never written
    return text;
}

bool isDone(const std::vector<Entry>& entries) {
    return !entries.empty() && entries.back().size() == 1 && entries.back()[0] == kDone;
}

std::string sentence(const char16_t* templateText, const fs::path& path, int errorNumber = 0) {
    const QString name = ansiToQString(displayPath(path));
    const QString text = QString::fromUtf16(templateText);
    return qstringToAnsi(errorNumber == 0 ? text.arg(name)
                                          : text.arg(name, ansiToQString(systemErrorText(errorNumber))));
}

// Undoes one line. `afterKill`: the run was killed, so temporary files may lie about.
void undo(const Entry& entry, bool afterKill, std::vector<std::string>& problems) {
    const std::string& tag = entry[0];
    if (tag == "ordner" && entry.size() == 2) {
        const fs::path folder = unescaped(entry[1]);
        const int error = ::rmdir(folder.c_str()) == 0 ? 0 : errno;
        if (error != 0 && error != ENOENT) {
            problems.push_back(
                error == ENOTEMPTY || error == EEXIST
                    ? sentence(u"Der Ordner \u201E%1\u201C enth\u00E4lt fremde Dateien und bleibt.", folder)
                    : sentence(u"Der Ordner \u201E%1\u201C bleibt: %2.", folder, error));
        }
    } else if (tag == "datei" && entry.size() == 2) {
        const fs::path file = unescaped(entry[1]);
        if (afterKill) {
            removeStrayTemporaries(file.parent_path());
        }
        struct stat info {};
        if (::lstat(file.c_str(), &info) == 0 && !S_ISDIR(info.st_mode) && ::unlink(file.c_str()) != 0) {
            problems.push_back(sentence(u"Die Datei \u201E%1\u201C bleibt: %2.", file, errno));
        }
    } else if (tag == "ersetzt" && entry.size() == 3) {
        const fs::path file = unescaped(entry[1]);
        const fs::path kept = unescaped(entry[2]);
        if (afterKill) {
            removeStrayTemporaries(file.parent_path());
        }
        // Without the kept file the replacement never began, and the old file is still there. A
        // kept second name of the file that is still in place goes: rename() would leave it.
        struct stat keptInfo {};
        struct stat fileInfo {};
        if (::lstat(kept.c_str(), &keptInfo) != 0) {
            return;
        }
        if (::lstat(file.c_str(), &fileInfo) == 0 && fileInfo.st_dev == keptInfo.st_dev &&
            fileInfo.st_ino == keptInfo.st_ino) {
            ::unlink(kept.c_str());
        } else if (::rename(kept.c_str(), file.c_str()) != 0) {
            problems.push_back(
                sentence(u"Die alte Fassung von \u201E%1\u201C l\u00E4sst sich nicht "
                         u"wiederherstellen: %2.",
                         file, errno));
        }
    } else if (tag == "registry" && entry.size() == 6) {
        const RegistryRoot root = entry[1] == "H" ? RegistryRoot::LocalMachine : RegistryRoot::CurrentUser;
        const std::string keyText = unescaped(entry[2]);
        const std::optional<std::vector<std::string>> key = RegistryHive::splitKeyPath(keyText);
        RegistryWriteUndo registryUndo{optionalValue(entry[4]), std::nullopt};
        if (const std::optional<std::string> newKey = optionalValue(entry[5])) {
            registryUndo.newKey = RegistryHive::splitKeyPath(*newKey);
        }
        std::string error;
        if (!key || !undoRegistryWrite(root, *key, unescaped(entry[3]), registryUndo, &error)) {
            problems.push_back(qstringToAnsi(
                QStringLiteral(u"Der Registrierungswert \u201E%1\\%2\\%3\u201C l\u00E4sst sich "
                               u"nicht zur\u00FCcksetzen: %4")
                    .arg(QString::fromLatin1(registryRootName(root).data(),
                                             static_cast<qsizetype>(registryRootName(root).size())),
                         ansiToQString(keyText), ansiToQString(unescaped(entry[3])), ansiToQString(error))));
        }
    }
}

// One undo step as the run's log shows it: what kind of change, and where.
QString undoStep(const Entry& entry) {
    QString step = QString::fromStdString(entry[0]);
    if (entry[0] == "registry" && entry.size() > 3) {
        step += QLatin1Char(' ') + ansiToQString(unescaped(entry[2])) + QLatin1Char('\\') +
                ansiToQString(unescaped(entry[3]));
    } else if (entry.size() > 1) {
        step += QLatin1Char(' ') + ansiToQString(displayPath(fs::path(unescaped(entry[1]))));
    }
    return step;
}

std::vector<std::string> undoAll(const std::vector<Entry>& entries, bool afterKill) {
    std::vector<std::string> problems;
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (!entry->empty()) {
            logRun("R\u00fcckg\u00e4ngig", undoStep(*entry));
            undo(*entry, afterKill, problems);
        }
    }
    return problems;
}

// After a successful run: the kept old contents are of no use any more.
void dropKeptFiles(const std::vector<Entry>& entries) {
    for (const Entry& entry : entries) {
        if (entry.size() == 3 && entry[0] == "ersetzt") {
            ::unlink(unescaped(entry[2]).c_str());
        }
    }
}

void removeJournalFile(const fs::path& file) {
    ::unlink(file.c_str());
    ::rmdir(journalFolder().c_str());  // only when no other run keeps its journal there
}

}  // namespace

// The open, locked journal file of the running program.
class InstallJournal::File {
public:
    File() {
        const fs::path folder = journalFolder();
        // Another run that ends meanwhile may remove the folder: then it is made again.
        for (int attempt = 0; fd_ < 0; ++attempt) {
            std::error_code ignored;
            fs::create_directories(folder, ignored);
            path_ = folder / (std::to_string(::getpid()) + "-" + randomLetters() + ".journal");
            fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
            if (fd_ < 0 && ((errno != ENOENT && errno != EEXIST) || attempt == 20)) {
                throw ScriptError(sentence(
                    u"Das Protokoll der Installation (%1) kann nicht angelegt werden: %2.", path_, errno));
            }
        }
        ::flock(fd_, LOCK_EX);  // a new file of our own: nobody else holds it
    }
    ~File() { ::close(fd_); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    void append(const std::string& line) {
        const std::string text = line + '\n';
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t written = ::write(fd_, text.data() + done, text.size() - done);
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                throw ScriptError(
                    sentence(u"Das Protokoll der Installation (%1) kann nicht geschrieben "
                             u"werden: %2.",
                             path_, written < 0 ? errno : EIO));
            }
            done += static_cast<std::size_t>(written);
        }
    }

    std::vector<Entry> entries() const { return parseJournal(readAll(fd_)); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
    int fd_ = -1;
};

InstallJournal::InstallJournal() : file_(std::make_unique<File>()) {
    file_->append(std::string(kHeader));
}

InstallJournal::~InstallJournal() = default;

void InstallJournal::append(const std::string& line) {
    if (!file_) {
        throw ScriptError("Die Installation ist schon beendet.");
    }
    file_->append(line);
}

void InstallJournal::folderCreating(const fs::path& folder) {
    append("ordner\t" + escaped(folder.native()));
}

void InstallJournal::fileWriting(const fs::path& target) {
    if (createdByThisRun_.contains(target.native())) {
        return;  // undoing the first change of this run undoes this one too
    }
    struct stat existing {};
    if (::lstat(target.c_str(), &existing) != 0) {
        append("datei\t" + escaped(target.native()));
        createdByThisRun_.insert(target.native());
        return;
    }
    if (S_ISDIR(existing.st_mode)) {
        return;  // a folder is never replaced: the write fails
    }
    const fs::path kept = target.parent_path() / (".nirq-alt-" + randomLetters());
    append("ersetzt\t" + escaped(target.native()) + "\t" + escaped(kept.native()));
    // A second name for the old file costs nothing and survives its replacement; where the file
    // system has no second names, a copy.
    if (::link(target.c_str(), kept.c_str()) != 0) {
        const int linkError = errno;
        bool copied = false;
        std::string reason = systemErrorText(linkError);
        if (S_ISREG(existing.st_mode)) {
            const int source = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
            AtomicFileWriter copy(kept);
            copied = source >= 0 && copy.open() &&
                     copy.copyFrom(source, 0, static_cast<std::uint64_t>(existing.st_size)) &&
                     copy.commit() && ::chmod(kept.c_str(), existing.st_mode & 07777) == 0;
            reason = source < 0 ? systemErrorText(errno) : copy.error();
            if (source >= 0) {
                ::close(source);
            }
        } else if (S_ISLNK(existing.st_mode)) {
            std::error_code failed;
            fs::copy_symlink(target, kept, failed);
            copied = !failed;
        }
        if (!copied) {
            throw ScriptError(qstringToAnsi(
                QStringLiteral(u"Die Datei \u201E%1\u201C kann vor dem Ersetzen nicht gesichert werden: %2.")
                    .arg(ansiToQString(displayPath(target)), ansiToQString(reason))));
        }
    }
    createdByThisRun_.insert(target.native());
}

void InstallJournal::registryWriting(RegistryRoot root, const std::vector<std::string>& key,
                                     std::string_view valueName, const RegistryWriteUndo& undo) {
    append(std::string("registry\t") + (root == RegistryRoot::LocalMachine ? "H" : "U") + "\t" +
           escaped(joinedKey(key)) + "\t" + escaped(valueName) + "\t" + optionalField(undo.oldText) + "\t" +
           optionalField(undo.newKey ? std::optional<std::string>(joinedKey(*undo.newKey)) : std::nullopt));
}

void InstallJournal::commit() {
    if (!file_) {
        return;
    }
    file_->append(std::string(kDone));  // from here on the run counts as done, whatever happens
    dropKeptFiles(file_->entries());
    removeJournalFile(file_->path());
    file_.reset();
}

std::vector<std::string> InstallJournal::rollback() {
    if (!file_) {
        return {};
    }
    std::vector<std::string> problems = undoAll(file_->entries(), false);
    removeJournalFile(file_->path());
    file_.reset();
    return problems;
}

Recovery recoverAbandonedRuns() {
    Recovery recovery;
    std::error_code failed;
    std::vector<fs::path> journals;
    for (const fs::directory_entry& entry : fs::directory_iterator(journalFolder(), failed)) {
        if (entry.path().extension() == ".journal") {
            journals.push_back(entry.path());
        }
    }
    for (const fs::path& journal : journals) {
        const int fd = ::open(journal.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {  // else its run is still going
            const std::vector<Entry> entries = parseJournal(readAll(fd));
            if (isDone(entries)) {
                dropKeptFiles(entries);
            } else {
                std::vector<std::string> problems = undoAll(entries, true);
                recovery.problems.insert(recovery.problems.end(), problems.begin(), problems.end());
                ++recovery.runsUndone;
            }
            removeJournalFile(journal);
        }
        ::close(fd);
    }
    return recovery;
}

}  // namespace nirq
