/*
 * Translates paths between scripts and the Linux file system, in both directions. On the way in,
 * driveRoot, nativePath and existingNativePath share driveFolder and differ in whether a missing
 * drive folder is created. On the way out, scriptTextFromNative gives an exact text, using a drive
 * letter where Windows-1252 falls short, while displayPath accepts losses. existingPathShownAs
 * leads from a text that Qt showed back to the bytes on disk by comparing folder entries.
 */
#include "paths.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <vector>

#include "codepage.h"
#include "drives.h"
#include "foldercreation.h"

namespace nirq {
namespace {

std::string environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::filesystem::path utf8Path(const QString& text) {
    return std::filesystem::path(text.toUtf8().toStdString());
}

bool startsWithDrive(const QString& path) {
    // The ASCII test must come before the cast, which cuts a character to one byte: U+0141 would
    // become 0x41 and pass as "A".
    return path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).unicode() < 0x80 &&
           std::isalpha(static_cast<unsigned char>(path.at(0).unicode()));
}

// Appends the folders of `rest` to `root` the way Windows resolves them: "." is dropped and
// ".." removes the last folder but never climbs above the root.
std::filesystem::path resolveBelow(const std::filesystem::path& root, const QString& rest) {
    std::vector<QString> parts;
    for (const QString& part : rest.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".")) {
            continue;
        }
        // "C:\a\..\..\b" takes "a" away, ignores the second ".." and gives b directly below the
        // root.
        if (part == QLatin1String("..")) {
            if (!parts.empty()) {
                parts.pop_back();
            }
            continue;
        }
        parts.push_back(part);
    }
    std::filesystem::path result = root;
    for (const QString& part : parts) {
        // No part holds a "/", so no append can be absolute and replace the root.
        result /= utf8Path(part);
    }
    return result;
}

}  // namespace

std::filesystem::path prefixFolder() {
    if (std::string prefix = environmentValue("NIRQ_PREFIX"); !prefix.empty()) {
        return prefix;
    }
    if (std::string dataHome = environmentValue("XDG_DATA_HOME"); !dataHome.empty()) {
        return std::filesystem::path(dataHome) / "nirq";
    }
    return std::filesystem::path(environmentValue("HOME")) / ".local" / "share" / "nirq";
}

namespace {

std::filesystem::path driveFolder(char letter, bool create) {
    // A bound letter wins over the prefix, and its folder is not created here even when `create`
    // is set.
    if (std::optional<std::filesystem::path> bound = boundDriveFolder(letter)) {
        return *bound;
    }
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    std::filesystem::path root = prefixFolder() / (std::string("drive_") + lower);
    if (create) {
        std::error_code ignored;       // a failure shows later, when the caller uses the path
        createFolders(root, ignored);  // announced, so that a run that is undone removes it again
    }
    return root;
}

std::filesystem::path resolveScriptPath(std::string_view scriptPath, bool createDriveRoot) {
    if (scriptPath.empty()) {
        return {};
    }
    QString path = ansiToQString(scriptPath);
    // Must be read before the replacement: afterwards "\Foo", which lies on drive C:, looks the
    // same as the native path "/Foo".
    const bool backslashRoot = path.startsWith(QLatin1Char('\\'));
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));

    if (startsWithDrive(path)) {
        // Only the letter and colon are cut off, so "C:Foo" resolves like "C:\Foo".
        return resolveBelow(driveFolder(static_cast<char>(path.at(0).unicode()), createDriveRoot),
                            path.mid(2));
    }
    if (backslashRoot) {
        return resolveBelow(driveFolder('c', createDriveRoot), path);
    }
    // Here "." and ".." stay in the path for the system to resolve.
    return utf8Path(path);
}

}  // namespace

std::filesystem::path driveRoot(char letter) {
    return driveFolder(letter, true);
}

std::filesystem::path nativePath(std::string_view scriptPath) {
    return resolveScriptPath(scriptPath, true);
}

std::filesystem::path existingNativePath(std::string_view scriptPath) {
    return resolveScriptPath(scriptPath, false);
}

namespace {

// The Windows-1252 text of one name, if it has one that a script can also use as a name.
std::optional<std::string> exactName(const std::string& name) {
    std::string ansi;
    // A "\" is an ordinary character in a Linux name, but a script's path would be split there on
    // its way back.
    if (name.find('\\') != std::string::npos || utf8ToAnsiExactly(name, ansi) != Utf8Conversion::Exact) {
        return std::nullopt;
    }
    return ansi;
}

}  // namespace

