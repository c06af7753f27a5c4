// TCipher_3TDES: triple DES over 24-byte blocks, the cipher of code 3.
//
// A block is three 8-byte DES lanes. Encryption runs three stages over all lanes: DES-encrypt with
// the first 8 key bytes, DES-decrypt with the next 8, DES-encrypt with the last 8. Between two stages
// the six 32-bit words of the block are rotated one word towards the front, so each lane of the next
// stage takes the second half of one lane and the first half of the following one, and the lanes mix.
// Decryption undoes each step in reverse order.
// The key is up to 24 bytes; a shorter key is zero-extended to 24 (the key made from a password for
// code 3 is 16 bytes, so its third DES key is all zeros).
#pragma once

#include <memory>

#include "store/crypto/Cipher.h"

namespace quorvane {

class TCipher_3TDES final : public TCipher {
public:
    static constexpr size_t kBlockLength = 24;
    static constexpr size_t kKeyLength = 24;

    TCipher_3TDES();
    ~TCipher_3TDES() override;

    size_t BlockLength() const override { return kBlockLength; }
    size_t MaxKeyLength() const override { return kKeyLength; }
    // Takes 1 to 24 key bytes; throws ECipherException for an empty or longer key.
    void SetKey(const uint8_t* key, size_t length) override;
    void EncryptBlock(const uint8_t* in, uint8_t* out) const override;
    void DecryptBlock(const uint8_t* in, uint8_t* out) const override;

private:
    std::unique_ptr<TCipher> m_stage[3];  // single DES keyed with key bytes 0-7, 8-15, 16-23
    bool m_keyed = false;
};

}  // namespace quorvane
