#include "installer/installactions.h"

#include <QString>
#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "installer/journal.h"
#include "platform/atomicfile.h"
#include "platform/bookkeeping.h"
#include "platform/codepage.h"
#include "platform/knownfolders.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/shortcut.h"
#include "platform/showntext.h"
#include "script/script_error.h"

namespace nirq {
namespace {

namespace fs = std::filesystem;

bool isSeparator(char c) {
    return c == '\\' || c == '/';
}

// The length of the path's folder part: up to and including its last separator.
std::size_t lastSeparatorEnd(std::string_view path) {
    std::size_t end = path.size();
    while (end > 0 && !isSeparator(path[end - 1])) {
        --end;
    }
    return end;
}

// Whether any folder name in the path is "." or "..".
bool hasDotParts(std::string_view path) {
    std::size_t start = 0;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || isSeparator(path[i])) {
            const std::string_view part = path.substr(start, i - start);
            if (part == "." || part == "..") {
                return true;
            }
            start = i + 1;
        }
    }
    return false;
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

// Copies the whole content into the writer: inside the kernel from the package file where there
// is one (as cp does), otherwise through a small buffer, so that a large file never sits in
// memory as a whole.
bool copyContent(TXMLStream& content, AtomicFileWriter& writer) {
    if (const std::optional<TXMLStream::FilePlace> place = content.filePlace()) {
        return writer.copyFrom(place->descriptor, place->offset, static_cast<std::uint64_t>(content.size()));
    }
    std::vector<char> buffer(128 << 10);
    content.seek(0);
    for (;;) {
        const qint64 got = content.read(buffer.data(), static_cast<qint64>(buffer.size()));
        if (got <= 0) {
            return got == 0;
        }
        if (!writer.write(std::string_view(buffer.data(), static_cast<std::size_t>(got)))) {
            return false;
        }
    }
}

// Writes the content to `target` through a temporary file; on failure gives the reason.
std::optional<std::string> writeContent(TXMLStream& content, const fs::path& target,
                                        const NamingWatcher& watcher) {
    char head[4] = {};
    const qint64 got = content.read(head, sizeof head);
    const std::string_view headBytes(head, static_cast<std::size_t>(std::clamp<qint64>(got, 0, sizeof head)));
    AtomicFileWriter writer(target, modeForContent(headBytes), watcher);
    const bool copied = got >= 0 && writer.open() && copyContent(content, writer);
    // The bytes copied must all be those of the package that was opened, not another's.
    if (!content.fileUnchanged()) {
        return qstringToAnsi(
            QStringLiteral(u"Das Installationspaket wurde w\u00E4hrend der Installation ver\u00E4ndert"));
    }
    if (copied && writer.commit()) {
        return std::nullopt;
    }
    return writer.error().empty() ? kUnreadablePackage : writer.error();
}

bool hasControlCharacters(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

// A name with a line break would become several lines of the uninstall data, naming folders
// that the installation never made; other control characters have no business in names.
void refuseControlCharacters(std::string_view name, const char16_t* what) {
    if (hasControlCharacters(name)) {
        std::string shown(name);
        for (char& c : shown) {
            c = static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? '?' : c;
        }
        throw ScriptError(
            qstringToAnsi(QString::fromUtf16(what).arg(ansiToQString(shown)) +
                          QStringLiteral(u" enth\u00E4lt Steuerzeichen (etwa einen Zeilenumbruch) "
                                         u"und wird nicht angelegt.")));
    }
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
        if (!isSeparator(path[i])) {
            continue;
        }
        const std::string_view prefix = path.substr(0, i + 1);
        const fs::path folder = nativePath(prefix);  // a drive's root is made here, never recorded
        std::error_code failed;
        if (folder.empty() || fs::is_directory(folder, failed)) {
            continue;
        }
        refuseBookkeeping(folder, prefix);
        if (journal_) {
            journal_->folderCreating(folder);
        }
        // A failure shows when the file is written.
        if (fs::create_directory(folder, failed) && journal_) {
            if (const std::optional<FileIdentity> identity = identityAt(folder)) {
                journal_->folderCreated(folder, *identity);
            }
        }
        uninstall_.addLine(kFolderSection, prefix);
    }
}

void InstallActions::InstallFile(std::string_view packagePath, std::string_view targetFile) {
    changeBeginning();
    refuseControlCharacters(targetFile, u"Der Dateiname \u201E%1\u201C");
    const std::unique_ptr<TXMLStream> content = package_.GetStream(package_.Root(), packagePath);
    if (!content) {
        throw ScriptError(
            message(u"Das Installationspaket enth\u00E4lt unter \u201E%1\u201C keine Datei.", packagePath));
    }
    const fs::path target = nativePath(targetFile);
    if (target.empty()) {
        throwCannotCreate(targetFile, kEmptyName);
    }
    refuseBookkeeping(target, targetFile);
    EnsureDirectories(targetFile.substr(0, lastSeparatorEnd(targetFile)));
    const NamingWatcher watcher = journal_ ? journal_->fileWriting(target) : NamingWatcher();
    if (const std::optional<std::string> failure = writeContent(*content, target, watcher)) {
        throwCannotCreate(targetFile, *failure);
    }
    uninstall_.addLine(kFileSection, targetFile);
}

void InstallActions::createLink(std::string_view linkFile, std::string_view target) {
    changeBeginning();
    refuseControlCharacters(linkFile, u"Der Name der Verkn\u00FCpfung \u201E%1\u201C");
    const fs::path link = nativePath(linkFile);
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
    return setLauncherValue(link, key, value, watcher);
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
    if (hasControlCharacters(split.rootName)) {
        failRegistryWrite(message(u"Ung\u00FCltiger Name der Wurzel: %1", split.rootName));
        return;
    }
    std::string error;
    const auto journal = [this, &split](const RegistryWriteUndo& undo) {
        if (journal_) {
            journal_->registryWriting(split.root, *RegistryHive::splitKeyPath(split.keyPath), split.valueName,
                                      undo);
        }
    };
    if (!writeRegistryString(split.root, split.keyPath, split.valueName, text, &error, journal)) {
        failRegistryWrite(error);
        return;
    }
    uninstall_.addLine(kRegistrySection, split.rootName + "\\" + split.keyPath);
    uninstall_.addLine(kRegistryValueSection, valuePath);
}

void InstallActions::ShellExecute(std::string_view file, std::string_view parameters,
                                  std::string_view folder) {
    shellOpen(
        {std::string(file), std::string(parameters), std::string(folder)});  // the outcome is not reported
}

void InstallActions::AddToUninstallData(std::string_view section, std::string_view line) {
    refuseControlCharacters(section, u"Der Abschnitt \u201E%1\u201C der Deinstallationsdaten");
    refuseControlCharacters(line, u"Die Zeile \u201E%1\u201C der Deinstallationsdaten");
    uninstall_.addLine(section, line);
}

void InstallActions::SaveUninstallData(std::string_view file) {
    changeBeginning();
    refuseControlCharacters(file, u"Der Dateiname \u201E%1\u201C");
    const fs::path target = nativePath(file);
    if (!target.empty()) {
        refuseBookkeeping(target, file);
    }
    const NamingWatcher watcher =
        journal_ && !target.empty() ? journal_->fileWriting(target) : NamingWatcher();
    std::string error;
    if (target.empty() || !uninstall_.save(target, &error, watcher)) {
        throwCannotCreate(file, error.empty() ? kEmptyName : error);
    }
    if (journal_) {
        journal_->uninstallDataSaved();  // the commit point, until the next change
    }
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
