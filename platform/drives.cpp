/*
 * Binds drive letters to folders through a text table that is read, extended by one line and
 * replaced as a whole. Lookups go through readTable, which parses the file or returns the cached
 * bindings while the file's identity is the same. driveLetterFor takes the prefix lock before it
 * reads and keeps it until the new table is written, so that two processes do not hand out the
 * same letter or drop each other's binding. boundDriveFolder takes no lock and relies on the table
 * being replaced atomically. A damaged table raises PathError before anything is written.
 */
#include "platform/drives.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <cerrno>
#include <mutex>

#include "platform/atomicfile.h"
#include "platform/codepage.h"
#include "platform/filecontent.h"
#include "platform/paths.h"
#include "platform/systemerror.h"
#include "platform/textsplit.h"

namespace nirq {
namespace {

namespace fs = std::filesystem;

// The literal is split after \xBC because a hex escape takes in all hex digits that follow, and
// the "c" of "cken" is one. The leading ";" makes parseDriveTable skip the line.
constexpr std::string_view kHeader =
    "; Laufwerke f\xC3\xBCr Ordner, deren Namen Windows-1252 nicht ausdr\xC3\xBC"
    "cken kann\n";

fs::path tableFile() {
    return prefixFolder() / "drives.txt";
}

std::string utf8Of(const QString& text) {
    return text.toUtf8().toStdString();
}

// `what` holds a %1 for `detail`. The two halves are filled separately, so a "%1" inside the
// table's path is not taken for a placeholder.
[[noreturn]] void throwTableError(const char16_t* what, const std::string& detail) {
    throw PathError(utf8Of(
        QStringLiteral(u"Die Laufwerkstabelle \u201E%1\u201C ").arg(QString::fromUtf8(tableFile().native())) +
        QString::fromUtf16(what).arg(QString::fromUtf8(detail))));
}

// The length of the valid UTF-8 sequence at text[i], or 0 when none starts there.
std::size_t utf8SequenceAt(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    // The allowed range of the second byte. It is narrower after four lead bytes: E0 and F0 would
    // otherwise admit overlong forms, ED surrogates, and F4 values above U+10FFFF. So E0 80 80
    // gives 0, while E0 A0 80 gives 3.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The length test must come first, as it keeps byte(i + 1) inside the text: a lone C3 at the
    // end needs two bytes and gives 0.
    if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high) {
        return 0;
    }
    for (std::size_t k = i + 2; k < i + length; ++k) {
        if (byte(k) < 0x80 || byte(k) > 0xBF) {
            return 0;
        }
    }
    return length;
}

// Keeps valid UTF-8 readable and writes other bytes one by one as \xHH: a stray byte FC becomes
// \xFC, a line feed \x0A, which keeps each binding on one line. The backslash itself becomes \x5C,
// so unescapedFolder can take every backslash for the start of an escape.
std::string escapedFolder(const std::string& native) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (std::size_t i = 0; i < native.size();) {
        const auto c = static_cast<unsigned char>(native[i]);
        const std::size_t length = utf8SequenceAt(native, i);
        if (length == 0 || c < 0x20 || c == 0x7F || c == '\\') {
            out += "\\x";
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
            ++i;
        } else {
            out.append(native, i, length);
            i += length;
        }
    }
    return out;
}

// Accepts only the upper-case digits that escapedFolder writes; -1 for anything else, lower case
// included.
int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Reverses escapedFolder: \x5C gives 5 * 16 + 12 = 92, the backslash. The result may be invalid
// UTF-8, since folder names are plain bytes. An incomplete or unknown escape gives nullopt.
std::optional<std::string> unescapedFolder(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 3 >= text.size() || text[i + 1] != 'x' || hexValue(text[i + 2]) < 0 ||
            hexValue(text[i + 3]) < 0) {
            return std::nullopt;
        }
        out.push_back(static_cast<char>(hexValue(text[i + 2]) * 16 + hexValue(text[i + 3])));
        // Skips three characters; the loop's own step skips the fourth.
        i += 3;
    }
    return out;
}

