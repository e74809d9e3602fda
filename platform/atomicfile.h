#pragma once
// Files that replace others are written through a temporary file in the target's own folder and
// renamed into place, so that readers see either the old file or the complete new one, and a
// failed write leaves nothing behind. The temporary file is unnamed (O_TMPFILE) where the file
// system allows it, so that even a killed process leaves nothing; it gets its name only when it
// is complete. Elsewhere it is a short hidden file ".nirq-XXXXXX" beside the target.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/fileidentity.h"

namespace nirq {

enum class FileMode {
    Regular,     // rw-r--r-- (less the umask), or the mode of the file it replaces
    Executable,  // rwxr-xr-x (less the umask)
};

// Learns the identity of a new file each time before it gets a name in its folder: before a
// temporary name, and before its own name with its final size and time. When it throws, the
// file gets no name, and the exception leaves the writer.
using NamingWatcher = std::function<void(const FileIdentity&)>;

// Writes a file in pieces. Nothing appears at the target until commit() succeeds; a writer that
// is destroyed without a successful commit removes its temporary file. The rename replaces
// whatever stands at the target, a symbolic link included, and never writes through the link.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(std::filesystem::path target, FileMode mode = FileMode::Regular,
                              NamingWatcher watcher = {});
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Each returns false once anything has failed; error() then gives the reason in German
    // (Windows-1252 bytes).
    bool open();
    bool write(std::string_view bytes);
    // Appends `length` bytes of the open file `source` from `offset` on, copied inside the
    // kernel where the file systems allow it and through a buffer otherwise. A source that
    // ends before `length` bytes is a failure.
    bool copyFrom(int source, std::uint64_t offset, std::uint64_t length);
    // `durable` also flushes the data to the disk before the rename, for small files that hold
    // state across runs (the registry). A flush can wait for all data the system has not
    // written yet, so files that a run produces in bulk are not flushed.
    bool commit(bool durable = false);

    const std::string& error() const { return error_; }

private:
    bool fail(int errorNumber);
    void discard();
    bool nameUnnamedFile();
    bool tellWatcher();

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    FileMode mode_;
    NamingWatcher watcher_;
    int fd_ = -1;
    bool unnamed_ = false;  // fd_ is an O_TMPFILE file that has no name yet
    std::string error_;
};

// Writes the whole file at once. On failure returns false and, if `error` is given, sets it.
bool writeFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         FileMode mode = FileMode::Regular, bool durable = false,
                         std::string* error = nullptr, const NamingWatcher& watcher = {});

// Whether `name` is one of the short temporary names of this writer (".nirq-XXXXXX").
bool isTemporaryFileName(std::string_view name);

// Removes the named temporary files that killed writers left in `folder`. Only for folders whose
// writers have all ended or wait for a lock that the caller holds: a writer at work there would
// lose its file.
void removeStrayTemporaries(const std::filesystem::path& folder);

}  // namespace nirq
