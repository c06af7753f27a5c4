/*
 * Converts the file header and the control block to and from their fixed little-endian byte
 * layouts, using the offsets below. Encoding zero-fills the whole block before writing the fields,
 * so gaps and the reserved tail read as zero. Decoding copies each field as found, without checks,
 * and leaves judgement to HasSignature and IsPlausible.
 */
#include "store/file/FileHeader.h"

#include <algorithm>
#include <cstring>

#include "store/common/Bytes.h"
#include "store/file/PageManager.h"

namespace quorvane {

namespace {
// Field offsets of the file header.
constexpr size_t kHeaderSizeAt = 16, kVersionAt = 18, kPageSizeAt = 26, kExtentAt = 28, kPageCountAt = 30,
                 kLastUsedAt = 34, kCommitAt = 38, kStateAt = 42, kEncryptedAt = 43;
// Field offsets of the control block.
constexpr size_t kCipherAt = 2, kCheckBlockAt = 4, kCheckSumAt = 260;
}  // namespace

// Only the signature, version, geometry and encryption flag are set here. The page count (0), last
// used page (-1) and closed state come from the member defaults.
FileHeader FileHeader::ForNewStore(uint16_t pageSize, uint16_t extentPageCount, bool encrypted) {
    FileHeader h;
    h.signature.assign(kStoreSignature, kSignatureLength);
    h.version = kFileFormatVersion;
    h.pageSize = pageSize;
    h.extentPageCount = extentPageCount;
    // IsEncrypted treats any nonzero byte as encrypted, but a new store always writes
    // kEncryptedFlag.
    h.encrypted = encrypted ? kEncryptedFlag : 0;
    return h;
}

void FileHeader::EncodeTo(uint8_t* out) const {
    // Clearing first leaves every byte that no field covers as zero, including the 32 bytes from
    // offset 44 to 75.
    std::memset(out, 0, kEncodedLength);
    // A shorter signature is zero-padded, and a longer one is cut to 16 bytes.
    std::memcpy(out, signature.data(), std::min(signature.size(), kSignatureLength));
    StoreLE<uint16_t>(out + kHeaderSizeAt, headerSize);
    StoreLE<double>(out + kVersionAt, version);
    StoreLE<uint16_t>(out + kPageSizeAt, pageSize);
    StoreLE<uint16_t>(out + kExtentAt, extentPageCount);
    StoreLE<uint32_t>(out + kPageCountAt, pageCount);
    StoreLE<int32_t>(out + kLastUsedAt, lastUsedPage);
    StoreLE<uint32_t>(out + kCommitAt, commitCounter);
    out[kStateAt] = state;
    out[kEncryptedAt] = encrypted;
}

void FileHeader::DecodeFrom(const uint8_t* in) {
    // Exactly 16 bytes are taken, embedded zero bytes included, so HasSignature compares the full
    // length and not just a C string.
    signature.assign(reinterpret_cast<const char*>(in), kSignatureLength);
    headerSize = LoadLE<uint16_t>(in + kHeaderSizeAt);
    version = LoadLE<double>(in + kVersionAt);
    pageSize = LoadLE<uint16_t>(in + kPageSizeAt);
    extentPageCount = LoadLE<uint16_t>(in + kExtentAt);
    pageCount = LoadLE<uint32_t>(in + kPageCountAt);
    lastUsedPage = LoadLE<int32_t>(in + kLastUsedAt);
    commitCounter = LoadLE<uint32_t>(in + kCommitAt);
    state = in[kStateAt];
    encrypted = in[kEncryptedAt];
}

bool FileHeader::HasSignature() const {
    return signature == std::string(kStoreSignature, kSignatureLength);
}

bool FileHeader::IsPlausible() const {
    // A matching signature is still rejected if headerSize is not exactly 76, if the page size is
    // below 128, or if the extent has 0 pages.
    return HasSignature() && headerSize == kEncodedLength && pageSize >= kMinPageSize && extentPageCount > 0;
}

void ControlBlock::EncodeTo(uint8_t* out) const {
    // The 256-byte check block fills offsets 4 to 259 and the checksum 260 to 263. Byte 3 and the
    // tail up to 280 stay zero.
    std::memset(out, 0, kEncodedLength);
    StoreLE<uint16_t>(out, size);
    out[kCipherAt] = cipherCode;
    std::memcpy(out + kCheckBlockAt, checkBlock.data(), kCheckBlockLength);
    StoreLE<uint32_t>(out + kCheckSumAt, checkSum);
}

void ControlBlock::DecodeFrom(const uint8_t* in) {
    size = LoadLE<uint16_t>(in);
    cipherCode = in[kCipherAt];
    std::memcpy(checkBlock.data(), in + kCheckBlockAt, kCheckBlockLength);
    checkSum = LoadLE<uint32_t>(in + kCheckSumAt);
}

}  // namespace quorvane
