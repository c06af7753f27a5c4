// The store's chaining of a block cipher over a buffer of any length, in place, the output as long as
// the input. With B the block length and F the feedback register, which starts as the initial vector:
//   encryption of each full block P:  C = E(P xor F), then F = C xor F
//   decryption of each full block C:  P = D(C) xor F, then F = C xor F
//   a tail of r = length mod B bytes (both directions): S = E(F), tail xor= first r bytes of S,
//   F = S xor F.
// Every buffer starts from the same initial vector, so equal buffers under one key give equal bytes.
// Errors: ECipherException from the cipher (for example one that was never keyed).
#pragma once

#include <cstddef>
#include <cstdint>

#include "store/crypto/Cipher.h"

namespace quorvane {

// The initial vector is B bytes of this value, for every store, page and cipher code.
constexpr uint8_t kInitialVectorFill = 0xFF;
// The longest block of any cipher the store uses (24-byte triple DES), rounded up.
constexpr size_t kMaxChainBlockLength = 32;

void ChainEncrypt(const TCipher& cipher, uint8_t* buffer, size_t length);
void ChainDecrypt(const TCipher& cipher, uint8_t* buffer, size_t length);

}  // namespace quorvane
