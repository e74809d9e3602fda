#pragma once
// The emulated registry: the roots HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER, each kept in one
// file in <prefix>/registry/ (format in registryhive.h) and replaced atomically on every write.
// The first use of HKEY_LOCAL_MACHINE seeds "ProgramFilesDir" under
// Software\Microsoft\Windows\CurrentVersion with the per-user program folder ~/.local/opt.
//
// Every access holds an inter-process lock of the registry folder and reads the file under it,
// so that programs changing the registry at the same time lose none of each other's values.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registryhive.h"

namespace nirq {

enum class RegistryRoot { LocalMachine, CurrentUser };

// "HKEY_LOCAL_MACHINE" or "HKEY_CURRENT_USER".
std::string_view registryRootName(RegistryRoot root);
std::filesystem::path registryFile(RegistryRoot root);

// Key paths are key names joined with "\" ("Software\Firma"; a leading "\" is allowed, "" and
// "\" name the root itself). Names and texts are Windows-1252 bytes.

// Runs `edit` on the root's current contents under the lock and saves them when `edit` returns
// true. On failure (a damaged registry file, which is then left as it is; a file that cannot be
// read or written) returns false and sets `error`: the file and the reason.
bool editRegistry(RegistryRoot root, const std::function<bool(RegistryHive&)>& edit,
                  std::string* error = nullptr);

// What a write changed, so that it can be undone.
struct RegistryWriteUndo {
    std::optional<std::string> oldText;              // the value's text before; empty: it did not exist
    std::optional<std::vector<std::string>> newKey;  // the topmost key the write created, if any
    // The text the write set. When given, an undo leaves a value that no longer holds it: another
    // program has set it since, and its value stays.
    std::optional<std::string> newText;
};

// Creates the key and the keys above it as needed and sets the string value. On failure
// (as editRegistry, or an invalid key path) returns false and sets `error`. `beforeSave`, if
// given, learns under the lock, before the file is replaced, how to undo the write; when it
// throws, nothing is written.
bool writeRegistryString(RegistryRoot root, std::string_view keyPath, std::string_view valueName,
                         std::string_view text, std::string* error = nullptr,
                         const std::function<void(const RegistryWriteUndo&)>& beforeSave = {});

// Undoes a write: the old text again or no value, and the keys it created, if they hold nothing.
// Without the registry's folder there is nothing to undo.
bool undoRegistryWrite(RegistryRoot root, const std::vector<std::string>& keyPath, std::string_view valueName,
                       const RegistryWriteUndo& undo, std::string* error = nullptr);

struct RegistryLookup {
    bool keyFound = false;             // false also when the registry file cannot be read
    std::optional<std::string> value;  // empty when the key or the value is missing
};
RegistryLookup readRegistryString(RegistryRoot root, std::string_view keyPath, std::string_view valueName);

// A value path as scripts write it (the installer's WriteRegistryString), split at every "\": the root's name
// as written, the root it stands for (HKEY_CURRENT_USER for any name but the two known ones), the key path
// from "\" on ("\Software\Firma"; "\" for a value directly under the root), the value name.
struct RegistryValuePath {
    std::string rootName;
    RegistryRoot root;
    std::string keyPath;
    std::string valueName;
};
RegistryValuePath splitRegistryValuePath(std::string_view valuePath);
RegistryRoot registryRootNamed(std::string_view name);

// Where the registry keeps the program-files folder.
inline constexpr std::string_view kProgramFilesKey = "Software\\Microsoft\\Windows\\CurrentVersion";
inline constexpr std::string_view kProgramFilesValue = "ProgramFilesDir";

}  // namespace nirq
