/*
 * Chooses which page types are stored encrypted, seals and unseals a page's data area around a
 * checksum of its plain bytes, and advances the per-page write counter.
 */
#include "store/file/PageEncryption.h"

#include <cstring>

#include "store/common/Errors.h"
#include "store/common/Format.h"
#include "store/crypto/Checksum.h"
#include "store/crypto/Encryption.h"

namespace quorvane {

namespace {
constexpr uint32_t kLastWriteCounter = 2147483644;
}

bool IsEncryptedPageType(PageType type) {
    switch (type) {
        case PageType::kEAM:
        case PageType::kPFS:
        case PageType::kActiveSessionList:
        case PageType::kTableLocks:
            return false;
        default:
            return true;
    }
}

void SealPage(Page& page, uint8_t cipherCode, const std::string& password, uint8_t* out) {
    // Both fields go into the in-memory page before the copy, so the cached page matches what was
    // written apart from the encrypted data.
    page.bytes[Page::kCipher] = cipherCode;
    StoreLE<uint32_t>(page.bytes.data() + Page::kChecksum, StoreChecksum(page.Data(), page.DataSize()));
    std::memcpy(out, page.bytes.data(), page.bytes.size());
    // A failure inside the cipher layer is not reported here: the page then fails its checksum on reading.
    EncryptData(cipherCode, out + kPageHeaderSize, page.DataSize(), password);
}

void UnsealPage(uint8_t* bytes, uint32_t pageSize, uint32_t pageNo, const std::string& password) {
    uint8_t* data = bytes + kPageHeaderSize;
    uint32_t dataSize = pageSize - kPageHeaderSize;
    // The cipher code comes from the page's own header, not from the store's control block.
    DecryptData(bytes[Page::kCipher], data, dataSize, password);
    if (StoreChecksum(data, dataSize) != LoadLE<uint32_t>(bytes + Page::kChecksum)) {
        throw EABSException(native::kDecryptPageError,
                            Format("Decrypt page error. Check CRC failed. PageNo: %d", int(pageNo)));
    }
}

uint32_t NextWriteCounter(uint32_t counter) {
    // Example: 2147483643 gives 2147483644; 2147483644 or anything above gives 0.
    return counter >= kLastWriteCounter ? 0 : counter + 1;
}

}  // namespace quorvane
