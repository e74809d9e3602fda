#pragma once
// Copying packed files to their targets while computing their SHA-256: the bytes are read from
// the package once, into memory, and from there both written and hashed. A file of more than one
// piece is hashed on a second thread while the caller writes that piece and reads the next, so
// that the digest adds little time to the copy; memory stays at two pieces whatever the size.

#include <array>
#include <memory>
#include <string>

namespace nirq {

class AtomicFileWriter;
class TXMLStream;

class DigestingCopier {
public:
    DigestingCopier();
    ~DigestingCopier();
    DigestingCopier(const DigestingCopier&) = delete;
    DigestingCopier& operator=(const DigestingCopier&) = delete;

    // Copies the whole stream from its start into `writer` and sets `sha256` to its digest.
    // False when the stream cannot be read or the writer fails (its error() tells why).
    bool copy(TXMLStream& content, AtomicFileWriter& writer, std::string& sha256);

private:
    class DigestThread;
    std::unique_ptr<DigestThread> thread_;  // started for the first file of several pieces
    std::array<std::unique_ptr<char[]>, 2> pieces_;
};

}  // namespace nirq
