/*
 * Computes SHA-256 through a libcrypto context hidden behind a movable object. Bytes given to
 * update collect in the context until hexDigest finishes it, writes the result as text and starts
 * it again; sha256Hex runs that cycle once. The last two functions work on digest text alone.
 */
#include "platform/sha256.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <new>
#include <stdexcept>

namespace nirq {

// Owns the libcrypto context. Copying is disabled because two owners would free the same pointer
// twice.
struct Sha256::Context {
    Context() : digest(EVP_MD_CTX_new()) {
        if (!digest) {
            throw std::bad_alloc();
        }
        start();
    }
    ~Context() { EVP_MD_CTX_free(digest); }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    void start() {
        if (EVP_DigestInit_ex(digest, EVP_sha256(), nullptr) != 1) {
            throw std::runtime_error("SHA-256 is not available in libcrypto");
        }
    }

    EVP_MD_CTX* digest;
};

Sha256::Sha256() : context_(std::make_unique<Context>()) {}
// Defaulted here because unique_ptr needs the complete Context to delete it, and the header only
// declares that type.
Sha256::~Sha256() = default;
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;

void Sha256::update(std::string_view bytes) {
    EVP_DigestUpdate(context_->digest, bytes.data(), bytes.size());
}

std::string Sha256::hexDigest() {
    unsigned char value[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context_->digest, value, &length);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i) {
        hex.push_back(kHex[value[i] >> 4]);
        hex.push_back(kHex[value[i] & 0xF]);
    }
    // A finished context must be initialised again before it can take more bytes.
    context_->start();
    return hex;
}

std::string sha256Hex(std::string_view bytes) {
    Sha256 digest;
    digest.update(bytes);
    return digest.hexDigest();
}

bool isSha256Hex(std::string_view text) {
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c));
           });
}

bool sameSha256(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace nirq
