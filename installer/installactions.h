#pragma once
// The installation proper, as the script's host functions call it: embedded files to disk,
// shortcuts, registry values, starting programs, the standard folders, package texts and the
// uninstall data. Paths are Windows-1252 texts as the script wrote them; they reach the file
// system through nativePath, and the uninstall data records them as written.
//
// Failures that end the script run (a file that cannot be written, a package path that names
// nothing, a packed file that does not match its checksum) throw ScriptError; the rest are
// reported through message boxes, as the script's users expect, and the script goes on.
//
// Beside the uninstall list the actions keep the installation's own record of what they made
// (installmanifest.h): folders, files and launchers with their size and SHA-256, registry keys
// and values. SaveUninstallData seals it into the uninstall data. Saving over the uninstall
// data of an earlier installation takes over what that one made and is still there, so that
// installing twice and uninstalling once removes it all.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "installer/digestingcopy.h"
#include "installer/installmanifest.h"
#include "installer/uninstalllist.h"
#include "package/xml.h"
#include "platform/messages.h"
#include "platform/registry.h"

namespace nirq {

class InstallJournal;

class InstallActions {
public:
    // `package`, `uninstall` and `messages` must outlive this object.
    InstallActions(const TXML& package, UninstallList& uninstall, MessageSink& messages);

    // Every change from now on is written to `journal` first (null: none is kept), so that the
    // run can be undone. The journal must outlive its use.
    void setJournal(InstallJournal* journal) { journal_ = journal; }

    void InstallFile(std::string_view packagePath, std::string_view targetFile);
    void createLink(std::string_view linkFile, std::string_view target);
    // Linux additions for launchers made by createLink: the icon (a picture file, typically
    // installed by the script) and whether the program runs in a terminal. False, with nothing
    // changed, when the launcher or the icon file does not exist or the launcher cannot be
    // rewritten.
    bool SetLinkIcon(std::string_view linkFile, std::string_view iconFile);
    bool SetLinkTerminal(std::string_view linkFile, bool inTerminal);
    // The launcher's comment (shown by menus as a tooltip, in place of "Link by Nirq") and its
    // menu categories ("Game;LogicGame;": registered names of letters, digits and "-", each
    // ended by ";", which is added to the last one if missing). False, with nothing changed,
    // when the launcher does not exist, the text has a line break or a category is no name.
    bool SetLinkComment(std::string_view linkFile, std::string_view comment);
    bool SetLinkCategories(std::string_view linkFile, std::string_view categories);
    void WriteRegistryString(std::string_view valuePath, std::string_view text);
    void ShellExecute(std::string_view file, std::string_view parameters, std::string_view folder);
    void AddToUninstallData(std::string_view section, std::string_view line);
    void SaveUninstallData(std::string_view file);

    std::string getProgramFilesDir();
    std::string getDesktopDir();
    std::string getStartmenuDir();
    // Names of the subfolders of the start menu's programs folder, in the file system's order.
    std::vector<std::string> getStartmenuItems();
    bool directoryExists(std::string_view folder);
    // Whether `file` names an existing file that is not a folder.
    bool fileExists(std::string_view file);
    // The room left for this user on the file system of `folder`, in MiB (rounded down, at most
    // the largest int): the folder need not exist yet, its nearest existing parent counts. -1
    // when there is none (an empty text) or the file system cannot be asked.
    int32_t getFreeDiskSpace(std::string_view folder);
    // The string value that the value path names, written as for WriteRegistryString
    // ("HKEY_CURRENT_USER\Software\Firma\Pfad"); empty when there is none.
    std::string ReadRegistryString(std::string_view valuePath);

    int32_t getFileSizeFromXML(std::string_view packagePath);
    std::string getStringFromXML(std::string_view packagePath);
    int32_t getTokenNumber(std::string_view packagePath);

    // Creates every missing folder of `path` that ends in a separator ("\" or "/"), from the
    // left, and records each one it had to create in the section "ordner". The text after the
    // last separator is never created.
    void EnsureDirectories(std::string_view path);

    // What the installation made so far, as SaveUninstallData records it.
    const InstallManifest& manifest() const { return manifest_; }

private:
    // Tells the journal that the script is about to change something.
    void changeBeginning();
    // Makes the missing folders above the folder `root` that a drive letter stands for.
    void makeFoldersAboveDriveRoot(const std::filesystem::path& root, std::string_view rootName);
    void failRegistryWrite(const std::string& reason);
    bool rewriteLauncher(std::string_view linkFile, std::string_view key, const std::string& value);
    void recordFile(const std::filesystem::path& target, std::string_view line, bool existedBefore,
                    std::uint64_t size, std::string sha256);
    void recordRegistryWrite(const RegistryValuePath& value, const RegistryWriteUndo& made);
    // Takes over what the earlier installation whose uninstall data lies at `dataFile` made.
    bool takeOverEarlierInstallation(const std::filesystem::path& dataFile);
    // The files of the record by their path, found at once also in runs of thousands of files.
    ManifestFile* madeFile(const std::filesystem::path& path);
    void addMadeFile(ManifestFile file);
    void dropMadeFile(const std::filesystem::path& path);

    const TXML& package_;
    UninstallList& uninstall_;
    MessageSink& messages_;
    InstallJournal* journal_ = nullptr;
    InstallManifest manifest_;
    std::unordered_map<std::string, std::size_t> fileIndex_;  // into manifest_.files, by path
    std::unordered_set<std::string> installedThisRun_;        // by InstallFile and createLink
    DigestingCopier copier_;
};

// The drive part of a path: "C:" for "C:\x"; "\\server\share" for "\\server\share\x" (the
// whole text when nothing follows the share); "" otherwise.
std::string extractFileDrive(std::string_view path);

}  // namespace nirq
