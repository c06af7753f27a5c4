// The fixed blocks at the start of a store file, with their encoded forms:
//  - FileHeader: the 76-byte file header (signature, format version, page geometry, page count,
//    last used page, commit counter, state byte, encrypted flag);
//  - ControlBlock: the 280-byte block after it (cipher code, the encrypted password check block and
//    the store checksum of its plain form).
// Plain value types; DecodeFrom never throws, callers judge the decoded values.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace quorvane {

// The state byte: a quiet file, or a commit is being written.
constexpr uint8_t kStateClosed = 2;
constexpr uint8_t kStateCommitting = 1;
constexpr uint8_t kEncryptedFlag = 255;
// The smallest page size a store may have: room for an internal file's header and some content.
constexpr uint16_t kMinPageSize = 128;

struct FileHeader {
    static constexpr size_t kEncodedLength = 76;
    static constexpr size_t kSignatureLength = 16;

    std::string signature;  // the 16 bytes as found (kStoreSignature in a sound file)
    uint16_t headerSize = kEncodedLength;
    double version = 0;
    uint16_t pageSize = 0;
    uint16_t extentPageCount = 0;
    uint32_t pageCount = 0;
    int32_t lastUsedPage = -1;
    uint32_t commitCounter = 0;
    uint8_t state = kStateClosed;
    uint8_t encrypted = 0;

    // A header for a new store: signature, 76, the current version, the given geometry, no pages.
    static FileHeader ForNewStore(uint16_t pageSize, uint16_t extentPageCount, bool encrypted);

    void EncodeTo(uint8_t* out) const;  // kEncodedLength bytes; the reserved tail is zero
    void DecodeFrom(const uint8_t* in);
    bool HasSignature() const;
    // Whether the fields could describe a store: the test applied to a signature found in a file
    // before it is taken as the store's start.
    bool IsPlausible() const;
    bool IsEncrypted() const { return encrypted != 0; }
};

struct ControlBlock {
    static constexpr size_t kEncodedLength = 280;
    static constexpr size_t kCheckBlockLength = 256;

    uint16_t size = kEncodedLength;
    uint8_t cipherCode = 0;
    std::array<uint8_t, kCheckBlockLength> checkBlock{};  // encrypted with the password
    uint32_t checkSum = 0;                                // store checksum of the plain check block

    void EncodeTo(uint8_t* out) const;  // kEncodedLength bytes
    void DecodeFrom(const uint8_t* in);
};

}  // namespace quorvane
