/*
 * Wraps system calls that may move fewer bytes than asked in loops that go on until all is done or
 * an error occurs. readWholeFile opens the path, leaves the reading to readWholeDescriptor and
 * closes the descriptor on success and failure alike.
 */
#include "platform/filecontent.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace nirq {

bool writeAll(int fd, std::string_view bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            if (written == 0) {
                errno = EIO;
            }
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

int readWholeDescriptor(int fd, std::string& bytes) {
    char buffer[64 << 10];
    for (off_t offset = 0;;) {
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, offset);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (got < 0) {
            return errno;
        }
        if (got == 0) {
            return 0;
        }
        // Adds to what the string already holds, so callers pass an empty one; after an error the
        // part read so far remains.
        bytes.append(buffer, static_cast<std::size_t>(got));
        offset += got;
    }
}

std::optional<std::string> readWholeFile(const std::filesystem::path& file, int& error) {
    // Without O_NONBLOCK the open would wait for a writer on a named pipe. With it, pread fails
    // there with ESPIPE, and on a folder with EISDIR.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = errno;
        return std::nullopt;
    }
    std::string bytes;
    error = readWholeDescriptor(fd, bytes);
    ::close(fd);
    return error == 0 ? std::optional<std::string>(std::move(bytes)) : std::nullopt;
}

}  // namespace nirq
