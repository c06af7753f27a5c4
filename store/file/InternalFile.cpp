/*
 * Keeps a byte file in a chain of pages of one type, each naming the next page and the last naming
 * -1. TransactedFile handles whole contents: EncodeFile prefixes a 10-byte header (its own length,
 * stored length, plain length, compression code) and may compress, Write fits the encoded bytes
 * onto the existing chain and writes only pages that change, and Read follows the chain and
 * decompresses. DirectAccessFile only reserves a chain for a given length and works out the
 * absolute file offset of any byte, so its bytes are read and written in place.
 */
#include "store/file/InternalFile.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "store/common/Errors.h"
#include "store/common/Format.h"
#include "store/crypto/Compression.h"
#include "store/file/PageManager.h"

namespace quorvane {

namespace {
constexpr uint8_t kFileHeaderLength = InternalFileHeader::kLength;
constexpr size_t kStoredLengthAt = InternalFileHeader::kStoredLengthAt,
                 kPlainLengthAt = InternalFileHeader::kPlainLengthAt,
                 kCompressionAt = InternalFileHeader::kCompressionAt;

// Every page reached through a chain is type-checked here; a page of another type throws
// kInvalidPageType.
PageRef CheckedPage(PageStore& pages, uint32_t pageNo, PageType type) {
    PageRef page = pages.ReadPage(pageNo);
    if (page->Type() != type) {
        throw EABSException(native::kInvalidPageType,
                            Format("Invalid PageType found: %d but wanted: %d", int(page->Type()), int(type)));
    }
    return page;
}

[[noreturn]] void ThrowCannotRead(size_t fileSize, size_t readSize) {
    throw EABSException(native::kCannotReadInternalFile,
                        Format("Cannot Read internal file. FileSize=%d. ReadSize=%d", int(fileSize), int(readSize)));
}

// The bytes kept in the pages: the 10-byte header, then the content as stored.
std::vector<uint8_t> EncodeFile(const std::vector<uint8_t>& content, uint8_t compression, uint8_t mode) {
    std::vector<uint8_t> stored;
    // Empty content cannot be compressed; it is kept plain whatever was asked.
    uint8_t code = content.empty() ? 0 : compression;
    if (code != 0 && !CompressBuffer(code, mode, content.data(), content.size(), stored)) {
        throw EABSException(native::kTableFileCompression, "Table file compression error");
    }
    // The pages hold the compressed bytes when a code is used, otherwise the content itself.
    const std::vector<uint8_t>& body = code != 0 ? stored : content;
    std::vector<uint8_t> out(kFileHeaderLength + body.size());
    // The first byte holds the header length; Read and Length check it before trusting the other
    // fields.
    out[0] = kFileHeaderLength;
    StoreLE<uint32_t>(out.data() + kStoredLengthAt, uint32_t(body.size()));
    // The plain length tells decompression how many bytes to expect.
    StoreLE<uint32_t>(out.data() + kPlainLengthAt, uint32_t(content.size()));
    out[kCompressionAt] = code;
    std::copy(body.begin(), body.end(), out.begin() + kFileHeaderLength);
    return out;
}

uint32_t PagesFor(size_t bytes, uint32_t dataSize) {
    // Ceiling division with a minimum of one page: 8001 bytes at 4000 per page need 3 pages, and
    // 10 bytes need 1.
    return std::max<uint32_t>(1, uint32_t((bytes + dataSize - 1) / dataSize));
}
}  // namespace

uint32_t TransactedFile::Create(PageStore& pages, PageType type, const std::vector<uint8_t>& content,
                                uint8_t compression, uint8_t mode, int32_t tableNumber) {
    // The first page gets its table number before Write, which reads it back from there to stamp
    // every page it adds.
    PageRef first = pages.AllocatePage(type);
    first->SetTableNumber(tableNumber);
    pages.MarkDirty(first);
    Write(pages, first->number, type, content, compression, mode);
    return first->number;
}

void TransactedFile::Write(PageStore& pages, uint32_t firstPage, PageType type, const std::vector<uint8_t>& content,
                           uint8_t compression, uint8_t mode) {
    const std::vector<uint8_t> bytes = EncodeFile(content, compression, mode);
    const uint32_t dataSize = pages.DataSize();
    const uint32_t needed = PagesFor(bytes.size(), dataSize);

    // The current chain, type-checked, is reused from its start; missing pages are appended below.
    std::vector<uint32_t> chain = Chain(pages, firstPage, type);
    const size_t oldLength = chain.size();
    const int32_t tableNumber = pages.ReadPage(firstPage)->TableNumber();
    while (chain.size() < needed) {
        PageRef added = pages.AllocatePage(type);
        added->SetTableNumber(tableNumber);
        chain.push_back(added->number);
    }

    for (uint32_t i = 0; i < needed; ++i) {
        PageRef page = pages.ReadPage(chain[i]);
        size_t from = size_t(i) * dataSize;
        size_t length = std::min<size_t>(dataSize, bytes.size() - from);
        // The last page of the new length ends the chain with -1.
        int32_t next = i + 1 < needed ? int32_t(chain[i + 1]) : -1;
        // A page whose bytes stay the same is not written again.
        bool same = i < oldLength && page->NextPage() == next &&
                    std::equal(bytes.begin() + from, bytes.begin() + from + length, page->Data()) &&
                    std::all_of(page->Data() + length, page->Data() + dataSize, [](uint8_t b) { return b == 0; });
        if (same) continue;
        std::copy(bytes.begin() + from, bytes.begin() + from + length, page->Data());
        std::fill(page->Data() + length, page->Data() + dataSize, 0);
        page->SetNextPage(next);
        pages.MarkDirty(page);
    }
    // Old pages past the new length are released only after the new bytes are in place.
    for (size_t i = needed; i < oldLength; ++i) pages.ReleasePage(chain[i]);
}

std::vector<uint8_t> TransactedFile::Read(PageStore& pages, uint32_t firstPage, PageType type) {
    PageRef page = CheckedPage(pages, firstPage, type);
    const uint32_t dataSize = pages.DataSize();
    const uint8_t* data = page->Data();
    // A first byte other than the header length throws a read error reporting 0 of 10 bytes.
    if (data[0] != kFileHeaderLength) ThrowCannotRead(0, kFileHeaderLength);
    const uint32_t storedLength = LoadLE<uint32_t>(data + kStoredLengthAt);
    const uint32_t plainLength = LoadLE<uint32_t>(data + kPlainLengthAt);
    const uint8_t code = data[kCompressionAt];

    std::vector<uint8_t> stored;
    std::unordered_set<uint32_t> visited{firstPage};
    size_t offset = kFileHeaderLength;
    // The first page yields dataSize - 10 bytes after the header; each later page yields a full
    // dataSize.
    while (stored.size() < storedLength) {
        size_t take = std::min<size_t>(dataSize - offset, storedLength - stored.size());
        stored.insert(stored.end(), page->Data() + offset, page->Data() + offset + take);
        if (stored.size() == storedLength) break;
        int32_t next = page->NextPage();
        // A chain that ends early or revisits a page throws, reporting how many bytes were
        // gathered.
        if (next < 0 || !visited.insert(uint32_t(next)).second) ThrowCannotRead(stored.size(), storedLength);
        page = CheckedPage(pages, uint32_t(next), type);
        offset = 0;
    }
    // Code 0 means the bytes are plain; the plain length is then not consulted.
    if (code == 0) return stored;
    std::vector<uint8_t> plain;
    if (!DecompressBuffer(code, stored.data(), stored.size(), plainLength, plain)) {
        throw EABSException(native::kTableFileDecompression,
                            "Table file decompression error. Probably table is corrupted");
    }
    return plain;
}

void TransactedFile::Delete(PageStore& pages, uint32_t firstPage, PageType type) {
    for (uint32_t p : Chain(pages, firstPage, type)) pages.ReleasePage(p);
}

std::vector<uint32_t> TransactedFile::Chain(PageStore& pages, uint32_t firstPage, PageType type) {
    std::vector<uint32_t> chain;
    std::unordered_set<uint32_t> visited;
    int32_t p = int32_t(firstPage);
    // A page seen twice throws instead of following the loop forever.
    while (p >= 0) {
        if (!visited.insert(uint32_t(p)).second) {
            throw EABSException(native::kCannotReadInternalFile,
                                Format("Internal file chain loops back to page %d", int(p)));
        }
        chain.push_back(uint32_t(p));
        p = CheckedPage(pages, uint32_t(p), type)->NextPage();
    }
    return chain;
}

uint32_t DirectAccessFile::Create(PageStore& pages, PageType type, uint32_t length) {
    // The header counts toward the pages: a length of 0 still takes one page.
    const uint32_t needed = PagesFor(size_t(kFileHeaderLength) + length, pages.DataSize());
    std::vector<PageRef> chain;
    // All pages are allocated first so each one can be linked to the next one's number.
    for (uint32_t i = 0; i < needed; ++i) chain.push_back(pages.AllocatePage(type));
    for (uint32_t i = 0; i < needed; ++i) {
        chain[i]->SetNextPage(i + 1 < needed ? int32_t(chain[i + 1]->number) : -1);
        pages.MarkDirty(chain[i]);
    }
    // Only the header's length byte and stored length are set here; Length reads the stored length
    // back.
    uint8_t* data = chain[0]->Data();
    data[0] = kFileHeaderLength;
    StoreLE<uint32_t>(data + kStoredLengthAt, length);
    return chain[0]->number;
}

uint32_t DirectAccessFile::Length(PageStore& pages, uint32_t firstPage, PageType type) {
    PageRef page = CheckedPage(pages, firstPage, type);
    if (page->Data()[0] != kFileHeaderLength) ThrowCannotRead(0, kFileHeaderLength);
    return LoadLE<uint32_t>(page->Data() + kStoredLengthAt);
}

uint64_t DirectAccessFile::OffsetOfByte(uint32_t firstPage, uint32_t pageSize, const std::vector<uint32_t>& chain,
                                        uint32_t i) {
    const uint32_t dataSize = pageSize - kPageHeaderSize;
    const uint64_t position = uint64_t(kFileHeaderLength) + i;
    // k is the page's position in the chain: with 4000 data bytes per page, byte 3995 sits at
    // position 4005, so k = 1 and the offset within that page is 5.
    const uint64_t k = position / dataSize;
    uint32_t page;
    if (k < chain.size()) {
        page = chain[k];
    } else if (k == 0) {
        page = firstPage;
    } else {
        // A byte past the chain throws, reporting the chain's capacity and the length the byte
        // needs.
        ThrowCannotRead(chain.size() * size_t(dataSize) - kFileHeaderLength, size_t(i) + 1);
    }
    // Absolute file offset: the pages area, the page's slot of pageSize bytes, its page header,
    // then the position within its data area.
    return kPagesOffset + uint64_t(page) * pageSize + kPageHeaderSize + position % dataSize;
}

}  // namespace quorvane
