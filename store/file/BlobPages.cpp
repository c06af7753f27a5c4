/*
 * Stores a table's blobs in one of two ways: packed with other blobs on shared pages, or spread
 * over a chain of pages of their own. Write builds the stored form with MakeStored, then picks
 * WriteShared or WriteOwn by size. Read and ReadInto go through ReadStored, which follows an own
 * chain via OwnChain or finds a shared entry via FindOnPage. The free space of each shared page is
 * kept in three places that SetFree changes together: the B-tree index, m_free by page, and
 * m_byFree by free bytes. Load rebuilds the two maps from the tree and must run before writes or
 * erases rely on them. Every change clears m_walk.
 */
#include "store/file/BlobPages.h"

#include <algorithm>
#include <cstring>

#include "store/common/Bytes.h"
#include "store/common/Errors.h"
#include "store/common/Format.h"
#include "store/crypto/CompressedBlobStream.h"

namespace quorvane {

namespace {
// Index keys are the 4-byte page number and index values are the 2-byte free count of that page.
constexpr uint16_t kPageKeyLength = 4;
constexpr uint16_t kFreeLength = 2;
// Every blob page's data area begins with a 16-bit entry count, so entries start at offset 2.
constexpr uint32_t kCountSize = 2;
// Marks a blob on pages of its own; Check reports any negative number found on a shared page.
constexpr int16_t kOwnPagesBlobNo = -1;

[[noreturn]] void ThrowNotFound() {
    throw EABSException(native::kCannotFindBlobField, "Cannot find blob field");
}

// Orders index keys as signed 32-bit little-endian page numbers; the second and fourth arguments
// are not read.
int ComparePages(const uint8_t* keyA, const uint8_t*, const uint8_t* keyB, const uint8_t*) {
    int32_t a = LoadLE<int32_t>(keyA), b = LoadLE<int32_t>(keyB);
    return a < b ? -1 : (a > b ? 1 : 0);
}
}  // namespace

// Packs the header into 22 little-endian bytes matching kSize: number at 0, blocks at 2, stored
// length at 6, uncompressed length at 14.
void BlobEntryHeader::EncodeTo(uint8_t* out) const {
    StoreLE<int16_t>(out, blobNo);
    StoreLE<uint32_t>(out + 2, blocks);
    StoreLE<uint64_t>(out + 6, storedLength);
    StoreLE<uint64_t>(out + 14, uncompressedLength);
}

void BlobEntryHeader::DecodeFrom(const uint8_t* in) {
    blobNo = LoadLE<int16_t>(in);
    blocks = LoadLE<uint32_t>(in + 2);
    storedLength = LoadLE<uint64_t>(in + 6);
    uncompressedLength = LoadLE<uint64_t>(in + 14);
}

// Decodes entries from offset 2 and stops with false as soon as one would pass dataSize. For
// example, with a first entry whose stored length is 100, the next one starts at 2 + 22 + 100 =
// 124.
bool ParseBlobPage(const uint8_t* data, uint32_t dataSize, std::vector<BlobEntry>& entries) {
    entries.clear();
    uint32_t count = LoadLE<uint16_t>(data);
    uint64_t offset = kCountSize;
    for (uint32_t i = 0; i < count; ++i) {
        if (offset + BlobEntryHeader::kSize > dataSize) return false;
        BlobEntry entry;
        entry.offset = static_cast<uint32_t>(offset);
        entry.header.DecodeFrom(data + offset);
        // A length already larger than the page is rejected before the addition, so the 64-bit sum
        // cannot wrap below the end check.
        if (entry.header.storedLength > dataSize) return false;
        offset += BlobEntryHeader::kSize + entry.header.storedLength;
        if (offset > dataSize) return false;
        entries.push_back(entry);
    }
    return true;
}

// Free bytes are dataSize minus the count field and each header with its bytes, clamped at 0. For
// example, dataSize 4000 and one 100-byte entry give 4000 − 124 = 3876.
uint32_t BlobPageFreeSpace(const std::vector<BlobEntry>& entries, uint32_t dataSize) {
    uint64_t used = kCountSize;
    for (const auto& e : entries) used += BlobEntryHeader::kSize + e.header.storedLength;
    return used >= dataSize ? 0 : static_cast<uint32_t>(dataSize - used);
}

BlobPages::BlobPages(PageStore& pages, uint32_t indexRoot)
    : m_pages(pages), m_index(pages, indexRoot, kPageKeyLength, kFreeLength, ComparePages) {}

// Collects the (page, free) pairs in the cursor's order, which is page order under ComparePages.
std::vector<std::pair<uint32_t, uint16_t>> BlobPages::IndexEntries() {
    std::vector<std::pair<uint32_t, uint16_t>> entries;
    BTree::Cursor cursor(m_index);
    for (bool ok = cursor.First(); ok; ok = cursor.Next())
        entries.emplace_back(LoadLE<uint32_t>(cursor.Key()), LoadLE<uint16_t>(cursor.Value()));
    return entries;
}

// The pairs are first sorted by free bytes and then page, so every emplace_hint lands at the end
// of m_byFree.
void BlobPages::Load() {
    m_walk = {};
    m_free.clear();
    m_byFree.clear();
    // The index hands its entries in page order: each goes in at the end of the map without a search,
    // and the best-fit set is filled from the same pairs sorted its way.
    std::vector<std::pair<uint16_t, uint32_t>> byFree;
    for (const auto& [page, free] : IndexEntries()) {
        m_free.insert_or_assign(m_free.end(), page, free);
        byFree.emplace_back(free, page);
    }
    std::sort(byFree.begin(), byFree.end());
    for (const auto& entry : byFree) m_byFree.emplace_hint(m_byFree.end(), entry);
}

// Any page type other than a table blob is reported as a missing blob field rather than as a type
// error.
PageRef BlobPages::LoadBlobPage(uint32_t pageNo) {
    PageRef page = m_pages.ReadPage(pageNo);
    if (page->Type() != PageType::kTableBlob) ThrowNotFound();
    return page;
}

// A value of −1 skips that half. New pages pass oldFree −1, and released pages pass newFree −1.
// The old (page, free) pair is removed from the tree, matched by key and value, and from both maps
// before the new one goes in.
void BlobPages::SetFree(uint32_t pageNo, int oldFree, int newFree) {
    uint8_t key[kPageKeyLength], oldValue[kFreeLength], newValue[kFreeLength];
    StoreLE<uint32_t>(key, pageNo);
    if (oldFree >= 0) {
        StoreLE<uint16_t>(oldValue, static_cast<uint16_t>(oldFree));
        m_index.Erase(key, oldValue);
        m_byFree.erase({static_cast<uint16_t>(oldFree), pageNo});
        m_free.erase(pageNo);
    }
    if (newFree >= 0) {
        StoreLE<uint16_t>(newValue, static_cast<uint16_t>(newFree));
        m_index.Insert(key, newValue);
        m_byFree.emplace(static_cast<uint16_t>(newFree), pageNo);
        m_free[pageNo] = static_cast<uint16_t>(newFree);
    }
}

// Without a compression code the bytes are copied as they are and blocks stays 0. The blob number
// is filled in later by the writer.
BlobPages::Stored BlobPages::MakeStored(const FieldDef& field, const std::string& data) const {
    Stored s;
    auto bytes = reinterpret_cast<const uint8_t*>(data.data());
    if (field.blobCompression != 0) {
        CompressedBlob c =
            CompressBlob(field.blobCompression, field.blobCompressionMode, field.blobBlockSize, bytes, data.size());
        s.bytes = std::move(c.stored);
        s.header.blocks = c.blockCount;
    } else {
        s.bytes.assign(bytes, bytes + data.size());
    }
    s.header.storedLength = s.bytes.size();
    s.header.uncompressedLength = data.size();
    return s;
}

// The 24 is the count field (2) plus one entry header (22). With D = 4000, a stored length of 3975
// gives 3999 < 4000 and goes to a shared page, while 3976 goes to pages of its own.
BlobRef BlobPages::Write(const FieldDef& field, const std::string& data) {
    m_walk = {};
    Stored stored = MakeStored(field, data);
    if (stored.bytes.size() + 24 < m_pages.DataSize()) return WriteShared(stored);
    return WriteOwn(stored);
}

// lower_bound on (need, 0) picks the page with the least free space that still holds `need`,
// taking the lowest page number among ties. With no such page a fresh one is allocated, and its
// empty entry list gives free = D − 2.
BlobRef BlobPages::WriteShared(const Stored& stored) {
    const uint32_t need = static_cast<uint32_t>(BlobEntryHeader::kSize + stored.bytes.size());
    const uint32_t dataSize = m_pages.DataSize();
    PageRef page;
    std::vector<BlobEntry> entries;
    int oldFree = -1;
    auto fit = m_byFree.lower_bound({static_cast<uint16_t>(need), 0});
    if (fit != m_byFree.end()) {
        page = LoadBlobPage(fit->second);
        oldFree = fit->first;
        if (!ParseBlobPage(page->Data(), dataSize, entries)) ThrowNotFound();
    } else {
        page = m_pages.AllocatePage(PageType::kTableBlob);
    }
    uint32_t free = BlobPageFreeSpace(entries, dataSize);
    uint32_t offset = dataSize - free;
    // A reused page must have exactly the free space its index entry records, as well as enough
    // room. A fresh page has oldFree −1, so only the room is checked.
    if (free < need || (oldFree >= 0 && static_cast<uint32_t>(oldFree) != free))
        throw EABSException(native::kBlobPageFull,
                            Format("Cannot add blob. Page is full: BlobCount=%d, BlobOffset=%d, BlobSize=%d, "
                                   "PageDataSize=%d, SizeInBlobPageIndex=%d",
                                   static_cast<int>(entries.size()), static_cast<int>(offset),
                                   static_cast<int>(stored.bytes.size()), static_cast<int>(dataSize), oldFree));
    // The lowest number no entry of the page uses.
    std::vector<int16_t> used;
    for (const auto& e : entries) used.push_back(e.header.blobNo);
    std::sort(used.begin(), used.end());
    int16_t blobNo = 0;
    // Scans the sorted numbers, stepping past each one equal to the candidate. For example, {0, 1,
    // 3} yields 2, and duplicates or negative numbers never match twice.
    for (int16_t n : used)
        if (n == blobNo) ++blobNo;
    BlobEntryHeader header = stored.header;
    header.blobNo = blobNo;
    // Entries are packed from offset 2, so the new one goes at dataSize − free, right after the
    // last.
    header.EncodeTo(page->Data() + offset);
    std::memcpy(page->Data() + offset + BlobEntryHeader::kSize, stored.bytes.data(), stored.bytes.size());
    StoreLE<uint16_t>(page->Data(), static_cast<uint16_t>(entries.size() + 1));
    m_pages.MarkDirty(page);
    // The page's index value and both maps move from oldFree to free − need.
    SetFree(page->number, oldFree, static_cast<int>(free - need));
    return BlobRef{page->number, blobNo};
}

// The first page holds a count of 1, the −1 header and up to D − 24 bytes. Each further page takes
// up to D bytes in its data area and is linked from the previous page's header. For example, D =
// 4000 and L = 10000 give 3976 + 4000 + 2024 bytes over 3 pages. None of these pages enter the
// index.
BlobRef BlobPages::WriteOwn(const Stored& stored) {
    const uint32_t dataSize = m_pages.DataSize();
    const uint32_t firstRoom = dataSize - kCountSize - BlobEntryHeader::kSize;
    PageRef first = m_pages.AllocatePage(PageType::kTableBlob);
    BlobEntryHeader header = stored.header;
    header.blobNo = kOwnPagesBlobNo;
    StoreLE<uint16_t>(first->Data(), 1);
    header.EncodeTo(first->Data() + kCountSize);
    size_t done = std::min<size_t>(firstRoom, stored.bytes.size());
    std::memcpy(first->Data() + kCountSize + BlobEntryHeader::kSize, stored.bytes.data(), done);
    m_pages.MarkDirty(first);
    PageRef previous = first;
    while (done < stored.bytes.size()) {
        PageRef next = m_pages.AllocatePage(PageType::kTableBlob);
        size_t n = std::min<size_t>(dataSize, stored.bytes.size() - done);
        std::memcpy(next->Data(), stored.bytes.data() + done, n);
        done += n;
        m_pages.MarkDirty(next);
        // The previous page is marked dirty again because setting its next-page link changes it
        // after its first marking.
        previous->SetNextPage(static_cast<int32_t>(next->number));
        m_pages.MarkDirty(previous);
        previous = next;
    }
    return BlobRef{first->number, kOwnPagesBlobNo};
}

// Expects 1 + ceil((L − room) / D) pages, where room = D − 24. For example, L = 10000 and D = 4000
// give 1 + (6024 + 3999) / 4000 = 3.
std::vector<uint32_t> BlobPages::OwnChain(uint32_t firstPage) {
    std::vector<uint32_t> chain;
    PageRef first = LoadBlobPage(firstPage);
    BlobEntryHeader header;
    header.DecodeFrom(first->Data() + kCountSize);
    if (LoadLE<uint16_t>(first->Data()) != 1 || header.blobNo != kOwnPagesBlobNo) ThrowNotFound();
    const uint32_t dataSize = m_pages.DataSize();
    uint64_t room = dataSize - kCountSize - BlobEntryHeader::kSize;
    uint64_t pagesNeeded = 1;
    if (header.storedLength > room) pagesNeeded += (header.storedLength - room + dataSize - 1) / dataSize;
    // A damaged length must not send the walk round a cycle of pages for longer than the file is.
    if (pagesNeeded > m_pages.PageCount()) ThrowNotFound();
    chain.push_back(firstPage);
    int32_t next = first->NextPage();
    // Each linked page is read through LoadBlobPage, so a link to a page of another type ends the
    // walk with not-found.
    while (next >= 0 && chain.size() < pagesNeeded) {
        chain.push_back(static_cast<uint32_t>(next));
        next = LoadBlobPage(static_cast<uint32_t>(next))->NextPage();
    }
    // The chain must have exactly the expected length, and its last page must link nowhere.
    if (chain.size() != pagesNeeded || next >= 0) ThrowNotFound();
    return chain;
}

bool BlobPages::FindOnPage(const PageRef& page, int16_t blobNo, BlobEntry& found) {
    const uint8_t* data = page->Data();
    const uint32_t dataSize = m_pages.DataSize();
    // A walk is reused only for the same PageRef object with an unchanged entry count. Otherwise
    // it restarts from offset 2.
    if (m_walk.page != page || m_walk.count != LoadLE<uint16_t>(data)) {
        m_walk = PageWalk{page, LoadLE<uint16_t>(data), {}, kCountSize, false};
        // Each step's place depends on the one before, so the page's lines are asked for at once
        // rather than missed one after the other.
        for (uint32_t at = 0; at < dataSize; at += 64) __builtin_prefetch(data + at);
    }
    // Entries decoded by earlier calls are searched first, so reading a page's blobs in order
    // decodes each header once.
    for (const BlobEntry& entry : m_walk.entries) {
        if (entry.header.blobNo != blobNo) continue;
        found = entry;
        return true;
    }
    // The rest of the page, as far as the entry: bounds checked as ParseBlobPage checks them.
    while (!m_walk.damaged && m_walk.entries.size() < m_walk.count) {
        BlobEntry entry;
        entry.offset = static_cast<uint32_t>(m_walk.offset);
        if (m_walk.offset + BlobEntryHeader::kSize > dataSize) {
            m_walk.damaged = true;
            break;
        }
        entry.header.DecodeFrom(data + m_walk.offset);
        const uint64_t end = m_walk.offset + BlobEntryHeader::kSize + entry.header.storedLength;
        if (entry.header.storedLength > dataSize || end > dataSize) {
            m_walk.damaged = true;
            break;
        }
        m_walk.offset = end;
        m_walk.entries.push_back(entry);
        if (entry.header.blobNo == blobNo) {
            found = entry;
            return true;
        }
    }
    return false;
}

// For own pages the whole chain is validated by OwnChain before any byte is copied. The first page
// supplies the header and the first D − 24 bytes, and each later page supplies up to D bytes.
void BlobPages::ReadStored(const BlobRef& ref, BlobEntryHeader& header, std::string& bytes) {
    const uint32_t dataSize = m_pages.DataSize();
    PageRef page = LoadBlobPage(ref.page);
    if (ref.blobNo == kOwnPagesBlobNo) {
        std::vector<uint32_t> chain = OwnChain(ref.page);
        header.DecodeFrom(page->Data() + kCountSize);
        bytes.resize(header.storedLength);
        size_t done = std::min<size_t>(dataSize - kCountSize - BlobEntryHeader::kSize, bytes.size());
        std::memcpy(bytes.data(), page->Data() + kCountSize + BlobEntryHeader::kSize, done);
        for (size_t i = 1; i < chain.size(); ++i) {
            PageRef next = LoadBlobPage(chain[i]);
            size_t n = std::min<size_t>(dataSize, bytes.size() - done);
            std::memcpy(bytes.data() + done, next->Data(), n);
            done += n;
        }
        return;
    }
    BlobEntry entry;
    if (!FindOnPage(page, ref.blobNo, entry)) ThrowNotFound();
    header = entry.header;
    bytes.assign(reinterpret_cast<const char*>(page->Data() + entry.offset + BlobEntryHeader::kSize),
                 entry.header.storedLength);
}

std::string BlobPages::Read(const FieldDef& field, const BlobRef& ref) {
    std::string out;
    ReadInto(field, ref, out);
    return out;
}

// Uncompressed blobs go straight into `out`. Compressed ones pass through a temporary and are
// expanded to the header's uncompressed length.
void BlobPages::ReadInto(const FieldDef& field, const BlobRef& ref, std::string& out) {
    BlobEntryHeader header;
    if (field.blobCompression == 0) {
        ReadStored(ref, header, out);
        return;
    }
    std::string stored;
    ReadStored(ref, header, stored);
    std::vector<uint8_t> plain =
        DecompressBlob(field.blobCompression, field.blobBlockSize, field.blobCompressionMode,
                       reinterpret_cast<const uint8_t*>(stored.data()), stored.size(), header.uncompressedLength);
    out.assign(plain.begin(), plain.end());
}

// Own-page blobs just release their chain, since they have no index entry. A shared page must be
// known in m_free, or the blob counts as not found.
void BlobPages::Erase(const BlobRef& ref) {
    m_walk = {};
    if (ref.blobNo == kOwnPagesBlobNo) {
        for (uint32_t pageNo : OwnChain(ref.page)) m_pages.ReleasePage(pageNo);
        return;
    }
    const uint32_t dataSize = m_pages.DataSize();
    auto known = m_free.find(ref.page);
    if (known == m_free.end()) ThrowNotFound();
    PageRef page = LoadBlobPage(ref.page);
    std::vector<BlobEntry> entries;
    if (!ParseBlobPage(page->Data(), dataSize, entries)) ThrowNotFound();
    auto it =
        std::find_if(entries.begin(), entries.end(), [&](const BlobEntry& e) { return e.header.blobNo == ref.blobNo; });
    if (it == entries.end()) ThrowNotFound();
    const uint32_t length = static_cast<uint32_t>(BlobEntryHeader::kSize + it->header.storedLength);
    const uint32_t end = dataSize - BlobPageFreeSpace(entries, dataSize);
    uint8_t* data = page->Data();
    // Moves later entries down over the erased one and zeroes the vacated tail. For example, with
    // entries of 122 and 222 bytes ending at 346, erasing the first moves 222 bytes from 124 to 2
    // and zeroes 224 to 346.
    std::memmove(data + it->offset, data + it->offset + length, end - it->offset - length);
    std::memset(data + end - length, 0, length);
    StoreLE<uint16_t>(data, static_cast<uint16_t>(entries.size() - 1));
    m_pages.MarkDirty(page);
    const int oldFree = known->second;
    // Erasing the page's only entry drops its index entry and releases the page. Otherwise the
    // recorded free space grows by the entry's length.
    if (entries.size() == 1) {
        SetFree(ref.page, oldFree, -1);
        m_pages.ReleasePage(ref.page);
    } else {
        SetFree(ref.page, oldFree, static_cast<int>(oldFree + length));
    }
}

void BlobPages::Clear() {
    m_walk = {};
    // Only pages listed in m_free are released, which means shared pages; own-page chains are left
    // to the caller.
    for (const auto& [pageNo, free] : m_free) m_pages.ReleasePage(pageNo);
    m_index.Clear();
    m_free.clear();
    m_byFree.clear();
}

// For each index entry, checks the page type and parse, a non-empty page, free space matching the
// index, and unique non-negative blob numbers. Unreadable pages are reported and not passed to
// `page`.
void BlobPages::Check(std::vector<std::string>& faults,
                      const std::function<void(uint32_t pageNo, const std::vector<int16_t>& blobNumbers)>& page) {
    m_index.Check(faults);
    const uint32_t dataSize = m_pages.DataSize();
    for (const auto& [pageNo, free] : IndexEntries()) {
        PageRef blobPage = m_pages.ReadPage(pageNo);
        std::vector<BlobEntry> entries;
        if (blobPage->Type() != PageType::kTableBlob || !ParseBlobPage(blobPage->Data(), dataSize, entries)) {
            faults.push_back(Format("Blob page %u cannot be read as a blob page", pageNo));
            continue;
        }
        if (entries.empty()) faults.push_back(Format("Blob page %u holds no blob", pageNo));
        uint32_t actual = BlobPageFreeSpace(entries, dataSize);
        if (actual != free)
            faults.push_back(Format("Blob page %u has %u bytes free, the blob-page index says %u", pageNo, actual,
                                    static_cast<unsigned>(free)));
        std::set<int16_t> seen;
        std::vector<int16_t> numbers;
        for (const auto& e : entries) {
            const bool first = seen.insert(e.header.blobNo).second;
            if (!first || e.header.blobNo < 0)
                faults.push_back(Format("Blob page %u: blob number %d repeated or invalid", pageNo, e.header.blobNo));
            if (first) numbers.push_back(e.header.blobNo);
        }
        page(pageNo, numbers);
    }
}

}  // namespace quorvane
