#include "xmlstream.h"

#include <algorithm>

#include "filebytes.h"

namespace nirq {
namespace {

// Pieces of this size are copied at a time; pages behind the position are handed back in
// steps of the same size.
constexpr qint64 kPiece = 4 * 1024 * 1024;

}  // namespace

TXMLStream::TXMLStream(std::shared_ptr<const FileBytes> file, std::string_view bytes)
    : file_(std::move(file)), bytes_(bytes) {
    QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

TXMLStream::~TXMLStream() = default;

qint64 TXMLStream::size() const {
    return static_cast<qint64>(bytes_.size());
}

std::optional<TXMLStream::FilePlace> TXMLStream::filePlace() const {
    if (file_->descriptor() < 0) {
        return std::nullopt;
    }
    return FilePlace{file_->descriptor(), offsetInFile()};
}

std::uint64_t TXMLStream::offsetInFile() const {
    return static_cast<std::uint64_t>(bytes_.data() - file_->bytes().data());
}

qint64 TXMLStream::readData(char* data, qint64 maxSize) {
    const qint64 position = pos();
    const qint64 count = std::clamp<qint64>(size() - position, 0, maxSize);
    std::copy_n(bytes_.data() + position, count, data);
    releaseUpTo(position + count);
    return count;
}

qint64 TXMLStream::writeData(const char*, qint64) {
    return -1;
}

bool TXMLStream::copyTo(QIODevice& target) {
    while (pos() < size()) {
        const qint64 position = pos();
        const qint64 count = std::min(kPiece, size() - position);
        const char* piece = bytes_.data() + position;
        for (qint64 written = 0; written < count;) {
            const qint64 n = target.write(piece + written, count - written);
            if (n <= 0) {
                return false;
            }
            written += n;
        }
        seek(position + count);
        releaseUpTo(position + count);
    }
    return true;
}

void TXMLStream::releaseUpTo(qint64 position) {
    if (position < releasedUpTo_) {
        releasedUpTo_ = 0;  // the caller went back; start counting again from the front
    }
    if (position - releasedUpTo_ >= kPiece || position == size()) {
        file_->release(offsetInFile() + static_cast<std::size_t>(releasedUpTo_),
                       static_cast<std::size_t>(position - releasedUpTo_));
        releasedUpTo_ = position;
    }
}

}  // namespace nirq
