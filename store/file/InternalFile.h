// Internal files: byte streams kept in chains of pages of one type, linked through the page
// header's next-page field.
//  - Transacted: a 10-byte header (size 10, stored length, length before compression, compression
//    code) at the start of the first page's data area; the content follows, possibly compressed.
//  - Direct access: the same first byte and length, pages allocated at creation, never encrypted,
//    used only as lock targets.
#pragma once

#include <cstdint>
#include <vector>

#include "store/file/PageStore.h"

namespace quorvane {

// The header at the start of the first page's data area, as offsets into it.
struct InternalFileHeader {
    static constexpr uint8_t kLength = 10;  // byte 0 holds it
    static constexpr size_t kStoredLengthAt = 1, kPlainLengthAt = 5, kCompressionAt = 9;
};

class TransactedFile {
public:
    // Allocates the first page and writes the content. Returns the first page number.
    static uint32_t Create(PageStore& pages, PageType type, const std::vector<uint8_t>& content,
                           uint8_t compression = 0, uint8_t mode = 0, int32_t tableNumber = -1);
    // Rewrites the content; the first page keeps its number, the chain grows or shrinks.
    static void Write(PageStore& pages, uint32_t firstPage, PageType type, const std::vector<uint8_t>& content,
                      uint8_t compression = 0, uint8_t mode = 0);
    // "Invalid PageType found: %d but wanted: %d" for a page of another type; decompression errors
    // as "Table file decompression error. Probably table is corrupted" (20189).
    static std::vector<uint8_t> Read(PageStore& pages, uint32_t firstPage, PageType type);
    // Releases every page of the chain.
    static void Delete(PageStore& pages, uint32_t firstPage, PageType type);
    // The page numbers of the chain, first to last (for checks).
    static std::vector<uint32_t> Chain(PageStore& pages, uint32_t firstPage, PageType type);
};

class DirectAccessFile {
public:
    // Allocates enough pages for `length` bytes and writes them (plain). Returns the first page.
    static uint32_t Create(PageStore& pages, PageType type, uint32_t length);
    // The length kept in the first page (the connection-slot file's length is MaxConnections).
    static uint32_t Length(PageStore& pages, uint32_t firstPage, PageType type);
    // The absolute file offset (from S) of byte i of the file, for locking.
    static uint64_t OffsetOfByte(uint32_t firstPage, uint32_t pageSize, const std::vector<uint32_t>& chain, uint32_t i);
};

}  // namespace quorvane
