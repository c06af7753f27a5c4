// The store's cipher codes 0-7 (CipherCode in Encryption.h): the cipher and the key hash of each, and
// the rule that makes the key from a password: the first min(digest length, the cipher's maximum key
// length) bytes of the code's hash of the password bytes, without salt or iteration.
// Errors: ECipherException for a code above 7 or a key the cipher refuses.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "store/crypto/Cipher.h"

namespace quorvane {

constexpr uint8_t kMaxCipherCode = 7;

// "Rijndael_128" ... "Square"; an empty text for a code above 7.
const char* CipherCodeName(uint8_t cipherCode);

// The key bytes the code's cipher is keyed with for this password.
std::vector<uint8_t> MakeCipherKey(uint8_t cipherCode, const std::string& password);

// A new cipher of the code, keyed from the password. Makes the key afresh on every call; the
// page path goes through CipherCache.h instead.
std::unique_ptr<TCipher> MakeKeyedCipher(uint8_t cipherCode, const std::string& password);

}  // namespace quorvane
