/*
 * Writes and reads the uninstall data: the list text, then a manifest of folders, files, registry
 * keys and values, then a SHA-256 over all that precedes it. sealUninstallData joins the parts;
 * openUninstallData takes them apart from the end backwards, testing the checksum before the
 * manifest is parsed. Manifest lines are tab-separated with escaped fields, so a tag or field
 * order changed in the writer must change in ManifestReader too. Reading is all or nothing: one
 * line that does not fit refuses the whole data. The find functions search the manifest in memory.
 */
#include "installer/installmanifest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <cerrno>
#include <charconv>

#include "installer/uninstalllist.h"
#include "platform/codepage.h"
#include "platform/filecontent.h"
#include "platform/sha256.h"
#include "platform/textsplit.h"

namespace nirq {
namespace {

namespace fs = std::filesystem;

const std::string kFixedFirstLine = "// Informationen zur Deinstallation\r\n";
const std::string kChecksumHeader = "[" + std::string(kChecksumSection) + "]\r\n";
const std::string kManifestHeader = "[" + std::string(kManifestSection) + "]\r\n";

// Bytes outside 0x20 to 0x7E and the percent sign become "%" with two digits. A tab turns into
// %09, "%" into %25 and byte 0xE9 into %E9, so a field can hold no tab or line break that would
// split its line.
std::string escaped(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c >= 0x7F || c == '%') {
            out += '%';
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        } else {
            out.push_back(ch);
        }
    }
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// The bytes of an escaped field; nullopt when it holds a byte that is always escaped, or a "%"
// not followed by two upper-case hexadecimal digits.
std::optional<std::string> unescaped(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        const auto c = static_cast<unsigned char>(field[i]);
        if (c < 0x20 || c >= 0x7F) {
            return std::nullopt;
        }
        if (c != '%') {
            out.push_back(field[i]);
            continue;
        }
        // Both digits must lie inside the field: in "ab%4" the percent sign is at 2 and 2 + 2
        // reaches the size 4, so it is refused. "%41" gives 4 * 16 + 1 = 65, the letter A.
        if (i + 2 >= field.size() || hexDigit(field[i + 1]) < 0 || hexDigit(field[i + 2]) < 0) {
            return std::nullopt;
        }
        out.push_back(static_cast<char>(hexDigit(field[i + 1]) * 16 + hexDigit(field[i + 2])));
        i += 2;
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

std::string line(std::initializer_list<std::string> fields) {
    std::string text;
    for (const std::string& field : fields) {
        // The separator depends on the text so far being non-empty, so the first field, the tag,
        // must not be empty. Later fields may be: "ordner", "/a" and "" give "ordner\t/a\t".
        text += (text.empty() ? "" : "\t") + field;
    }
    return text + "\r\n";
}

std::string rootField(RegistryRoot root) {
    return std::string(registryRootName(root));
}

// The size test comes first because std::equal reads as many names from `b` as `a` has.
bool sameKey(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](const auto& x, const auto& y) { return sameRegistryName(x, y); });
}

// Reads the manifest's lines; false (with `error`) at the first line that is not one of them.
class ManifestReader {
public:
    explicit ManifestReader(InstallManifest& manifest) : manifest_(manifest) {}

    bool read(std::string_view text, std::string& error) {
        int number = 0;
        for (const std::string_view entry : textLines(text)) {
            ++number;
            if (!readLine(splitAt(entry, '\t'))) {
                error = qstringToAnsi(
                    QStringLiteral(u"Zeile %1 des Verzeichnisses der Installation ist unlesbar").arg(number));
                return false;
            }
        }
        if (manifest_.prefix.empty()) {
            error = qstringToAnsi(QStringLiteral(u"Das Verzeichnis der Installation nennt kein Pr\u00E4fix"));
            return false;
        }
        return true;
    }

private:
    bool readLine(const std::vector<std::string_view>& fields) {
        const std::string_view tag = fields.front();
        // The prefix may be given once: a second such line finds it set, matches no branch and is
        // refused at the end.
        if (tag == "praefix" && fields.size() == 2 && manifest_.prefix.empty()) {
            return absolutePath(fields[1], manifest_.prefix);
        }
        if (tag == "ordner" && fields.size() == 3) {
            ManifestFolder folder;
            // The comma expression adds the folder only after both fields were read, so a line
            // that fails leaves no half-filled entry behind. The branches below work the same way.
            return absolutePath(fields[1], folder.path) && text(fields[2], folder.line) &&
                   (manifest_.folders.push_back(std::move(folder)), true);
        }
        if ((tag == "datei" || tag == "ersetzt") && fields.size() == 5) {
            ManifestFile file;
            file.existedBefore = tag == "ersetzt";
            file.sha256 = std::string(fields[2]);
            const auto [end, failed] =
                std::from_chars(fields[1].data(), fields[1].data() + fields[1].size(), file.size);
            // from_chars stops at the first character that is no digit, so its end has to be
            // compared with the end of the field: "12x" would otherwise pass as 12.
            return failed == std::errc() && end == fields[1].data() + fields[1].size() &&
                   isSha256Hex(file.sha256) && absolutePath(fields[3], file.path) &&
                   text(fields[4], file.line) && (manifest_.files.push_back(std::move(file)), true);
        }
        if (tag == "schluessel" && fields.size() == 3) {
            ManifestKey key;
            return root(fields[1], key.root) && keyPath(fields[2], key.key) && !key.key.empty() &&
                   (manifest_.keys.push_back(std::move(key)), true);
        }
        if ((tag == "wert" || tag == "ersetzter-wert") && fields.size() == 4) {
            ManifestValue value;
            value.existedBefore = tag == "ersetzter-wert";
            return root(fields[1], value.root) && keyPath(fields[2], value.key) &&
                   text(fields[3], value.name) && (manifest_.values.push_back(std::move(value)), true);
        }
        // Unknown tags and wrong field counts end up here; they are not skipped. A new kind of
        // line therefore needs a branch above.
        return false;
    }

