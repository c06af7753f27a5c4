#include "store/crypto/CipherChain.h"

#include <algorithm>
#include <cstring>

#include "store/common/Errors.h"

namespace quorvane {

namespace {

// Blocks decrypted per library call: enough to keep a pipelined AES busy, small enough for the stack.
constexpr size_t kDecryptBatchBlocks = 32;

// Every block length in use is a multiple of 8, so the xor runs on 64-bit words.
inline void XorInto(uint8_t* target, const uint8_t* source, size_t length) {
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t a, b;
        std::memcpy(&a, target + i, 8);
        std::memcpy(&b, source + i, 8);
        a ^= b;
        std::memcpy(target + i, &a, 8);
    }
    for (; i < length; ++i) target[i] ^= source[i];
}

size_t CheckedBlockLength(const TCipher& cipher) {
    const size_t b = cipher.BlockLength();
    if (b == 0 || b > kMaxChainBlockLength) throw ECipherException("Unsupported cipher block length");
    return b;
}

// The tail rule, the same in both directions. F is not needed afterwards.
void ProcessTail(const TCipher& cipher, const uint8_t* feedback, uint8_t* tail, size_t tailLength) {
    uint8_t stream[kMaxChainBlockLength];
    cipher.EncryptBlock(feedback, stream);
    XorInto(tail, stream, tailLength);
}

}  // namespace

void ChainEncrypt(const TCipher& cipher, uint8_t* buffer, size_t length) {
    const size_t b = CheckedBlockLength(cipher);
    uint8_t feedback[kMaxChainBlockLength];
    std::memset(feedback, kInitialVectorFill, b);
    const size_t fullBlocks = length / b;
    for (size_t i = 0; i < fullBlocks; ++i) {
        uint8_t* block = buffer + i * b;
        XorInto(block, feedback, b);
        cipher.EncryptBlock(block, block);
        XorInto(feedback, block, b);
    }
    if (const size_t tail = length % b; tail != 0) ProcessTail(cipher, feedback, buffer + fullBlocks * b, tail);
}

void ChainDecrypt(const TCipher& cipher, uint8_t* buffer, size_t length) {
    const size_t b = CheckedBlockLength(cipher);
    uint8_t feedback[kMaxChainBlockLength];
    std::memset(feedback, kInitialVectorFill, b);
    // Each F depends only on cipher text, so a batch's registers are worked out first and the blocks
    // are then decrypted together, in place, each xored with its register.
    uint8_t registers[kDecryptBatchBlocks * kMaxChainBlockLength];
    const size_t fullBlocks = length / b;
    for (size_t done = 0; done < fullBlocks;) {
        const size_t count = std::min(kDecryptBatchBlocks, fullBlocks - done);
        uint8_t* first = buffer + done * b;
        for (size_t j = 0; j < count; ++j) {
            std::memcpy(registers + j * b, feedback, b);
            XorInto(feedback, first + j * b, b);
        }
        cipher.DecryptBlocksXor(first, registers, first, count);
        done += count;
    }
    if (const size_t tail = length % b; tail != 0) ProcessTail(cipher, feedback, buffer + fullBlocks * b, tail);
}

}  // namespace quorvane
