#pragma once
// TXMLStream: a read-only stream over one value of a loaded tree file. No copy of the value is
// made when the stream is created; read() fetches the requested bytes from the file straight
// into the caller's buffer, so reading a large value in pieces keeps little in memory.

#include <QIODevice>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace nirq {

class FileBytes;

class TXMLStream : public QIODevice {
public:
    // Made by TXML::GetStream: the `length` bytes at `offset` of `file`, which the stream
    // keeps alive.
    TXMLStream(std::shared_ptr<const FileBytes> file, std::uint64_t offset, std::uint64_t length);
    ~TXMLStream() override;

    qint64 size() const override;
    bool isSequential() const override { return false; }

    // Where the value lies in the loaded file, for copying it inside the kernel
    // (copy_file_range): a read-only descriptor of the file, open while this stream lives,
    // and the offset of the value's first byte; its length is size(). Empty for a tree
    // loaded from memory.
    struct FilePlace {
        int descriptor;
        std::uint64_t offset;
    };
    std::optional<FilePlace> filePlace() const;
    // Whether the file is still as it was loaded (FileBytes::unchanged); true for a tree loaded
    // from memory. Who copies through filePlace() asks this when the copy is done.
    bool fileUnchanged() const;

    // Writes the bytes from the current position to the end into `target`, piece by piece,
    // and leaves the position at the end. Returns false if the value cannot be read or
    // `target` fails to take it (errorString() of the failing device tells why).
    bool copyTo(QIODevice& target);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    std::shared_ptr<const FileBytes> file_;
    std::uint64_t offset_;
    std::uint64_t length_;
};

}  // namespace nirq
