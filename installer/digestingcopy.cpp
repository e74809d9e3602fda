#include "installer/digestingcopy.h"

#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

#include "package/xmlstream.h"
#include "platform/atomicfile.h"
#include "platform/sha256.h"

namespace nirq {
namespace {

constexpr std::size_t kPiece = std::size_t{256} << 10;

// Where the next piece of a stream comes from: straight from the package file where the value
// lies in one, else through the stream.
class PieceReader {
public:
    explicit PieceReader(TXMLStream& content) : content_(content), place_(content.filePlace()) {
        content_.seek(0);
    }

    // Up to `size` bytes into `buffer`; 0 at the end, -1 on a failure.
    std::int64_t read(char* buffer, std::size_t size) {
        if (!place_) {
            return content_.read(buffer, static_cast<qint64>(size));
        }
        const std::uint64_t left = static_cast<std::uint64_t>(content_.size()) - done_;
        const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(left, size));
        std::size_t got = 0;
        while (got < wanted) {
            const ssize_t n = ::pread(place_->descriptor, buffer + got, wanted - got,
                                      static_cast<off_t>(place_->offset + done_ + got));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return -1;  // an error, or a package cut short since it was loaded
            }
            got += static_cast<std::size_t>(n);
        }
        done_ += got;
        return static_cast<std::int64_t>(got);
    }

private:
    TXMLStream& content_;
    const std::optional<TXMLStream::FilePlace> place_;
    std::uint64_t done_ = 0;
};

}  // namespace

// Hashes one piece at a time on a thread of its own. A piece handed over must stay unchanged
// until the next hand-over or until finish() returns.
class DigestingCopier::DigestThread {
public:
    DigestThread() : thread_([this] { work(); }) {}
    ~DigestThread() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    DigestThread(const DigestThread&) = delete;
    DigestThread& operator=(const DigestThread&) = delete;

    // Waits until the piece before is hashed, then hands this one over.
    void hash(std::string_view piece) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !pending_; });
        piece_ = piece;
        pending_ = true;
        changed_.notify_all();
    }

    // The digest of the pieces since the last finish().
    std::string finish() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !pending_; });
        return digest_.hexDigest();
    }

private:
    void work() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return pending_ || stopping_; });
            if (!pending_) {
                return;
            }
            const std::string_view piece = piece_;
            lock.unlock();
            digest_.update(piece);
            lock.lock();
            pending_ = false;
            changed_.notify_all();
        }
    }

    Sha256 digest_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string_view piece_;
    bool pending_ = false;
    bool stopping_ = false;
    std::thread thread_;  // last: it starts working at once
};

DigestingCopier::DigestingCopier() = default;
DigestingCopier::~DigestingCopier() = default;

bool DigestingCopier::copy(TXMLStream& content, AtomicFileWriter& writer, std::string& sha256) {
    for (auto& piece : pieces_) {
        if (!piece) {
            piece = std::make_unique_for_overwrite<char[]>(kPiece);
        }
    }
    PieceReader reader(content);
    if (content.size() <= static_cast<qint64>(kPiece)) {
        // One piece, hashed here: handing it over would cost more than it saves.
        const std::int64_t got = reader.read(pieces_[0].get(), kPiece);
        if (got < 0) {
            return false;
        }
        const std::string_view bytes(pieces_[0].get(), static_cast<std::size_t>(got));
        sha256 = sha256Hex(bytes);
        return writer.write(bytes);
    }
    if (!thread_) {
        thread_ = std::make_unique<DigestThread>();
    }
    // One piece is hashed there while it is written here and the next is read into the other.
    for (std::size_t turn = 0;; ++turn) {
        char* buffer = pieces_[turn % 2].get();
        const std::int64_t got = reader.read(buffer, kPiece);
        if (got <= 0) {
            sha256 = thread_->finish();
            return got == 0;
        }
        const std::string_view piece(buffer, static_cast<std::size_t>(got));
        thread_->hash(piece);
        if (!writer.write(piece)) {
            thread_->finish();
            return false;
        }
    }
}

}  // namespace nirq