bool isValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = utf8SequenceAt(text, i);
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

void setError(std::string* error, std::size_t lineNumber, const char16_t* what) {
    if (error) {
        *error = qstringToAnsi(QStringLiteral(u"Zeile %1: %2").arg(lineNumber).arg(QString::fromUtf16(what)));
    }
}

// The table as last read, for as long as its file stays the same.
struct CachedTable {
    // The empty name matches no table path, so the first call reads the file.
    std::string file;
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    off_t size = -1;
    std::vector<DriveBinding> bindings;
};

// The table's bindings; an empty table when the file does not exist. Throws PathError.
std::vector<DriveBinding> readTable() {
    static std::mutex mutex;
    static CachedTable cached;
    const fs::path file = tableFile();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            return {};
        }
        throwTableError(u"kann nicht gelesen werden: %1", utf8Of(ansiToQString(systemErrorText(errno))));
    }
    // Taken from the open descriptor and before reading, so the identity belongs to the file that
    // is read even if the path is replaced meanwhile.
    struct stat info {};
    ::fstat(fd, &info);
    // Held from the comparison until the new contents are stored, so that no thread sees a
    // half-assigned cache.
    const std::lock_guard lock(mutex);
    if (cached.file == file.native() && cached.device == info.st_dev && cached.inode == info.st_ino &&
        cached.size == info.st_size && cached.modified.tv_sec == info.st_mtim.tv_sec &&
        cached.modified.tv_nsec == info.st_mtim.tv_nsec) {
        ::close(fd);
        return cached.bindings;
    }
    std::string text;
    const int readError = readWholeDescriptor(fd, text);
    ::close(fd);
    if (readError != 0) {
        throwTableError(u"kann nicht gelesen werden: %1", utf8Of(ansiToQString(systemErrorText(readError))));
    }
    std::string error;
    std::optional<std::vector<DriveBinding>> bindings = parseDriveTable(text, &error);
    if (!bindings) {
        throwTableError(u"ist besch\u00E4digt (%1).", utf8Of(ansiToQString(error)));
    }
    // Stored only after a complete parse: a damaged table is not cached, and the next call reads
    // it again and fails again.
    cached = {file.native(), info.st_dev, info.st_ino, info.st_mtim, info.st_size, *bindings};
    return *bindings;
}