std::string scriptTextFromNative(const std::filesystem::path& path) {
    if (std::optional<std::string> whole = exactName(path.native())) {
        return *whole;
    }
    // A drive letter stands for an absolute folder, so a relative path has no such way out.
    if (!path.is_absolute()) {
        throw PathError(
            QStringLiteral(u"Der Pfad \u201E%1\u201C l\u00E4sst sich in Windows-1252 nicht ausdr\u00FCcken.")
                .arg(QString::fromUtf8(path.native()))
                .toUtf8()
                .toStdString());
    }
    // The names after the last one without a Windows-1252 text follow the bound drive letter.
    std::filesystem::path bound("/");
    std::filesystem::path pending;  // names since the last one without a text
    std::vector<std::string> rest;
    for (const std::filesystem::path& part : path.lexically_normal().relative_path()) {
        if (part.empty()) {
            continue;  // a trailing separator
        }
        std::optional<std::string> name = exactName(part.native());
        pending /= part;
        // For "/a/Д/b/Ж/c", "Д" makes `bound` "/a/Д" and "Ж" extends it by the pending "b/Ж"; only
        // "c" is left in `rest`, giving "Z:\c" if the letter is Z.
        if (!name) {
            bound /= pending;
            pending.clear();
            rest.clear();
            continue;
        }
        rest.push_back(std::move(*name));
    }
    // `bound` is still "/" when normalising removed the only difficult name, as in "/Д/../a". When
    // the last name is the difficult one, the text is the letter and colon alone.
    std::string text{driveLetterFor(bound), ':'};
    for (const std::string& name : rest) {
        text += '\\' + name;
    }
    return text;
}

std::string scriptFolderFromNative(const std::filesystem::path& folder) {
    std::string text = scriptTextFromNative(folder.lexically_normal());
    const bool throughDrive = text.size() >= 2 && text[1] == ':';
    const char separator = throughDrive ? '\\' : '/';
    // The root "/" already ends with its separator and gets no second one.
    if (text.empty() || (text.back() != '/' && text.back() != '\\')) {
        text.push_back(separator);
    }
    return text;
}

std::string displayPath(const std::filesystem::path& path) {
    // Names that are no UTF-8 mostly come from old archives in Latin-1.
    const std::string& bytes = path.native();
    // Stateless makes a sequence cut off at the end an error instead of the start of further
    // input. hasError is valid only after the conversion on the next line.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return qstringToAnsi(
        decoder.hasError() ? QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())) : text);
}

std::optional<std::filesystem::path> existingPathShownAs(const QString& shown) {
    namespace fs = std::filesystem;
    // A name that shows U+FFFD may stand for bytes that are no UTF-8, or hold U+FFFD itself: only
    // the folder's entries tell which.
    const QChar replacement(0xFFFD);
    std::error_code failed;
    const fs::path exact(QFile::encodeName(shown).toStdString());
    // The usual case needs no search. With U+FFFD in the text even an existing match proves
    // nothing, as a neighbour with broken bytes may read the same.
    if (!shown.contains(replacement) && fs::exists(exact, failed)) {
        return exact;
    }
    if (!shown.startsWith(QLatin1Char('/'))) {
        return std::nullopt;
    }
    fs::path found("/");
    for (const QString& name : shown.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // A name that can be written back is followed directly, which also works in a folder that
        // may be entered but not listed.
        if (fs::path next = found / QFile::encodeName(name).toStdString();
            !name.contains(replacement) && fs::exists(next, failed)) {
            found = std::move(next);
            continue;
        }
        std::optional<fs::path> match;
        // A folder that cannot be opened ends the loop at once instead of throwing, and so leaves
        // no match.
        for (fs::directory_iterator entry(found, failed), end; !failed && entry != end;
             entry.increment(failed)) {
            const std::string bytes = entry->path().filename().native();
            if (QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))) != name) {
                continue;
            }
            if (match) {
                return std::nullopt;  // two names that look alike: neither is surely the one meant
            }
            match = entry->path();
        }
        if (!match) {
            return std::nullopt;
        }
        // The search goes on below the real bytes, so later names are looked up in the folder that
        // exists.
        found = std::move(*match);
    }
    return found;
}

bool isScriptPathSeparator(char c) {
    return c == '\\' || c == '/';
}

bool hasDotParts(std::string_view path) {
    std::size_t start = 0;
    // Runs one step past the end so that the last name is checked too: in "a\.." the ".." is cut
    // out at i = 4. Whole names are compared, so "a..b" does not count.
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || isScriptPathSeparator(path[i])) {
            const std::string_view part = path.substr(start, i - start);
            if (part == "." || part == "..") {
                return true;
            }
            start = i + 1;
        }
    }
    return false;
}

}  // namespace nirq
