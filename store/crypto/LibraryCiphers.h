// The ciphers whose block transforms come from the crypto library. The library's types stay inside
// LibraryCiphers.cpp; callers see only TCipher.
#pragma once

#include <memory>

#include "store/crypto/Cipher.h"

namespace quorvane {

// The common part: forwards the block routines to the library's objects for one algorithm.
class TLibraryCipher : public TCipher {
public:
    ~TLibraryCipher() override;
    size_t BlockLength() const override { return m_blockLength; }
    size_t MaxKeyLength() const override { return m_maxKeyLength; }
    void SetKey(const uint8_t* key, size_t length) override;
    void EncryptBlock(const uint8_t* in, uint8_t* out) const override;
    void DecryptBlock(const uint8_t* in, uint8_t* out) const override;
    void DecryptBlocksXor(const uint8_t* in, const uint8_t* xorBlocks, uint8_t* out, size_t count) const override;

    struct Engine;  // the library's encryption and decryption objects (LibraryCiphers.cpp)

protected:
    TLibraryCipher(std::unique_ptr<Engine> engine, size_t maxKeyLength);

private:
    std::unique_ptr<Engine> m_engine;
    size_t m_blockLength;
    size_t m_maxKeyLength;
    bool m_keyed = false;
};

// Rijndael = AES: 16-byte blocks, keys of 16, 24 or 32 bytes (10, 12 or 14 rounds).
class TCipher_Rijndael final : public TLibraryCipher {
public:
    TCipher_Rijndael();
};

// DES: 8-byte blocks, 8-byte key (parity bits ignored).
class TCipher_1DES final : public TLibraryCipher {
public:
    TCipher_1DES();
};

// Triple DES (encrypt, decrypt, encrypt) over 8-byte blocks with a 24-byte key.
class TCipher_3DES final : public TLibraryCipher {
public:
    TCipher_3DES();
};

// Blowfish: 8-byte blocks, keys of 4 to 56 bytes.
class TCipher_Blowfish final : public TLibraryCipher {
public:
    TCipher_Blowfish();
};

// Twofish: 16-byte blocks, keys of 16, 24 or 32 bytes.
class TCipher_Twofish final : public TLibraryCipher {
public:
    TCipher_Twofish();
};

// Square: 16-byte blocks, 16-byte key.
class TCipher_Square final : public TLibraryCipher {
public:
    TCipher_Square();
};

}  // namespace quorvane
