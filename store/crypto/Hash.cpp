/*
 * Computes each password hash by passing the class's Calc to one template that runs the library's
 * one-shot digest over the whole buffer. Each call builds its own hash object, so calls share no
 * state.
 */
#include "store/crypto/Hash.h"

#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1  // MD4 lives in the library's namespace for weak algorithms
#include <cryptopp/md4.h>
#include <cryptopp/ripemd.h>

namespace quorvane {

namespace {

template <typename Algorithm>
std::vector<uint8_t> Digest(const void* data, size_t length) {
    Algorithm hash;
    // Sized from the library's digest size, which matches each class's DigestLength: 16, 16 and 32
    // bytes.
    std::vector<uint8_t> digest(Algorithm::DIGESTSIZE);
    hash.CalculateDigest(digest.data(), static_cast<const CryptoPP::byte*>(data), length);
    return digest;
}

}  // namespace

std::vector<uint8_t> THash_MD4::Calc(const void* data, size_t length) const {
    return Digest<CryptoPP::Weak::MD4>(data, length);
}

std::vector<uint8_t> THash_RipeMD128::Calc(const void* data, size_t length) const {
    return Digest<CryptoPP::RIPEMD128>(data, length);
}

std::vector<uint8_t> THash_RipeMD256::Calc(const void* data, size_t length) const {
    return Digest<CryptoPP::RIPEMD256>(data, length);
}

}  // namespace quorvane
