#pragma once
// SHA-256 digests through OpenSSL's libcrypto, written as 64 lower-case hexadecimal digits,
// first digest byte first (as sha256sum prints them).

#include <memory>
#include <string>
#include <string_view>

namespace nirq {

// A digest computed piece by piece, for content that passes through in parts.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(Sha256&&) noexcept;
    Sha256& operator=(Sha256&&) noexcept;

    void update(std::string_view bytes);
    // The digest of everything given so far; the object then starts anew.
    std::string hexDigest();

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

std::string sha256Hex(std::string_view bytes);

// Whether `text` has the form of a digest: 64 hexadecimal digits, either case.
bool isSha256Hex(std::string_view text);

// Compares two digests without regard to the case of their letters.
bool sameSha256(std::string_view a, std::string_view b);

}  // namespace nirq
