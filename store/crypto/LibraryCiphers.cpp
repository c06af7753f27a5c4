/*
 * Backs each cipher class with one crypto-library algorithm: MakeEngine builds a pair of library
 * objects, one that encrypts and one that decrypts, and TLibraryCipher forwards every block call
 * to them. SetKey must succeed before any block call; until it does, and after a failed SetKey,
 * the block calls throw ECipherException. The block length is read from the library's encryption
 * object once, in the constructor, and each subclass constructor supplies the longest key it
 * accepts.
 */
#include "store/crypto/LibraryCiphers.h"

#include <cryptopp/aes.h>
#include <cryptopp/blowfish.h>
#include <cryptopp/des.h>
#include <cryptopp/square.h>
#include <cryptopp/twofish.h>

#include "store/common/Errors.h"

namespace quorvane {

struct TLibraryCipher::Engine {
    std::unique_ptr<CryptoPP::BlockCipher> encryption;
    std::unique_ptr<CryptoPP::BlockCipher> decryption;
};

namespace {

template <typename Algorithm>
std::unique_ptr<TLibraryCipher::Engine> MakeEngine() {
    auto engine = std::make_unique<TLibraryCipher::Engine>();
    engine->encryption = std::make_unique<typename Algorithm::Encryption>();
    engine->decryption = std::make_unique<typename Algorithm::Decryption>();
    return engine;
}

}  // namespace

TLibraryCipher::TLibraryCipher(std::unique_ptr<Engine> engine, size_t maxKeyLength)
    : m_engine(std::move(engine)), m_blockLength(m_engine->encryption->BlockSize()), m_maxKeyLength(maxKeyLength) {}

TLibraryCipher::~TLibraryCipher() = default;

void TLibraryCipher::SetKey(const uint8_t* key, size_t length) {
    // Cleared first so that a throw after only the encryption object has taken the new key leaves
    // the cipher refusing work rather than holding mismatched keys.
    m_keyed = false;
    try {
        m_engine->encryption->SetKey(key, length);
        m_engine->decryption->SetKey(key, length);
    } catch (const CryptoPP::Exception& e) {
        // Library errors, such as a key length the algorithm rejects, leave as the store's cipher
        // exception.
        throw ECipherException(e.what());
    }
    m_keyed = true;
}

void TLibraryCipher::EncryptBlock(const uint8_t* in, uint8_t* out) const {
    if (!m_keyed) throw ECipherException("Cipher used before its key was set");
    m_engine->encryption->ProcessBlock(in, out);
}

void TLibraryCipher::DecryptBlock(const uint8_t* in, uint8_t* out) const {
    if (!m_keyed) throw ECipherException("Cipher used before its key was set");
    m_engine->decryption->ProcessBlock(in, out);
}

void TLibraryCipher::DecryptBlocksXor(const uint8_t* in, const uint8_t* xorBlocks, uint8_t* out, size_t count) const {
    if (!m_keyed) throw ECipherException("Cipher used before its key was set");
    // The library decrypts independent blocks several at a time (AES-NI pipelines them); the xor is
    // applied to each output block after its decryption.
    m_engine->decryption->AdvancedProcessBlocks(in, xorBlocks, out, count * m_blockLength, 0);
}

// Maximum key lengths are those of the algorithms' definitions, which the store's key rule cuts to.
TCipher_Rijndael::TCipher_Rijndael() : TLibraryCipher(MakeEngine<CryptoPP::AES>(), 32) {}
TCipher_1DES::TCipher_1DES() : TLibraryCipher(MakeEngine<CryptoPP::DES>(), 8) {}
TCipher_3DES::TCipher_3DES() : TLibraryCipher(MakeEngine<CryptoPP::DES_EDE3>(), 24) {}
TCipher_Blowfish::TCipher_Blowfish() : TLibraryCipher(MakeEngine<CryptoPP::Blowfish>(), 56) {}
TCipher_Twofish::TCipher_Twofish() : TLibraryCipher(MakeEngine<CryptoPP::Twofish>(), 32) {}
TCipher_Square::TCipher_Square() : TLibraryCipher(MakeEngine<CryptoPP::Square>(), 16) {}

}  // namespace quorvane
