// The encrypted form of pages in an encrypted store.
//  - Written encrypted: every page except the free-space maps and the pages of direct-access
//    internal files (types 5 and 7), which stay plain so that they can be read raw and locked.
//  - Before writing, the page's header gets the cipher code (byte 20) and the store checksum of the
//    plain data area (bytes 14-17); the data area is then encrypted with EncryptData. The header
//    itself is never encrypted.
//  - After reading, the data area is decrypted with the cipher code of the page's own header and its
//    checksum compared: "Decrypt page error. Check CRC failed. PageNo: %d" (30446) on a difference.
#pragma once

#include <cstdint>
#include <string>

#include "store/file/Page.h"

namespace quorvane {

bool IsEncryptedPageType(PageType type);

// Sets the page's cipher code and checksum fields, then copies the page to `out` (page size
// bytes) with its data area encrypted. The page itself stays plain.
void SealPage(Page& page, uint8_t cipherCode, const std::string& password, uint8_t* out);

// Decrypts the data area of a page read from an encrypted store in place and checks it.
void UnsealPage(uint8_t* bytes, uint32_t pageSize, uint32_t pageNo, const std::string& password);

// The write counter after one more write: 0 follows 2147483644.
uint32_t NextWriteCounter(uint32_t counter);

}  // namespace quorvane
