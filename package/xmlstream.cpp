/*
 * Serves a byte range of a shared file as a random-access device: QIODevice keeps the position,
 * and readData() adds it to the range's offset. copyTo() goes through read(), so each piece it
 * hands on has passed the checks in readData().
 */
#include "xmlstream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "filebytes.h"
#include "platform/codepage.h"
#include "platform/systemerror.h"

namespace nirq {
namespace {

constexpr qint64 kCopyPiece = 1024 * 1024;

}  // namespace

TXMLStream::TXMLStream(std::shared_ptr<const FileBytes> file, std::uint64_t offset, std::uint64_t length)
    : file_(std::move(file)), offset_(offset), length_(length) {
    // Unbuffered keeps QIODevice from reading ahead into a buffer of its own.
    QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

TXMLStream::~TXMLStream() = default;

qint64 TXMLStream::size() const {
    return static_cast<qint64>(length_);
}

bool TXMLStream::fileUnchanged() const {
    return file_->unchanged();
}

std::optional<TXMLStream::FilePlace> TXMLStream::filePlace() const {
    if (file_->descriptor() < 0) {
        return std::nullopt;
    }
    return FilePlace{file_->descriptor(), offset_};
}

qint64 TXMLStream::readData(char* data, qint64 maxSize) {
    const qint64 count = std::clamp<qint64>(size() - pos(), 0, maxSize);
    const std::int64_t got =
        file_->readAt(offset_ + static_cast<std::uint64_t>(pos()), data, static_cast<std::size_t>(count));
    // Asked after the read, so that a change during it is noticed too, and before the length
    // check, so that a change is reported rather than a short read.
    if (!file_->unchanged()) {
        setErrorString(QStringLiteral("Die Datei wurde ver\u00e4ndert, w\u00e4hrend sie gelesen wurde."));
        return -1;
    }
    if (got != count) {
        // A short read is no system error and sets no errno, hence EIO.
        setErrorString(ansiToQString(systemErrorText(got < 0 ? errno : EIO)));
        return -1;
    }
    return got;
}

qint64 TXMLStream::writeData(const char*, qint64) {
    return -1;
}

bool TXMLStream::copyTo(QIODevice& target) {
    std::vector<char> buffer(
        static_cast<std::size_t>(std::min(kCopyPiece, std::max<qint64>(size() - pos(), 0))));
    while (!atEnd()) {
        const qint64 got = read(buffer.data(), static_cast<qint64>(buffer.size()));
        if (got <= 0) {
            return false;
        }
        // A device may take only part of a piece, so the rest is offered again.
        for (qint64 written = 0; written < got;) {
            const qint64 n = target.write(buffer.data() + written, got - written);
            if (n <= 0) {
                return false;
            }
            written += n;
        }
    }
    return true;
}

}  // namespace nirq
