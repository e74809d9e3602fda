/*
 * Turns a file's identity into text fields and back, and takes it from the file system. The
 * reading side fills plain integers first and builds the identity only when all have parsed, so a
 * malformed record gives nullopt and no partial identity.
 */
#include "platform/fileidentity.h"

#include <charconv>
#include <cstdint>

namespace nirq {
namespace {

// The number must fill the whole text: "12x" fails because parsing stops before the end.
template <class Number>
bool parse(std::string_view text, Number& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

std::vector<std::string> FileIdentity::fields() const {
    // The nanoseconds are not padded: 5 s and 7 ns become "5.7", which is not a decimal fraction.
    return {std::to_string(device), std::to_string(inode), std::to_string(size),
            std::to_string(modified.tv_sec) + "." + std::to_string(modified.tv_nsec)};
}

std::optional<FileIdentity> FileIdentity::fromFields(const std::vector<std::string_view>& fields) {
    FileIdentity identity;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t seconds = 0;
    long nanoseconds = 0;
    // A wrong field count also yields npos, and testing that first keeps the indexing below in
    // range.
    const std::size_t dot = fields.size() == 4 ? fields[3].find('.') : std::string_view::npos;
    if (dot == std::string_view::npos || !parse(fields[0], device) || !parse(fields[1], inode) ||
        !parse(fields[2], size) || !parse(fields[3].substr(0, dot), seconds) ||
        !parse(fields[3].substr(dot + 1), nanoseconds)) {
        return std::nullopt;
    }
    identity.device = static_cast<dev_t>(device);
    identity.inode = static_cast<ino_t>(inode);
    identity.size = static_cast<off_t>(size);
    identity.modified = {static_cast<time_t>(seconds), nanoseconds};
    return identity;
}

std::optional<FileIdentity> identityAt(const std::filesystem::path& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return FileIdentity::of(info);
}

}  // namespace nirq