    static bool text(std::string_view field, std::string& out) {
        std::optional<std::string> bytes = unescaped(field);
        if (bytes) {
            out = std::move(*bytes);
        }
        return bytes.has_value();
    }

    static bool absolutePath(std::string_view field, fs::path& out) {
        std::string bytes;
        if (!text(field, bytes) || bytes.empty() || bytes.front() != '/' ||
            bytes.find('\0') != std::string::npos) {
            return false;
        }
        // Dot segments are refused: "/opt/a/../b" normalises to "/opt/b" and no longer matches the
        // field. One extra slash at the end is tolerated. This works on the text alone and
        // resolves no links on disk.
        out = fs::path(bytes).lexically_normal();
        return out.native() == bytes || out.native() + "/" == bytes;
    }

    static bool root(std::string_view field, RegistryRoot& out) {
        if (field != registryRootName(RegistryRoot::LocalMachine) &&
            field != registryRootName(RegistryRoot::CurrentUser)) {
            return false;
        }
        out = registryRootNamed(field);
        return true;
    }

    static bool keyPath(std::string_view field, std::vector<std::string>& out) {
        std::string bytes;
        if (!text(field, bytes)) {
            return false;
        }
        std::optional<std::vector<std::string>> key = RegistryHive::splitKeyPath(bytes);
        if (key) {
            out = std::move(*key);
        }
        return key.has_value();
    }

    InstallManifest& manifest_;
};

}  // namespace

// Paths are compared as stored, without normalising. The pointer leads into `files` and can become
// invalid once an entry is added or removed.
const ManifestFile* InstallManifest::findFile(const fs::path& path) const {
    const auto found =
        std::find_if(files.begin(), files.end(), [&](const ManifestFile& file) { return file.path == path; });
    return found == files.end() ? nullptr : &*found;
}

ManifestFile* InstallManifest::findFile(const fs::path& path) {
    return const_cast<ManifestFile*>(std::as_const(*this).findFile(path));
}

bool InstallManifest::hasFolder(const fs::path& path) const {
    return std::any_of(folders.begin(), folders.end(),
                       [&](const ManifestFolder& folder) { return folder.path == path; });
}

ManifestValue* InstallManifest::findValue(RegistryRoot root, const std::vector<std::string>& key,
                                          std::string_view name) {
    return const_cast<ManifestValue*>(std::as_const(*this).findValue(root, key, name));
}

const ManifestValue* InstallManifest::findValue(RegistryRoot root, const std::vector<std::string>& key,
                                                std::string_view name) const {
    const auto found = std::find_if(values.begin(), values.end(), [&](const ManifestValue& value) {
        return value.root == root && sameKey(value.key, key) && sameRegistryName(value.name, name);
    });
    return found == values.end() ? nullptr : &*found;
}

bool InstallManifest::hasKey(RegistryRoot root, const std::vector<std::string>& key) const {
    return std::any_of(keys.begin(), keys.end(),
                       [&](const ManifestKey& made) { return made.root == root && sameKey(made.key, key); });
}

std::optional<std::string> readUninstallDataFile(const fs::path& file, int& error) {
    // O_NOFOLLOW makes the open fail when the last part of the path is a symbolic link, and
    // O_NONBLOCK keeps it from waiting for a writer when the file is a FIFO.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return std::nullopt;
    }
    struct stat info {};
    std::string bytes;
    // The tests use the open descriptor, so they concern the very file that is read even if the
    // path is changed meanwhile.
    error = ::fstat(fd, &info) != 0 ? errno : 0;
    if (error == 0 && !S_ISREG(info.st_mode)) {
        error = EINVAL;
    } else if (error == 0 && static_cast<std::uint64_t>(info.st_size) > kMaxUninstallDataSize) {
        error = EFBIG;
    } else if (error == 0) {
        error = readWholeDescriptor(fd, bytes);
        if (error == 0 && bytes.size() > kMaxUninstallDataSize) {
            error = EFBIG;  // it grew while being read
        }
    }
    ::close(fd);
    // An empty file gives an empty string, not nullopt; `error` is 0 exactly when there is a
    // value.
    return error == 0 ? std::optional<std::string>(std::move(bytes)) : std::nullopt;
}

