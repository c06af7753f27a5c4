/*
 * Supplies the default multi-block decryption: each block goes through DecryptBlock and is then
 * xored with its matching block from xorBlocks.
 */
#include "store/crypto/Cipher.h"

#include <cstring>

namespace quorvane {

void TCipher::DecryptBlocksXor(const uint8_t* in, const uint8_t* xorBlocks, uint8_t* out, size_t count) const {
    const size_t b = BlockLength();
    for (size_t i = 0; i < count; ++i) {
        DecryptBlock(in + i * b, out + i * b);
        for (size_t k = 0; k < b; ++k) out[i * b + k] ^= xorBlocks[i * b + k];
    }
}

}  // namespace quorvane
