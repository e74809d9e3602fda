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

// A tree file that cannot be read, whose bytes do not form a tree (cut short, a negative block
// length, a block that runs past the end of the file), or that changed while it was in use.
class TXMLFileError : public TXMLError {
public:
    enum class Kind {
        Missing,     // there is no file of that name
        Unreadable,  // it cannot be opened or read, or is no regular file: reason() tells why
        Damaged,     // its bytes are no tree: offset() tells where
        Changed,     // it was replaced, cut or overwritten since it was opened
    };

    // A damaged file.
    TXMLFileError(std::filesystem::path file, std::uint64_t offset, const std::string& message)
        : TXMLError(message), file_(std::move(file)), kind_(Kind::Damaged), offset_(offset) {}
    TXMLFileError(std::filesystem::path file, Kind kind, std::string reason, const std::string& message)
        : TXMLError(message), file_(std::move(file)), kind_(kind), reason_(std::move(reason)) {}

    const std::filesystem::path& file() const { return file_; }
    Kind kind() const { return kind_; }
    // Byte offset at which the damage was found; empty for the other kinds.
    std::optional<std::uint64_t> offset() const { return offset_; }
    // Why an unreadable file cannot be read, a German phrase in UTF-8.
    const std::string& reason() const { return reason_; }

private:
    std::filesystem::path file_;
    Kind kind_;
    std::optional<std::uint64_t> offset_;
    std::string reason_;
};

// The error for a file that changed since it was opened.
TXMLFileError changedFileError(const std::filesystem::path& file);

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