// An inter-process lock of the prefix folder, held while the object lives.
class PrefixLock {
public:
    // flock is repeated when a signal interrupts the wait. When the folder cannot be opened the
    // constructor throws; the destructor does not run then, and there is no descriptor to close.
    PrefixLock() {
        const fs::path prefix = prefixFolder();
        std::error_code ignored;  // a failure shows as the open's
        fs::create_directories(prefix, ignored);
        fd_ = ::open(prefix.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        while (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
        if (fd_ < 0) {
            throwTableError(u"kann nicht gelesen werden: %1", utf8Of(ansiToQString(systemErrorText(errno))));
        }
    }
    // Closing the descriptor releases the lock. O_CLOEXEC keeps programs started meanwhile from
    // inheriting it and holding the lock longer.
    ~PrefixLock() { ::close(fd_); }
    PrefixLock(const PrefixLock&) = delete;
    PrefixLock& operator=(const PrefixLock&) = delete;

private:
    int fd_ = -1;
};

bool letterInUse(char letter, const std::vector<DriveBinding>& bindings) {
    for (const DriveBinding& binding : bindings) {
        if (binding.letter == letter) {
            return true;
        }
    }
    // A check that fails counts as in use, so a letter is given out only when its drive_ folder is
    // known to be absent. For 'Z' the folder is drive_z.
    std::error_code failed;
    const char lower = static_cast<char>(letter - 'A' + 'a');
    return fs::exists(prefixFolder() / (std::string("drive_") + lower), failed) || failed;
}

}  // namespace

std::optional<std::vector<DriveBinding>> parseDriveTable(std::string_view text, std::string* error) {
    std::vector<DriveBinding> bindings;
    std::size_t lineNumber = 0;
    for (const std::string_view line : textLines(text)) {
        ++lineNumber;
        // Checked on the raw line, comments included, before escapes are resolved: a name with the
        // byte FF still passes, because its \xFF is ASCII text here.
        if (!isValidUtf8(line)) {
            setError(error, lineNumber, u"kein gültiges UTF-8");
            return std::nullopt;
        }
        if (line.empty() || line.front() == ';') {
            continue;
        }
        // The shortest binding is four characters, as in "D:=/". The size test guards the indexing
        // after it.
        if (line.size() < 4 || line[0] < 'D' || line[0] > 'Z' || line.substr(1, 2) != ":=") {
            setError(error, lineNumber, u"erwartet wird „X:=/ordner“ mit einem Buchstaben von D bis Z");
            return std::nullopt;
        }
        const std::optional<std::string> folder = unescapedFolder(line.substr(3));
        // An escape \x00 can put a NUL into the name, and system calls would cut the path there.
        if (!folder || folder->empty() || folder->front() != '/' || folder->find('\0') != std::string::npos) {
            setError(error, lineNumber, u"kein absoluter Ordner");
            return std::nullopt;
        }
        // Letters and folders must both be unique, or a lookup in either direction would depend on
        // the order of the lines. With D to Z there are at most 23 bindings to compare.
        for (const DriveBinding& binding : bindings) {
            if (binding.letter == line[0] || binding.folder.native() == *folder) {
                setError(error, lineNumber, u"Buchstabe oder Ordner kommt zweimal vor");
                return std::nullopt;
            }
        }
        bindings.push_back({line[0], fs::path(*folder)});
    }
    return bindings;
}

// Writes only the fixed header and the bindings. Comments that were in the file are lost when the
// table is rewritten, because parseDriveTable does not keep them.
std::string serializeDriveTable(const std::vector<DriveBinding>& bindings) {
    std::string text(kHeader);
    for (const DriveBinding& binding : bindings) {
        text += std::string(1, binding.letter) + ":=" + escapedFolder(binding.folder.native()) + "\n";
    }
    return text;
}

std::optional<fs::path> boundDriveFolder(char letter) {
    if (letter >= 'a' && letter <= 'z') {
        letter = static_cast<char>(letter - 'a' + 'A');
    }
    // Tested before the table is read, so A: to C: give nullopt even when the table is damaged.
    if (letter < 'D' || letter > 'Z') {
        return std::nullopt;
    }
    for (const DriveBinding& binding : readTable()) {
        if (binding.letter == letter) {
            return binding.folder;
        }
    }
    return std::nullopt;
}

char driveLetterFor(const fs::path& folder) {
    // Must come before readTable: a table read without the lock could be out of date by the time
    // it is written back.
    const PrefixLock lock;
    std::vector<DriveBinding> bindings = readTable();
    for (const DriveBinding& binding : bindings) {
        // Paths are compared as given, without normalising: "/a/b/" and "/a/b" differ and would
        // get a letter each. A folder already bound returns here and nothing is written.
        if (binding.folder == folder) {
            return binding.letter;
        }
    }
    for (char letter = 'Z'; letter >= 'D'; --letter) {
        if (letterInUse(letter, bindings)) {
            continue;
        }
        bindings.push_back({letter, folder});
        removeStrayTemporaries(prefixFolder());  // every writer of the table holds the lock
        std::string reason;
        // The letter is returned only after the table is written, so a caller does not store a
        // path with a letter that a failed write has lost.
        if (!writeFileAtomically(tableFile(), serializeDriveTable(bindings), FileMode::Regular, true,
                                 &reason)) {
            throwTableError(u"kann nicht geschrieben werden: %1", utf8Of(ansiToQString(reason)));
        }
        return letter;
    }
    throw PathError(utf8Of(QStringLiteral(u"F\u00FCr den Ordner \u201E%1\u201C ist kein Laufwerksbuchstabe "
                                          u"mehr frei (D: bis Z: sind vergeben).")
                               .arg(QString::fromUtf8(folder.native()))));
}

}  // namespace nirq
