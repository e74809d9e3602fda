#pragma once
// The emulated registry: the roots HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER, each kept in one
// file in <prefix>/registry/ (format in registryhive.h) and replaced atomically on every write.
// The first use of HKEY_LOCAL_MACHINE seeds "ProgramFilesDir" under
// Software\Microsoft\Windows\CurrentVersion with the per-user program folder ~/.local/opt.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace nirq {

enum class RegistryRoot { LocalMachine, CurrentUser };

// "HKEY_LOCAL_MACHINE" or "HKEY_CURRENT_USER".
std::string_view registryRootName(RegistryRoot root);
std::filesystem::path registryFile(RegistryRoot root);

// Key paths are key names joined with "\" ("Software\Firma"; a leading "\" is allowed, "" and
// "\" name the root itself). Names and texts are Windows-1252 bytes.

// Creates the key and the keys above it as needed and sets the string value. On failure
// (a damaged registry file, which is then left as it is; an invalid key path; a file that
// cannot be written) returns false and sets `error`.
bool writeRegistryString(RegistryRoot root, std::string_view keyPath, std::string_view valueName,
                         std::string_view text, std::string* error = nullptr);

struct RegistryLookup {
    bool keyFound = false;             // false also when the registry file cannot be read
    std::optional<std::string> value;  // empty when the key or the value is missing
};
RegistryLookup readRegistryString(RegistryRoot root, std::string_view keyPath, std::string_view valueName);

// Where the registry keeps the program-files folder.
inline constexpr std::string_view kProgramFilesKey = "Software\\Microsoft\\Windows\\CurrentVersion";
inline constexpr std::string_view kProgramFilesValue = "ProgramFilesDir";

}  // namespace nirq
