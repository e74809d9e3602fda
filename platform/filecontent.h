#pragma once
// Reading a whole file as bytes, by the bytes of its name, and writing all of a text to an open
// file: for the small files of the suite (the registry, the drive table, uninstall data, journals).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace nirq {

// Everything from the start of the open file `fd` (read with pread, so its position does not
// matter). 0, or errno when reading failed.
int readWholeDescriptor(int fd, std::string& bytes);

// Writes all of `bytes` to `fd`, going on after interruptions. False with errno set when the
// system refuses (a write that takes nothing counts as EIO), as on a full disk.
bool writeAll(int fd, std::string_view bytes);

// The whole file, or nullopt with `error` set to errno. It never waits: a named pipe or a
// folder is an error.
std::optional<std::string> readWholeFile(const std::filesystem::path& file, int& error);

}  // namespace nirq
