#pragma once
// Errors of the tree reader. what() is a German sentence in UTF-8; callers that show it convert
// it with QString::fromUtf8.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace nirq {

// Base of every error that TXML raises.
class TXMLError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A tree file that cannot be read, or whose bytes do not form a tree (cut short, a negative
// block length, a block that runs past the end of the file).
class TXMLFileError : public TXMLError {
public:
    TXMLFileError(std::filesystem::path file, std::optional<std::uint64_t> offset, const std::string& message)
        : TXMLError(message), file_(std::move(file)), offset_(offset) {}

    const std::filesystem::path& file() const { return file_; }
    // Byte offset at which the damage was found; empty when the file could not be read at all.
    std::optional<std::uint64_t> offset() const { return offset_; }

private:
    std::filesystem::path file_;
    std::optional<std::uint64_t> offset_;
};

// A path whose occurrence index (the text in "[...]") is not an integer, such as "file[x]".
class TXMLPathError : public TXMLError {
public:
    using TXMLError::TXMLError;
};

// A value that GetBitmap was asked to read as a picture but that is no readable BMP file.
class TXMLPictureError : public TXMLError {
public:
    using TXMLError::TXMLError;
};

}  // namespace nirq
