// The hashes that make a cipher key from a password: THash_RipeMD128 (16-byte digest), THash_RipeMD256
// (32 bytes) and THash_MD4 (16 bytes, kept for completeness of the cipher layer). The crypto library
// that computes them stays inside Hash.cpp. Nothing here throws apart from std::bad_alloc.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorvane {

class THash {
public:
    virtual ~THash() = default;
    virtual size_t DigestLength() const = 0;
    // The digest of `length` bytes, all given at once.
    virtual std::vector<uint8_t> Calc(const void* data, size_t length) const = 0;
};

class THash_MD4 final : public THash {
public:
    size_t DigestLength() const override { return 16; }
    std::vector<uint8_t> Calc(const void* data, size_t length) const override;
};

class THash_RipeMD128 final : public THash {
public:
    size_t DigestLength() const override { return 16; }
    std::vector<uint8_t> Calc(const void* data, size_t length) const override;
};

class THash_RipeMD256 final : public THash {
public:
    size_t DigestLength() const override { return 32; }
    std::vector<uint8_t> Calc(const void* data, size_t length) const override;
};

}  // namespace quorvane
