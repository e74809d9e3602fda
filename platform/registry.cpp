#include "platform/registry.h"

#include <unistd.h>

#include <QString>
#include <cerrno>

#include "platform/atomicfile.h"
#include "platform/bookkeeping.h"
#include "platform/codepage.h"
#include "platform/filecontent.h"
#include "platform/knownfolders.h"
#include "platform/foldercreation.h"
#include "platform/folderlock.h"
#include "platform/paths.h"
#include "platform/systemerror.h"
#include "platform/textjoin.h"
#include "platform/textsplit.h"

namespace nirq {
namespace {

QString fileName(const std::filesystem::path& file) {
    return QString::fromUtf8(file.native());
}

// "Die Datei „F“ <what>" in Windows-1252; `what` may hold %2 for `detail`.
std::string fileMessage(const std::filesystem::path& file, const char16_t* what, const std::string& detail) {
    return qstringToAnsi(QStringLiteral(u"Die Datei \u201E%1\u201C ").arg(fileName(file)) +
                         QString::fromUtf16(what).arg(ansiToQString(detail)));
}

void setError(std::string* error, std::string text) {
    if (error) {
        *error = std::move(text);
    }
}

RegistryHive seededLocalMachine() {
    RegistryHive hive;
    const std::string programFiles = scriptTextFromNative(homeFolder() / ".local" / "opt");
    hive.setString(*RegistryHive::splitKeyPath(kProgramFilesKey), kProgramFilesValue, programFiles);
    return hive;
}

// Whether a change may make the registry's folder: writes do, undoing a write does not (without
// the folder there is nothing to undo).
enum class FolderUse { Create, Existing };

bool save(RegistryRoot root, const RegistryHive& hive, std::string* error) {
    const std::filesystem::path file = registryFile(root);
    removeStrayTemporaries(file.parent_path());  // every writer of the registry holds the lock
    // An empty HKEY_CURRENT_USER is no file at all, as before its first value; an empty
    // HKEY_LOCAL_MACHINE stays, or its first use would seed it again.
    if (root == RegistryRoot::CurrentUser && hive.empty()) {
        if (::unlink(file.c_str()) != 0 && errno != ENOENT) {
            setError(error, fileMessage(file, u"kann nicht geschrieben werden: %1", systemErrorText(errno)));
            return false;
        }
        return true;
    }
    std::string reason;
    if (!writeFileAtomically(file, hive.serialize(), FileMode::Regular, true, &reason)) {
        setError(error, fileMessage(file, u"kann nicht geschrieben werden: %1", reason));
        return false;
    }
    return true;
}

// The root's contents: an empty root when its file does not exist yet (HKEY_LOCAL_MACHINE then
// gets its seed, saved at once), nullopt when the file exists but cannot be read exactly.
std::optional<RegistryHive> load(RegistryRoot root, std::string* error) {
    const std::filesystem::path file = registryFile(root);
    int readError = 0;
    const std::optional<std::string> bytes = readWholeFile(file, readError);
    if (!bytes && readError == ENOENT) {
        if (root == RegistryRoot::CurrentUser) {
            return RegistryHive();
        }
        try {
            RegistryHive seeded = seededLocalMachine();
            save(root, seeded, nullptr);  // a read-only prefix still answers from the seed
            return seeded;
        } catch (const PathError& failure) {  // the program folder has no name a script can use
            setError(error, fileMessage(file, u"kann nicht angelegt werden: %1",
                                        qstringToAnsi(QString::fromUtf8(failure.what()))));
            return std::nullopt;
        }
    }
    if (!bytes) {
        setError(error, fileMessage(file, u"kann nicht gelesen werden: %1", systemErrorText(readError)));
        return std::nullopt;
    }
    std::string parseError;
    std::optional<RegistryHive> hive = RegistryHive::parse(*bytes, &parseError);
    if (!hive) {
        setError(error, fileMessage(file, u"ist besch\u00E4digt (%1)", parseError));
    }
    return hive;
}

// Runs `edit` under the lock of the registry's folder, made when missing (announced, so that an
// installation that is undone removes it again) unless `use` says otherwise.
bool changeRegistry(RegistryRoot root, const std::function<bool(RegistryHive&)>& edit, std::string* error,
                    FolderUse use) {
    const std::filesystem::path file = registryFile(root);
    std::error_code ignored;  // a missing folder shows as the lock's own failure
    if (use == FolderUse::Create) {
        createFolders(file.parent_path(), ignored);
    } else if (!std::filesystem::is_directory(file.parent_path(), ignored)) {
        return true;
    }
    const FolderLock lock(file.parent_path());
    if (lock.error() != 0) {
        setError(error, fileMessage(file, u"kann nicht gelesen werden: %1", systemErrorText(lock.error())));
        return false;
    }
    std::optional<RegistryHive> hive = load(root, error);
    if (!hive) {
        return false;
    }
    return !edit(*hive) || save(root, *hive, error);
}

}  // namespace

std::string_view registryRootName(RegistryRoot root) {
    return root == RegistryRoot::LocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

std::filesystem::path registryFile(RegistryRoot root) {
    return prefixFolder() / kRegistryFolderName / (std::string(registryRootName(root)) + ".reg");
}

bool editRegistry(RegistryRoot root, const std::function<bool(RegistryHive&)>& edit, std::string* error) {
    return changeRegistry(root, edit, error, FolderUse::Create);
}

bool writeRegistryString(RegistryRoot root, std::string_view keyPath, std::string_view valueName,
                         std::string_view text, std::string* error,
                         const std::function<void(const RegistryWriteUndo&)>& beforeSave) {
    const std::optional<std::vector<std::string>> path = RegistryHive::splitKeyPath(keyPath);
    if (!path) {
        setError(
            error,
            qstringToAnsi(QStringLiteral(u"Ung\u00FCltiger Schl\u00FCssel: %1").arg(ansiToQString(keyPath))));
        return false;
    }
    return editRegistry(
        root,
        [&](RegistryHive& hive) {
            if (beforeSave) {
                RegistryWriteUndo undo;
                undo.newText = std::string(text);
                if (const RegistryHive::Key* key = hive.findKey(*path)) {
                    undo.oldText = hive.findValue(*key, valueName);
                }
                for (std::size_t depth = 1; depth <= path->size() && !undo.newKey; ++depth) {
                    std::vector<std::string> upper(path->begin(),
                                                   path->begin() + static_cast<std::ptrdiff_t>(depth));
                    if (!hive.findKey(upper)) {
                        undo.newKey = std::move(upper);
                    }
                }
                beforeSave(undo);
            }
            hive.setString(*path, valueName, text);
            return true;
        },
        error);
}

bool undoRegistryWrite(RegistryRoot root, const std::vector<std::string>& keyPath, std::string_view valueName,
                       const RegistryWriteUndo& undo, std::string* error) {
    return changeRegistry(
        root,
        [&](RegistryHive& hive) {
            if (undo.newText) {
                const RegistryHive::Key* key = hive.findKey(keyPath);
                if (!key || hive.findValue(*key, valueName) != undo.newText) {
                    return false;  // another program has set or removed it since: its value stays
                }
            }
            if (undo.oldText) {
                hive.setString(keyPath, valueName, *undo.oldText);
            } else {
                hive.removeValue(keyPath, valueName);
            }
            if (undo.newKey) {
                hive.removeKeyIfEmpty(*undo.newKey);
            }
            return true;
        },
        error, FolderUse::Existing);
}

RegistryLookup readRegistryString(RegistryRoot root, std::string_view keyPath, std::string_view valueName) {
    RegistryLookup lookup;
    const std::optional<std::vector<std::string>> path = RegistryHive::splitKeyPath(keyPath);
    if (!path) {
        return lookup;
    }
    // Only HKEY_LOCAL_MACHINE is made by reading it, with its seed.
    const FolderUse use = root == RegistryRoot::LocalMachine ? FolderUse::Create : FolderUse::Existing;
    changeRegistry(
        root,
        [&](RegistryHive& hive) {
            if (const RegistryHive::Key* key = hive.findKey(*path)) {
                lookup.keyFound = true;
                lookup.value = hive.findValue(*key, valueName);
            }
            return false;
        },
        nullptr, use);
    return lookup;
}

RegistryValuePath splitRegistryValuePath(std::string_view valuePath) {
    const std::vector<std::string_view> parts = splitAt(valuePath, '\\');
    RegistryValuePath split;
    split.rootName = parts.front();
    split.root = registryRootNamed(split.rootName);
    // "\" followed by the parts between root and value name, joined by "\".
    std::string keyPath(1, '\\');
    for (std::size_t i = 1; i + 1 < parts.size(); ++i) {
        keyPath += joined(i > 1 ? "\\" : "", parts[i]);
    }
    split.keyPath = std::move(keyPath);
    split.valueName = parts.back();
    return split;
}

RegistryRoot registryRootNamed(std::string_view name) {
    return name == "HKEY_LOCAL_MACHINE" ? RegistryRoot::LocalMachine : RegistryRoot::CurrentUser;
}

}  // namespace nirq
