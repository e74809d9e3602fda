#pragma once
// The installation's own record of what it made, kept inside the uninstall data behind the
// sections of the list, so that the deinstaller can tell what the installation made from lines
// a script added:
//
//   ... the three fixed lines and the sections of UninstallList ...
//   [nirq-installation]
//   praefix    <prefix>
//   ordner     <folder>                      <line>
//   datei      <size>  <sha256>  <file>      <line>
//   ersetzt    <size>  <sha256>  <file>      <line>
//   schluessel <root>  <key>
//   wert       <root>  <key>     <name>
//   ersetzter-wert <root> <key>  <name>
//   [nirq-pruefsumme]
//   <SHA-256 of every byte before the line "[nirq-pruefsumme]">
//
// Fields are separated by a tab. Paths are absolute native paths without symbolic links as
// they were when written; <line> is the path as the uninstall data's sections name it (empty
// when it has none). "ersetzt" and "ersetzter-wert" stand for what was there before the
// installation replaced it. Bytes below 0x20, 0x7F, "%" and bytes from 0x80 on are written
// %HH, so the section is plain ASCII and every name survives byte for byte. An older reader
// of the uninstall data sees two sections it does not know.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"

namespace nirq {

inline constexpr std::string_view kManifestSection = "nirq-installation";
inline constexpr std::string_view kChecksumSection = "nirq-pruefsumme";

// Larger uninstall data is not read: it would take long and much memory, and the installer
// never writes it (a line of the record takes some 200 bytes).
inline constexpr std::size_t kMaxUninstallDataSize = std::size_t{64} << 20;

struct ManifestFolder {
    std::filesystem::path path;
    std::string line;
};

struct ManifestFile {
    std::filesystem::path path;
    std::uint64_t size = 0;
    std::string sha256;
    std::string line;
    bool existedBefore = false;  // the installation replaced a file that was there
};

struct ManifestKey {
    RegistryRoot root = RegistryRoot::CurrentUser;
    std::vector<std::string> key;
};

struct ManifestValue {
    RegistryRoot root = RegistryRoot::CurrentUser;
    std::vector<std::string> key;
    std::string name;
    bool existedBefore = false;  // the installation replaced a value that was there
};

struct InstallManifest {
    std::filesystem::path prefix;
    std::vector<ManifestFolder> folders;  // made by the installation
    std::vector<ManifestFile> files;
    std::vector<ManifestKey> keys;  // made by the installation
    std::vector<ManifestValue> values;

    const ManifestFile* findFile(const std::filesystem::path& path) const;
    ManifestFile* findFile(const std::filesystem::path& path);
    bool hasFolder(const std::filesystem::path& path) const;
    const ManifestValue* findValue(RegistryRoot root, const std::vector<std::string>& key,
                                   std::string_view name) const;
    ManifestValue* findValue(RegistryRoot root, const std::vector<std::string>& key, std::string_view name);
    bool hasKey(RegistryRoot root, const std::vector<std::string>& key) const;
};

// The bytes of uninstall data, or nullopt and `error` (an errno value): only a regular file is
// read, never a symbolic link (ELOOP) or a device or pipe (EINVAL), and none larger than
// kMaxUninstallDataSize (EFBIG).
std::optional<std::string> readUninstallDataFile(const std::filesystem::path& file, int& error);

// The uninstall data as the installer saves it: the list's text, the manifest, the checksum.
std::string sealUninstallData(std::string_view listText, const InstallManifest& manifest);

// Uninstall data read back: the list's text (what an older reader reads) and the manifest.
struct SealedUninstallData {
    std::string listText;
    InstallManifest manifest;
};

// Checks and splits saved uninstall data. On failure gives nullopt and `error`: why, as a
// Windows-1252 sentence without its full stop.
std::optional<SealedUninstallData> openUninstallData(std::string_view text, std::string* error = nullptr);

}  // namespace nirq
