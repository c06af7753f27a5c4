// Page and check-block encryption: cipher codes 0-7, the store's chaining mode, the tail rule
// and the fixed initial vector. Keys are RIPEMD-128/256 of the password bytes, unsalted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quorvane {

enum CipherCode : uint8_t {
    kRijndael128 = 0,
    kRijndael256 = 1,
    kDESSingle = 2,
    kDESTriple = 3,
    kBlowfish = 4,
    kTwofish128 = 5,
    kTwofish256 = 6,
    kSquare = 7,
};

// The password record handed to the page manager.
struct TABSPassword {
    std::string password;  // 8-bit bytes, hashed without terminator
    uint8_t cipherCode = kRijndael128;
};

// Both work in place; the output is as long as the input. A code above 7 leaves the data unchanged
// and succeeds. Any error inside the cipher layer gives false. Thread-safe: the key schedule is
// cached per (password, code) behind a lock.
bool EncryptData(uint8_t cipherCode, void* buffer, size_t length, const std::string& password);
bool DecryptData(uint8_t cipherCode, void* buffer, size_t length, const std::string& password);

}  // namespace quorvane
