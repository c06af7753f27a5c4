#include "store/crypto/Encryption.h"

#include "store/crypto/CipherCache.h"
#include "store/crypto/CipherChain.h"
#include "store/crypto/CipherCodes.h"

namespace quorvane {

namespace {

using ChainRoutine = void (*)(const TCipher&, uint8_t*, size_t);

// The store's callers carry on after a failure (a damaged page then fails its checksum on reading),
// so nothing may escape from here.
bool RunChain(ChainRoutine chain, uint8_t cipherCode, void* buffer, size_t length, const std::string& password) {
    if (cipherCode > kMaxCipherCode) return true;  // such data is left as it is
    if (length == 0) return true;
    if (buffer == nullptr) return false;
    try {
        CipherCache::Lease lease = CipherCache::Shared().Acquire(cipherCode, password);
        chain(lease.Cipher(), static_cast<uint8_t*>(buffer), length);
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

bool EncryptData(uint8_t cipherCode, void* buffer, size_t length, const std::string& password) {
    return RunChain(ChainEncrypt, cipherCode, buffer, length, password);
}

bool DecryptData(uint8_t cipherCode, void* buffer, size_t length, const std::string& password) {
    return RunChain(ChainDecrypt, cipherCode, buffer, length, password);
}

}  // namespace quorvane
