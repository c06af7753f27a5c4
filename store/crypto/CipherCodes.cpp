#include "store/crypto/CipherCodes.h"

#include <string.h>  // explicit_bzero

#include <algorithm>

#include "store/common/Errors.h"
#include "store/crypto/Cipher3TDES.h"
#include "store/crypto/Hash.h"
#include "store/crypto/LibraryCiphers.h"

namespace quorvane {

namespace {

template <typename T>
std::unique_ptr<TCipher> NewCipher() {
    return std::make_unique<T>();
}

template <typename T>
std::unique_ptr<THash> NewHash() {
    return std::make_unique<T>();
}

struct CodeEntry {
    const char* name;
    std::unique_ptr<TCipher> (*makeCipher)();
    std::unique_ptr<THash> (*makeHash)();
};

// Indexed by cipher code. The key length follows from the hash and the cipher's maximum key length:
// AES-128 and AES-256, DES 8 bytes, triple DES 16 bytes (zero-extended by the cipher), Blowfish 32,
// Twofish 16 and 32, Square 16.
const CodeEntry kCodes[kMaxCipherCode + 1] = {
    {"Rijndael_128", NewCipher<TCipher_Rijndael>, NewHash<THash_RipeMD128>},
    {"Rijndael_256", NewCipher<TCipher_Rijndael>, NewHash<THash_RipeMD256>},
    {"DES_Single", NewCipher<TCipher_1DES>, NewHash<THash_RipeMD128>},
    {"DES_Triple", NewCipher<TCipher_3TDES>, NewHash<THash_RipeMD128>},
    {"Blowfish", NewCipher<TCipher_Blowfish>, NewHash<THash_RipeMD256>},
    {"Twofish_128", NewCipher<TCipher_Twofish>, NewHash<THash_RipeMD128>},
    {"Twofish_256", NewCipher<TCipher_Twofish>, NewHash<THash_RipeMD256>},
    {"Square", NewCipher<TCipher_Square>, NewHash<THash_RipeMD128>},
};

const CodeEntry& EntryOf(uint8_t cipherCode) {
    if (cipherCode > kMaxCipherCode) throw ECipherException("Unknown cipher code");
    return kCodes[cipherCode];
}

// The digest comes back whole; the key is its first min(digest length, maximum key length) bytes.
std::vector<uint8_t> DigestOf(const CodeEntry& entry, const std::string& password) {
    return entry.makeHash()->Calc(password.data(), password.size());
}

size_t KeyLength(const std::vector<uint8_t>& digest, const TCipher& cipher) {
    return std::min(digest.size(), cipher.MaxKeyLength());
}

}  // namespace

const char* CipherCodeName(uint8_t cipherCode) {
    return cipherCode > kMaxCipherCode ? "" : kCodes[cipherCode].name;
}

std::vector<uint8_t> MakeCipherKey(uint8_t cipherCode, const std::string& password) {
    const CodeEntry& entry = EntryOf(cipherCode);
    std::vector<uint8_t> digest = DigestOf(entry, password);
    digest.resize(KeyLength(digest, *entry.makeCipher()));
    return digest;
}

std::unique_ptr<TCipher> MakeKeyedCipher(uint8_t cipherCode, const std::string& password) {
    const CodeEntry& entry = EntryOf(cipherCode);
    std::unique_ptr<TCipher> cipher = entry.makeCipher();
    std::vector<uint8_t> digest = DigestOf(entry, password);
    // The key schedule is all the object needs from here on; the key bytes do not outlive this call.
    try {
        cipher->SetKey(digest.data(), KeyLength(digest, *cipher));
    } catch (...) {
        explicit_bzero(digest.data(), digest.size());
        throw;
    }
    explicit_bzero(digest.data(), digest.size());
    return cipher;
}

}  // namespace quorvane
