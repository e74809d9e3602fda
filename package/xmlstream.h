#pragma once
// TXMLStream: a read-only stream over one value of a loaded tree file. It reads straight from
// the file's mapping: no copy of the value is made when the stream is created, and pages that
// a read has passed are handed back to the system, so reading a large value through the stream
// does not make the process hold the whole value in memory.

#include <QIODevice>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace nirq {

class FileBytes;

class TXMLStream : public QIODevice {
public:
    // Made by TXML::GetStream. `bytes` lies inside `file`, which the stream keeps alive.
    TXMLStream(std::shared_ptr<const FileBytes> file, std::string_view bytes);
    ~TXMLStream() override;

    qint64 size() const override;
    bool isSequential() const override { return false; }

    // All bytes of the value, without copying. Touching them all at once maps them all into
    // the process; for large values prefer read() or copyTo(), which work in pieces.
    std::string_view bytes() const { return bytes_; }

    // Where the value lies in the loaded file, for copying it inside the kernel
    // (copy_file_range): a read-only descriptor of the file, open while this stream lives,
    // and the offset of the value's first byte; its length is size(). Empty for a tree
    // loaded from memory.
    struct FilePlace {
        int descriptor;
        std::uint64_t offset;
    };
    std::optional<FilePlace> filePlace() const;

    // Writes the bytes from the current position to the end into `target`, piece by piece
    // straight from the mapping, and leaves the position at the end. Returns false if
    // `target` fails to take them (its errorString() tells why).
    bool copyTo(QIODevice& target);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    void releaseUpTo(qint64 position);
    std::uint64_t offsetInFile() const;

    std::shared_ptr<const FileBytes> file_;
    std::string_view bytes_;
    qint64 releasedUpTo_ = 0;
};

}  // namespace nirq