std::string sealUninstallData(std::string_view listText, const InstallManifest& manifest) {
    // The list text must begin with kFixedFirstLine and end with a line feed, because
    // openUninstallData tests for the one and finds the manifest header only at the start of a
    // line.
    std::string text(listText);
    text += kManifestHeader;
    text += line({"praefix", escaped(manifest.prefix.native())});
    for (const ManifestFolder& folder : manifest.folders) {
        text += line({"ordner", escaped(folder.path.native()), escaped(folder.line)});
    }
    for (const ManifestFile& file : manifest.files) {
        text += line({file.existedBefore ? "ersetzt" : "datei", std::to_string(file.size), file.sha256,
                      escaped(file.path.native()), escaped(file.line)});
    }
    for (const ManifestKey& key : manifest.keys) {
        text += line({"schluessel", rootField(key.root), escaped(joinedKey(key.key))});
    }
    for (const ManifestValue& value : manifest.values) {
        text += line({value.existedBefore ? "ersetzter-wert" : "wert", rootField(value.root),
                      escaped(joinedKey(value.key)), escaped(value.name)});
    }
    // Taken over everything so far, before the checksum header is added; openUninstallData hashes
    // the same bytes.
    const std::string checksum = sha256Hex(text);
    return text + kChecksumHeader + checksum + "\r\n";
}

std::optional<SealedUninstallData> openUninstallData(std::string_view text, std::string* error) {
    const auto fail = [error](const QString& why) -> std::optional<SealedUninstallData> {
        if (error) {
            *error = qstringToAnsi(why);
        }
        return std::nullopt;
    };
    // The checksum line closes the data: "[nirq-pruefsumme]", 64 digits, CR LF.
    constexpr std::size_t kChecksumLine = 64 + 2;
    // Counted back from the end, as the tail has a fixed length. With the 19 bytes of the header
    // and 66 of the checksum line, 1000 bytes of text put the header at 1000 - 66 - 19 = 915. The
    // size test keeps the unsigned subtraction from wrapping.
    const std::size_t checksumHeader = text.size() >= kChecksumLine + kChecksumHeader.size()
                                           ? text.size() - kChecksumLine - kChecksumHeader.size()
                                           : std::string_view::npos;
    // The npos test has to come first, since substr throws when the position lies beyond the end.
    // The last test makes sure that the header starts a line.
    if (checksumHeader == std::string_view::npos || !text.starts_with(kFixedFirstLine) ||
        text.substr(checksumHeader, kChecksumHeader.size()) != kChecksumHeader || !text.ends_with("\r\n") ||
        (checksumHeader > 0 && text[checksumHeader - 1] != '\n')) {
        return fail(
            text.starts_with(kFixedFirstLine)
                ? QStringLiteral(u"Sie sind unvollst\u00E4ndig oder wurden von einer \u00E4lteren Version "
                                 u"des Installationsprogramms geschrieben")
                : QStringLiteral(u"Sie sind keine Deinstallationsdaten dieses Installationsprogramms"));
    }
    const std::string_view sealed = text.substr(0, checksumHeader);
    const std::string_view checksum = text.substr(checksumHeader + kChecksumHeader.size(), 64);
    if (!isSha256Hex(checksum) || !sameSha256(checksum, sha256Hex(sealed))) {
        return fail(
            QStringLiteral(u"Ihre Pr\u00FCfsumme stimmt nicht: Sie wurden nach der Installation "
                           u"ver\u00E4ndert oder sind besch\u00E4digt"));
    }
    // The last match counts, so a line in the list text that looks like the header is not taken
    // for it. Manifest lines start with a tag and cannot match.
    const std::size_t manifestStart = sealed.rfind("\n" + kManifestHeader);
    if (manifestStart == std::string_view::npos) {
        return fail(QStringLiteral(u"Ihnen fehlt das Verzeichnis der Installation"));
    }
    SealedUninstallData data;
    // The + 1 keeps the line feed that ends the list, so the text comes back just as it was
    // sealed.
    data.listText = std::string(sealed.substr(0, manifestStart + 1));
    std::string why;
    if (!ManifestReader(data.manifest).read(sealed.substr(manifestStart + 1 + kManifestHeader.size()), why)) {
        return fail(ansiToQString(why));
    }
    return data;
}

}  // namespace nirq
