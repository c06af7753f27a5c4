#include "store/crypto/Checksum.h"

#include <zlib.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace quorvane {

namespace {

// zlib complements the register on entry and on exit: handing it the complement of the register
// and complementing what it returns runs the plain register, which starts at 0 for the store.
uint32_t ZlibRegister(uint32_t reg, const uint8_t* data, size_t length) {
    return ~static_cast<uint32_t>(crc32_z(~uLong(reg) & 0xFFFFFFFFUL, data, length));
}

#if defined(__x86_64__)

// The same CRC folded 64 bytes at a time with carry-less multiplication (the method of Intel's
// "Fast CRC Computation for Generic Polynomials Using PCLMULQDQ Instruction", with the constants of
// the reflected polynomial 0xEDB88320): several times faster than zlib's tables on a 4 KB page,
// which every page read, written and journalled is checksummed over.
#define QUORVANE_CLMUL __attribute__((target("pclmul,sse4.1")))

QUORVANE_CLMUL inline __m128i Load16(const uint8_t* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// x multiplied by the folding constants k, added to the next 128 bits.
QUORVANE_CLMUL inline __m128i Fold16(__m128i x, __m128i k, __m128i next) {
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x11), _mm_clmulepi64_si128(x, k, 0x00)), next);
}

// The register after `length` bytes (a multiple of 16, at least 64).
QUORVANE_CLMUL uint32_t FoldedRegister(uint32_t reg, const uint8_t* p, size_t length) {
    const __m128i k1k2 = _mm_set_epi64x(0x01c6e41596, 0x0154442bd4);  // folds across 512 bits
    const __m128i k3k4 = _mm_set_epi64x(0x00ccaa009e, 0x01751997d0);  // folds across 128 bits
    const __m128i k5 = _mm_set_epi64x(0, 0x0163cd6124);
    const __m128i barrett = _mm_set_epi64x(0x01f7011641, 0x01db710641);  // mu, the polynomial
    const __m128i low32 = _mm_setr_epi32(~0, 0, ~0, 0);
    __m128i x1 = _mm_xor_si128(Load16(p), _mm_cvtsi32_si128(static_cast<int>(reg)));
    __m128i x2 = Load16(p + 16), x3 = Load16(p + 32), x4 = Load16(p + 48);
    p += 64;
    length -= 64;
    for (; length >= 64; p += 64, length -= 64) {
        x1 = Fold16(x1, k1k2, Load16(p));
        x2 = Fold16(x2, k1k2, Load16(p + 16));
        x3 = Fold16(x3, k1k2, Load16(p + 32));
        x4 = Fold16(x4, k1k2, Load16(p + 48));
    }
    x1 = Fold16(x1, k3k4, x2);
    x1 = Fold16(x1, k3k4, x3);
    x1 = Fold16(x1, k3k4, x4);
    for (; length >= 16; p += 16, length -= 16) x1 = Fold16(x1, k3k4, Load16(p));
    // 128 bits to 64, then to 32 by Barrett reduction.
    __m128i x = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, k3k4, 0x10));
    x = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x, low32), k5, 0x00), _mm_srli_si128(x, 4));
    __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x, low32), barrett, 0x10);
    t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), barrett, 0x00);
    return static_cast<uint32_t>(_mm_extract_epi32(_mm_xor_si128(x, t), 1));
}

bool CanFold() {
    static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return can;
}

#endif

}  // namespace

uint32_t StoreChecksum(const void* data, size_t length) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    uint32_t reg = 0;
#if defined(__x86_64__)
    if (length >= 64 && CanFold()) {
        const size_t folded = length & ~size_t(15);
        reg = FoldedRegister(reg, bytes, folded);
        bytes += folded;
        length -= folded;
        if (length == 0) return reg;
    }
#endif
    return ZlibRegister(reg, bytes, length);
}

uint32_t StoreChecksumByTables(const void* data, size_t length) {
    return ZlibRegister(0, static_cast<const uint8_t*>(data), length);
}

}  // namespace quorvane
