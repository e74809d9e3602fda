#include "installer/installactions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>
#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "installer/journal.h"
#include "package/setuppackage.h"
#include "platform/atomicfile.h"
#include "platform/bookkeeping.h"
#include "platform/codepage.h"
#include "platform/filecontent.h"
#include "platform/knownfolders.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/sha256.h"
#include "platform/shell.h"
#include "platform/shortcut.h"
#include "platform/showntext.h"
#include "script/script_error.h"

namespace nirq {
namespace {

namespace fs = std::filesystem;

// The length of the path's folder part: up to and including its last separator.
std::size_t lastSeparatorEnd(std::string_view path) {
    std::size_t end = path.size();
    while (end > 0 && !isScriptPathSeparator(path[end - 1])) {
        --end;
    }
    return end;
}

// A Windows-1252 message from a German template whose %1 is filled with a Windows-1252 text.
std::string message(const char16_t* templateText, std::string_view text) {
    return qstringToAnsi(QString::fromUtf16(templateText).arg(ansiToQString(text)));
}

[[noreturn]] void throwCannotCreate(std::string_view file, std::string_view reason) {
    throw ScriptError(message(u"Die Datei \u201E%1\u201C kann nicht erstellt werden: ", file) +
                      std::string(reason) + ".");
}

const std::string kEmptyName = "Der Dateiname ist leer";
const std::string kUnreadablePackage = "Das Installationspaket kann nicht gelesen werden";

// Programs keep the permission to run: scripts ("#!") and ELF executables.
FileMode modeForContent(std::string_view head) {
    const bool script = head.substr(0, 2) == "#!";
    const bool elf = head.substr(0, 4) == std::string_view(
                                              "\x7F"
                                              "ELF",
                                              4);
    return script || elf ? FileMode::Executable : FileMode::Regular;
}

struct WrittenContent {
    std::optional<std::string> failure;  // the reason, when nothing was written
    bool damaged = false;                // the content does not match the package's digest
    std::string sha256;
};

// Writes the content to `target` through a temporary file, which becomes the target only when
// it is complete and matches the digest the package keeps for it, if any.
WrittenContent writeContent(TXMLStream& content, const fs::path& target,
                            const std::optional<std::string>& expected, DigestingCopier& copier,
                            const NamingWatcher& watcher) {
    char head[4] = {};
    const qint64 got = content.read(head, sizeof head);
    const std::string_view headBytes(head, static_cast<std::size_t>(std::clamp<qint64>(got, 0, sizeof head)));
    AtomicFileWriter writer(target, modeForContent(headBytes), watcher);
    WrittenContent written;
    const bool copied = got >= 0 && writer.open() && copier.copy(content, writer, written.sha256);
    // The bytes copied must all be those of the package that was opened, not another's.
    if (!content.fileUnchanged()) {
        written.failure = qstringToAnsi(
            QStringLiteral(u"Das Installationspaket wurde w\u00E4hrend der Installation ver\u00E4ndert"));
        return written;
    }
    if (copied && expected && !(isSha256Hex(*expected) && sameSha256(*expected, written.sha256))) {
        written.damaged = true;
        written.failure = "";
        return written;
    }
    if (copied && writer.commit()) {
        return written;
    }
    written.failure = writer.error().empty() ? kUnreadablePackage : writer.error();
    return written;
}

bool hasControlCharacters(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

// A text for a message, its control characters shown as "?".
QString shownName(std::string_view name) {
    std::string shown(name);
    for (char& c : shown) {
        c = static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
    }
    return ansiToQString(shown);
}

// A name with a line break would become several lines of the uninstall data, naming folders
// that the installation never made; other control characters have no business in names.
void refuseControlCharacters(std::string_view name, const char16_t* what) {
    if (hasControlCharacters(name)) {
        throw ScriptError(
            qstringToAnsi(QString::fromUtf16(what).arg(shownName(name)) +
                          QStringLiteral(u" enth\u00E4lt Steuerzeichen (etwa einen Zeilenumbruch) "
                                         u"und wird nicht angelegt.")));
    }
}

// A line of the uninstall data must also not read as a section header: the lines below it
// would move into that section.
void refuseUnsafeLine(std::string_view line, const char16_t* what) {
    refuseControlCharacters(line, what);
    if (readsAsSectionHeader(line)) {
        throw ScriptError(qstringToAnsi(QString::fromUtf16(what).arg(shownName(line)) +
                                        QStringLiteral(u" s\u00E4he in den Deinstallationsdaten wie der Kopf "
                                                       u"eines Abschnitts aus und wird nicht angelegt.")));
    }
}

// A path without a separator at its end.
fs::path withoutTrailingSeparator(fs::path path) {
    while (!path.has_filename() && path.has_relative_path()) {
        path = path.parent_path();
    }
    return path;
}

// Where a file or folder lies, as the uninstall records it: absolute, its folder with every
// symbolic link resolved, so that nothing placed there later can lead elsewhere. A folder that
// does not exist is kept as written, made absolute.
fs::path realLocation(const fs::path& path) {
    std::error_code failed;
    const fs::path absolute = withoutTrailingSeparator(fs::absolute(path, failed).lexically_normal());
    if (failed || absolute == absolute.root_path()) {
        return absolute;
    }
    const fs::path folder = fs::canonical(absolute.parent_path(), failed);
    return failed ? absolute : folder / absolute.filename();
}

bool somethingAt(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// The bytes of a small file written by the installer (a launcher), for its digest.
std::optional<std::string> smallFileBytes(const fs::path& file) {
    int error = 0;
    return readWholeFile(file, error);
}

// The prefix's bookkeeping (journals, registry, drive table) is the installer's alone: a script
// that could write there could make a later start undo what no run did.
void refuseBookkeeping(const fs::path& target, std::string_view scriptPath) {
    if (isBookkeepingPath(target)) {
        throw ScriptError(
            qstringToAnsi(QStringLiteral(u"\u201E%1\u201C liegt in den Verwaltungsdaten des "
                                         u"Installationsprogramms (%2) und wird nicht angelegt.")
                              .arg(ansiToQString(scriptPath), ansiToQString(displayPath(prefixFolder())))));
    }
}

}  // namespace

InstallActions::InstallActions(const TXML& package, UninstallList& uninstall, MessageSink& messages)
    : package_(package), uninstall_(uninstall), messages_(messages) {}

void InstallActions::changeBeginning() {
    if (journal_) {
        journal_->changeBeginning();
    }
}

// A drive bound to a folder a person typed may stand for a folder whose parents do not exist yet
// either (several new folders with names Windows-1252 cannot express). Only a drive's root can
// lack its parent here, as the folders are made from the left. The parents are made under the
// journal like the run's other folders, so that a failed run removes them again; they have no
// name in the script's terms, so the uninstall data and the record know only the root.
void InstallActions::makeFoldersAboveDriveRoot(const fs::path& root, std::string_view rootName) {
    std::vector<fs::path> missing;
    std::error_code failed;
    const fs::path folder = root.has_filename() ? root : root.parent_path();  // without its last "/"
    for (fs::path above = folder.parent_path(); above.has_relative_path() && above != above.parent_path() &&
                                                !fs::exists(fs::symlink_status(above, failed));
         above = above.parent_path()) {
        missing.push_back(above);
    }
    for (auto above = missing.rbegin(); above != missing.rend(); ++above) {
        refuseBookkeeping(*above, rootName);
        if (journal_) {
            journal_->folderCreating(*above);
        }
        if (fs::create_directory(*above, failed) && journal_) {
            if (const std::optional<FileIdentity> identity = identityAt(*above)) {
                journal_->folderCreated(*above, *identity);
            }
        }
    }
}

void InstallActions::EnsureDirectories(std::string_view path) {
    // Files mostly go to folders that exist already: then one look at the whole folder is
    // enough, unless "." or ".." make a prefix name something other than its parent folder.
    const std::string_view folders = path.substr(0, lastSeparatorEnd(path));
    if (!hasDotParts(folders)) {
        std::error_code failed;
        if (const fs::path whole = nativePath(folders); !whole.empty() && fs::is_directory(whole, failed)) {
            return;
        }
    }
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (!isScriptPathSeparator(path[i])) {
            continue;
        }
        const std::string_view prefix = path.substr(0, i + 1);
        const fs::path folder = nativePath(prefix);  // a drive's root is made here, never recorded
        std::error_code failed;
        if (folder.empty() || fs::is_directory(folder, failed)) {
            continue;
        }
        refuseBookkeeping(folder, prefix);
        makeFoldersAboveDriveRoot(folder, prefix);
        if (journal_) {
            journal_->folderCreating(folder);
        }
        // A failure shows when the file is written.
        if (fs::create_directory(folder, failed)) {
            if (journal_) {
                if (const std::optional<FileIdentity> identity = identityAt(folder)) {
                    journal_->folderCreated(folder, *identity);
                }
            }
            if (!manifest_.hasFolder(realLocation(folder))) {
                manifest_.folders.push_back({realLocation(folder), std::string(prefix)});
            }
        }
        uninstall_.addLine(kFolderSection, prefix);
    }
}

void InstallActions::InstallFile(std::string_view packagePath, std::string_view targetFile) {
    changeBeginning();
    refuseUnsafeLine(targetFile, u"Der Dateiname \u201E%1\u201C");
    const std::unique_ptr<TXMLStream> content = package_.GetStream(package_.Root(), packagePath);
    if (!content) {
        throw ScriptError(
            message(u"Das Installationspaket enth\u00E4lt unter \u201E%1\u201C keine Datei.", packagePath));
    }
    const std::optional<std::string> expected =
        storedDigest(package_, *package_.FindAttribute(package_.Root(), packagePath));
    const fs::path target = nativePath(targetFile);
    if (target.empty()) {
        throwCannotCreate(targetFile, kEmptyName);
    }
    refuseBookkeeping(target, targetFile);
    EnsureDirectories(targetFile.substr(0, lastSeparatorEnd(targetFile)));
    const bool existedBefore = somethingAt(target);
    const NamingWatcher watcher = journal_ ? journal_->fileWriting(target) : NamingWatcher();
    const WrittenContent written = writeContent(*content, target, expected, copier_, watcher);
    if (written.damaged) {
        throw ScriptError(qstringToAnsi(
            QStringLiteral(
                u"Das Installationspaket ist besch\u00E4digt: Der Inhalt unter \u201E%1\u201C (f\u00FCr "
                u"\u201E%2\u201C) stimmt nicht mit seiner Pr\u00FCfsumme \u00FCberein.")
                .arg(ansiToQString(packagePath), ansiToQString(targetFile))));
    }
    if (written.failure) {
        throwCannotCreate(targetFile, *written.failure);
    }
    uninstall_.addLine(kFileSection, targetFile);
    recordFile(target, targetFile, existedBefore, static_cast<std::uint64_t>(content->size()),
               written.sha256);
}

void InstallActions::recordFile(const fs::path& target, std::string_view line, bool existedBefore,
                                std::uint64_t size, std::string sha256) {
    const fs::path real = realLocation(target);
    installedThisRun_.insert(real.native());
    if (ManifestFile* known = madeFile(real)) {
        // Written again: the first write tells whether something was there before.
        known->size = size;
        known->sha256 = std::move(sha256);
        known->line = std::string(line);
        return;
    }
    addMadeFile({real, size, std::move(sha256), std::string(line), existedBefore});
}

void InstallActions::createLink(std::string_view linkFile, std::string_view target) {
    changeBeginning();
    refuseUnsafeLine(linkFile, u"Der Name der Verkn\u00FCpfung \u201E%1\u201C");
    const fs::path link = nativePath(linkFile);
    const bool existedBefore = !link.empty() && somethingAt(link);
    if (!link.empty()) {
        refuseBookkeeping(link, linkFile);
    }
    EnsureDirectories(linkFile);
    const NamingWatcher watcher = journal_ && !link.empty() ? journal_->fileWriting(link) : NamingWatcher();
    std::string reason = kEmptyName;
    if (link.empty() || !createShortcut(link, target, "Link by Nirq", &reason, watcher)) {
        // Not worth ending the installation for, but never recorded as made.
        messages_.showMessage(
            qstringToAnsi(
                QStringLiteral(u"Die Verkn\u00FCpfung \u201E%1\u201C kann nicht angelegt werden: %2.")
                    .arg(ansiToQString(linkFile), ansiToQString(reason))),
            "Unkritischer Fehler", MessageIcon::Error, MessageButtons::Ok);
        return;
    }
    uninstall_.addLine(kFileSection, linkFile);
    const std::string written = smallFileBytes(link).value_or(std::string());
    recordFile(link, linkFile, existedBefore, written.size(), sha256Hex(written));
}

bool InstallActions::SetLinkIcon(std::string_view linkFile, std::string_view iconFile) {
    std::error_code failed;
    std::filesystem::path icon = nativePath(iconFile);
    if (icon.empty() || !std::filesystem::is_regular_file(icon, failed)) {
        return false;
    }
    icon = std::filesystem::absolute(icon, failed);  // the desktop resolves no relative paths
    return !failed && rewriteLauncher(linkFile, "Icon", icon.string());
}

bool InstallActions::SetLinkTerminal(std::string_view linkFile, bool inTerminal) {
    return rewriteLauncher(linkFile, "Terminal", inTerminal ? "true" : "false");
}

bool InstallActions::SetLinkComment(std::string_view linkFile, std::string_view comment) {
    if (hasControlCharacters(comment)) {
        return false;
    }
    // Menus show it to a person: a bound drive as its folder.
    return rewriteLauncher(linkFile, "Comment", shownText(comment).toUtf8().toStdString());
}

bool InstallActions::SetLinkCategories(std::string_view linkFile, std::string_view categories) {
    // A ';' inside a string ends a script's statement, so scripts separate the names with ','.
    std::string list(categories);
    std::replace(list.begin(), list.end(), ',', ';');
    if (!list.empty() && list.back() != ';') {
        list += ';';
    }
    const auto isNameCharacter = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    };
    bool nameBefore = false;
    for (const char c : list) {
        if (c == ';' && !nameBefore) {
            return false;  // an empty name, or none at all
        }
        if (c != ';' && !isNameCharacter(c)) {
            return false;
        }
        nameBefore = c != ';';
    }
    return !list.empty() && rewriteLauncher(linkFile, "Categories", list);
}

bool InstallActions::rewriteLauncher(std::string_view linkFile, std::string_view key,
                                     const std::string& value) {
    changeBeginning();
    const fs::path link = nativePath(linkFile);
    std::error_code failed;
    if (link.empty() || !fs::is_regular_file(link, failed) || isBookkeepingPath(link)) {
        return false;  // nothing to rewrite, nothing to journal
    }
    const NamingWatcher watcher = journal_ ? journal_->fileWriting(link) : NamingWatcher();
    if (!setLauncherValue(link, key, value, watcher)) {
        return false;
    }
    if (ManifestFile* made = madeFile(realLocation(link))) {
        const std::string written = smallFileBytes(link).value_or(std::string());
        made->size = written.size();
        made->sha256 = sha256Hex(written);
    }
    return true;
}

void InstallActions::failRegistryWrite(const std::string& reason) {
    messages_.showMessage(
        qstringToAnsi(
            QStringLiteral(u"Setup konnte keine Daten in die Windows-Registrierdatenbank schreiben.\r") +
            ansiToQString(reason) +
            QStringLiteral(u"\rWahrscheinlich haben Sie nicht die nötigen Rechte.\r"
                           u"Melden Sie sich als Administrator an, oder fragen Sie Ihren "
                           u"Systemadministrator")),
        "Unkritischer Fehler", MessageIcon::Error, MessageButtons::Ok);
}

void InstallActions::WriteRegistryString(std::string_view valuePath, std::string_view text) {
    changeBeginning();
    const RegistryValuePath split = splitRegistryValuePath(valuePath);
    const std::string keyLine = split.rootName + "\\" + split.keyPath;
    // The uninstall data records the key and the whole value path as lines; neither may break
    // into several lines or read as a section header.
    if (hasControlCharacters(split.rootName)) {
        failRegistryWrite(message(u"Ung\u00FCltiger Name der Wurzel: %1", split.rootName));
        return;
    }
    if (hasControlCharacters(split.valueName)) {
        failRegistryWrite(message(u"Ung\u00FCltiger Name des Werts: %1", split.valueName));
        return;
    }
    if (readsAsSectionHeader(keyLine) || readsAsSectionHeader(valuePath)) {
        failRegistryWrite(qstringToAnsi(
            QStringLiteral(
                u"Der Pfad \u201E%1\u201C s\u00E4he in den Deinstallationsdaten wie der Kopf eines "
                u"Abschnitts aus")
                .arg(ansiToQString(valuePath))));
        return;
    }
    std::string error;
    RegistryWriteUndo made;
    const auto journal = [this, &split, &made](const RegistryWriteUndo& undo) {
        made = undo;
        if (journal_) {
            journal_->registryWriting(split.root, *RegistryHive::splitKeyPath(split.keyPath), split.valueName,
                                      undo);
        }
    };
    if (!writeRegistryString(split.root, split.keyPath, split.valueName, text, &error, journal)) {
        failRegistryWrite(error);
        return;
    }
    uninstall_.addLine(kRegistrySection, keyLine);
    uninstall_.addLine(kRegistryValueSection, valuePath);
    recordRegistryWrite(split, made);
}

void InstallActions::recordRegistryWrite(const RegistryValuePath& value, const RegistryWriteUndo& made) {
    const std::vector<std::string> key = *RegistryHive::splitKeyPath(value.keyPath);
    if (made.newKey && !manifest_.hasKey(value.root, *made.newKey)) {
        manifest_.keys.push_back({value.root, *made.newKey});
    }
    if (!manifest_.findValue(value.root, key, value.valueName)) {
        manifest_.values.push_back({value.root, key, value.valueName, made.oldText.has_value()});
    }
}

void InstallActions::ShellExecute(std::string_view file, std::string_view parameters,
                                  std::string_view folder) {
    shellOpen(
        {std::string(file), std::string(parameters), std::string(folder)});  // the outcome is not reported
}

void InstallActions::AddToUninstallData(std::string_view section, std::string_view line) {
    refuseControlCharacters(section, u"Der Abschnitt \u201E%1\u201C der Deinstallationsdaten");
    if (section == kManifestSection || section == kChecksumSection) {
        throw ScriptError(
            message(u"Der Abschnitt \u201E%1\u201C der Deinstallationsdaten geh\u00F6rt dem "
                    u"Installationsprogramm; ein Skript kann dort nichts eintragen.",
                    section));
    }
    refuseUnsafeLine(line, u"Die Zeile \u201E%1\u201C der Deinstallationsdaten");
    uninstall_.addLine(section, line);
}

void InstallActions::SaveUninstallData(std::string_view file) {
    changeBeginning();
    refuseControlCharacters(file, u"Der Dateiname \u201E%1\u201C");
    const fs::path target = nativePath(file);
    if (target.empty()) {
        throwCannotCreate(file, kEmptyName);
    }
    refuseBookkeeping(target, file);
    const fs::path real = realLocation(target);
    const bool existedBefore = somethingAt(target);
    const bool earlierData =
        !installedThisRun_.contains(real.native()) && takeOverEarlierInstallation(target);
    // The data never lists itself; the deinstaller removes the file it reads at the end.
    dropMadeFile(real);
    std::error_code failed;
    manifest_.prefix = withoutTrailingSeparator(fs::absolute(prefixFolder(), failed).lexically_normal());
    const std::string text = sealUninstallData(uninstall_.text(), manifest_);
    const NamingWatcher watcher = journal_ ? journal_->fileWriting(target) : NamingWatcher();
    // Atomic, not flushed to the disk: like the installed files it lists, whose loss in a crash
    // it could not prevent.
    std::string error;
    if (!writeFileAtomically(target, text, FileMode::Regular, false, &error, watcher)) {
        throwCannotCreate(file, error);
    }
    if (journal_) {
        journal_->uninstallDataSaved();  // the commit point, until the next change
    }
    // Data saved here and later elsewhere is a file of the installation like the others.
    installedThisRun_.erase(real.native());
    addMadeFile({real, text.size(), sha256Hex(text), "", existedBefore && !earlierData});
}

ManifestFile* InstallActions::madeFile(const fs::path& path) {
    const auto found = fileIndex_.find(path.native());
    return found == fileIndex_.end() ? nullptr : &manifest_.files[found->second];
}

void InstallActions::addMadeFile(ManifestFile file) {
    fileIndex_[file.path.native()] = manifest_.files.size();
    manifest_.files.push_back(std::move(file));
}

void InstallActions::dropMadeFile(const fs::path& path) {
    if (fileIndex_.erase(path.native()) == 0) {
        return;
    }
    std::erase_if(manifest_.files, [&](const ManifestFile& made) { return made.path == path; });
    for (std::size_t i = 0; i < manifest_.files.size(); ++i) {
        fileIndex_[manifest_.files[i].path.native()] = i;
    }
}

bool InstallActions::takeOverEarlierInstallation(const fs::path& dataFile) {
    int error = 0;
    const std::optional<std::string> bytes = readUninstallDataFile(dataFile, error);
    std::optional<SealedUninstallData> earlier = bytes ? openUninstallData(*bytes) : std::nullopt;
    if (!earlier) {
        return false;
    }
    InstallManifest& made = earlier->manifest;
    for (ManifestFolder& folder : made.folders) {
        struct stat info {};
        if (!manifest_.hasFolder(folder.path) && ::lstat(folder.path.c_str(), &info) == 0 &&
            S_ISDIR(info.st_mode)) {
            manifest_.folders.push_back(std::move(folder));
        }
    }
    for (ManifestFile& file : made.files) {
        if (ManifestFile* again = madeFile(file.path)) {
            again->existedBefore = again->existedBefore && file.existedBefore;
        } else if (somethingAt(file.path)) {
            addMadeFile(std::move(file));
        }
    }
    // Registry entries belong to the registry of the earlier installation's prefix.
    std::error_code failed;
    if (made.prefix != withoutTrailingSeparator(fs::absolute(prefixFolder(), failed).lexically_normal())) {
        return true;
    }
    for (ManifestKey& key : made.keys) {
        if (!manifest_.hasKey(key.root, key.key)) {
            manifest_.keys.push_back(std::move(key));
        }
    }
    for (ManifestValue& value : made.values) {
        if (ManifestValue* again = manifest_.findValue(value.root, value.key, value.name)) {
            again->existedBefore = again->existedBefore && value.existedBefore;
        } else {
            manifest_.values.push_back(std::move(value));
        }
    }
    return true;
}

std::string InstallActions::getProgramFilesDir() {
    if (std::optional<std::string> folder = programFilesFolder()) {
        return *folder;
    }
    messages_.showMessage("Konnte Programm-Ordner nicht finden!", "Fehler", MessageIcon::Error,
                          MessageButtons::Ok);
    return {};
}

std::string InstallActions::getDesktopDir() {
    return scriptTextFromNative(desktopFolder());
}

std::string InstallActions::getStartmenuDir() {
    return scriptTextFromNative(programsFolder());
}

std::vector<std::string> InstallActions::getStartmenuItems() {
    std::vector<std::string> names;
    std::error_code failed;  // an unreadable folder lists nothing
    for (const fs::directory_entry& entry : fs::directory_iterator(programsFolder(), failed)) {
        std::string name;
        // A name that Windows-1252 cannot express could not be used in a path: left out.
        if (entry.is_directory(failed) &&
            utf8ToAnsiExactly(entry.path().filename().native(), name) == Utf8Conversion::Exact &&
            name.find('\\') == std::string::npos) {
            names.push_back(std::move(name));
        }
    }
    return names;
}

bool InstallActions::directoryExists(std::string_view folder) {
    std::error_code failed;
    const fs::path native = nativePath(folder);
    return !native.empty() && fs::is_directory(native, failed);
}

bool InstallActions::fileExists(std::string_view file) {
    std::error_code failed;
    const fs::path native = nativePath(file);
    return !native.empty() && fs::exists(native, failed) && !fs::is_directory(native, failed);
}

int32_t InstallActions::getFreeDiskSpace(std::string_view folder) {
    fs::path place = nativePath(folder);
    if (place.empty()) {
        return -1;
    }
    std::error_code failed;
    place = fs::absolute(place, failed).lexically_normal();
    while (!fs::exists(place, failed) && place.has_relative_path()) {
        place = place.parent_path();
    }
    const fs::space_info space = fs::space(place, failed);
    if (failed) {
        return -1;
    }
    constexpr std::uintmax_t kMebibyte = 1024 * 1024;
    return static_cast<int32_t>(
        std::min<std::uintmax_t>(space.available / kMebibyte, std::numeric_limits<int32_t>::max()));
}

std::string InstallActions::ReadRegistryString(std::string_view valuePath) {
    const RegistryValuePath split = splitRegistryValuePath(valuePath);
    return readRegistryString(split.root, split.keyPath, split.valueName).value.value_or(std::string());
}

int32_t InstallActions::getFileSizeFromXML(std::string_view packagePath) {
    const TXMLNode* attribute = package_.FindAttribute(package_.Root(), packagePath);
    return attribute ? static_cast<int32_t>(attribute->Value.size()) : 0;
}

std::string InstallActions::getStringFromXML(std::string_view packagePath) {
    return package_.GetText(package_.Root(), packagePath);
}

int32_t InstallActions::getTokenNumber(std::string_view packagePath) {
    return package_.CountElements(package_.Root(), packagePath);
}

std::string extractFileDrive(std::string_view path) {
    if (path.size() >= 2 && path[1] == ':') {
        return std::string(path.substr(0, 2));
    }
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
        const std::size_t afterServer = path.find('\\', 2);
        const std::size_t afterShare =
            afterServer == std::string_view::npos ? afterServer : path.find('\\', afterServer + 1);
        return std::string(path.substr(0, afterShare));
    }
    return {};
}

}  // namespace nirq
