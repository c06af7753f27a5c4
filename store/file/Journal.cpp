/*
 * Writes, reads, wipes and replays the rollback journal of a store file. A commit fills a
 * JournalBuilder with the store's head bytes and with the original bytes of each page, already in
 * file layout. Journal::Write stamps a salted header and per-entry checksums into that same
 * buffer, then writes it from offset 0 with one flush. Invalidate zeroes the header so the
 * signature no longer matches, and Read then reports no journal. RollBackIfHot reads a complete
 * journal, checks that its control block matches the store's, writes the pages, length and head
 * back, flushes, and only then invalidates and removes the journal.
 */
#include "store/file/Journal.h"

#include <cstring>

#include "store/common/Bytes.h"
#include "store/common/Errors.h"
#include "store/common/NativeErrors.h"
#include "store/crypto/Checksum.h"
#include "store/file/PageManager.h"
#include "store/platform/System.h"

namespace quorvane {

namespace {
// Compared over exactly kSignatureLength bytes; the terminating null is never written or compared.
constexpr char kJournalSignature[] = "QUORVANEJOURNAL1";  // 16 characters
constexpr size_t kSignatureLength = 16;
// Header layout: fields at bytes 16-43, the head's checksum at 44, reserved zeros up to 59, and
// the header's own checksum at 60; an entry prefix is a 4-byte page number followed by a 4-byte
// checksum.
constexpr size_t kHeaderSize = 64;
constexpr size_t kHeaderChecksumAt = 60;
constexpr size_t kEntryPrefix = 8;  // page number, checksum
// The store's control block (after the 76-byte file header) never changes after creation: it ties
// a journal to its store. The next-object number is not restored.
constexpr size_t kControlFrom = 76, kControlTo = 356, kRestoredHead = 376;
// DecodeFrom rejects larger sizes, so a damaged header cannot make Read allocate a huge entry
// buffer or push EntryOffset products out of range.
constexpr uint32_t kMaxJournalPageSize = 1u << 20;

// Ties a checksum to this commit's salt and to the page number the bytes stand for, so bytes left
// by an earlier commit, or an entry's bytes under another number, fail the comparison.
uint32_t Mixed(uint32_t checksum, uint32_t salt, uint32_t pageNo) {
    return checksum ^ (salt * 0x9E3779B1u) ^ (pageNo * 0x85EBCA6Bu + 0x27D4EB2Fu);
}

uint32_t HeadPageNo() {
    return 0xFFFFFFFFu;  // stands for the first bytes in the checksum mix
}

// Entries follow the header and the head. With pageSize 4096, entry 2 begins at 64 + kPagesOffset
// + 2 * 4104.
uint64_t EntryOffset(uint32_t pageSize, size_t index) {
    return kHeaderSize + kPagesOffset + uint64_t(index) * (kEntryPrefix + pageSize);
}

struct Header {
    uint32_t salt = 0, pageSize = 0, pageCount = 0;
    uint64_t start = 0, originalLength = 0;

    void EncodeTo(uint8_t* out) const {
        std::memset(out, 0, kHeaderSize);
        std::memcpy(out, kJournalSignature, kSignatureLength);
        StoreLE<uint32_t>(out + 16, salt);
        StoreLE<uint32_t>(out + 20, pageSize);
        StoreLE<uint64_t>(out + 24, start);
        StoreLE<uint64_t>(out + 32, originalLength);
        StoreLE<uint32_t>(out + 40, pageCount);
        // The checksum covers bytes 0-59, so it is computed last. Bytes 44-59 are still zero at
        // this point, so a caller that fills byte 44 afterwards must compute this checksum again.
        StoreLE<uint32_t>(out + kHeaderChecksumAt, Mixed(StoreChecksum(out, kHeaderChecksumAt), salt, 0));
    }
    bool DecodeFrom(const uint8_t* in) {
        if (std::memcmp(in, kJournalSignature, kSignatureLength) != 0) return false;
        salt = LoadLE<uint32_t>(in + 16);
        pageSize = LoadLE<uint32_t>(in + 20);
        start = LoadLE<uint64_t>(in + 24);
        originalLength = LoadLE<uint64_t>(in + 32);
        pageCount = LoadLE<uint32_t>(in + 40);
        // The checksum and the page-size range must both hold; a zeroed (invalidated) header
        // already fails the signature test above.
        return LoadLE<uint32_t>(in + kHeaderChecksumAt) == Mixed(StoreChecksum(in, kHeaderChecksumAt), salt, 0) &&
               pageSize >= 1 && pageSize <= kMaxJournalPageSize;
    }
};

// A new journal gets the store's permissions: it holds the store's pages.
std::unique_ptr<File> OpenOrCreate(FileSystem& fs, const std::string& storePath) {
    const std::string path = Journal::PathFor(storePath);
    // An existing journal is reused without truncation. Bytes past the new journal's end stay in
    // the file, but Read looks only at pageCount entries, and any stale entries carry an older
    // salt.
    if (fs.Exists(path)) return fs.Open(path, OpenMode::kReadWrite);
    auto file = fs.Create(path);
    fs.CopyPermissions(storePath, path);
    return file;
}
}  // namespace

void JournalBuilder::Start(uint64_t start, uint64_t originalLength, uint32_t pageSize, size_t pageCount) {
    m_start = start;
    m_originalLength = originalLength;
    m_pageSize = pageSize;
    m_pageCount = pageCount;
    // m_size is the offset just past the last entry, which is the whole journal's length.
    m_size = EntryOffset(pageSize, pageCount);
    // The buffer only grows, so later commits of similar size allocate nothing; only Trim gives it
    // back.
    if (m_size > m_capacity) {
        m_bytes.reset(new uint8_t[m_size]);
        m_capacity = m_size;
    }
}

uint8_t* JournalBuilder::Head() {
    return m_bytes.get() + kHeaderSize;
}

uint8_t* JournalBuilder::Entry(size_t i, uint32_t pageNo) {
    uint8_t* out = m_bytes.get() + EntryOffset(m_pageSize, i);
    StoreLE<uint32_t>(out, pageNo);
    // Only the page number is stored here; the checksum at out + 4 is filled in by Journal::Write
    // once the salt is known.
    return out + kEntryPrefix;
}

void JournalBuilder::Trim() {
    constexpr size_t kKeptCapacity = size_t(32) << 20;
    // Buffers of up to 32 MiB are kept for reuse. A larger one is freed, and the next Start
    // allocates exactly what it needs.
    if (m_capacity <= kKeptCapacity) return;
    m_bytes.reset();
    m_capacity = 0;
}

void Journal::Write(FileSystem& fs, const std::string& storePath, const JournalImage& image) {
    JournalBuilder journal;
    journal.Start(image.start, image.originalLength, image.pageSize, image.pages.size());
    // Copies without checking sizes: image.head needs at least kPagesOffset bytes and each page
    // needs pageSize bytes.
    std::memcpy(journal.Head(), image.head.data(), kPagesOffset);
    for (size_t i = 0; i < image.pages.size(); ++i) {
        const auto& [pageNo, page] = image.pages[i];
        std::memcpy(journal.Entry(i, pageNo), page.data(), image.pageSize);
    }
    Write(fs, storePath, journal);
}

void Journal::Write(FileSystem& fs, const std::string& storePath, JournalBuilder& journal) {
    Header header;
    // A fresh random salt for each commit is what makes every earlier commit's checksums stop
    // matching.
    RandomBytes(reinterpret_cast<uint8_t*>(&header.salt), sizeof header.salt);
    header.pageSize = journal.m_pageSize;
    header.start = journal.m_start;
    header.originalLength = journal.m_originalLength;
    header.pageCount = uint32_t(journal.m_pageCount);

    uint8_t* bytes = journal.m_bytes.get();
    header.EncodeTo(bytes);
    // The first bytes carry their checksum in the header's reserved space.
    StoreLE<uint32_t>(bytes + 44, Mixed(StoreChecksum(bytes + kHeaderSize, kPagesOffset), header.salt, HeadPageNo()));
    // Recomputed because byte 44 lies inside the 60 checksummed bytes. The value EncodeTo wrote
    // would no longer match, and Read would reject the journal.
    StoreLE<uint32_t>(bytes + kHeaderChecksumAt, Mixed(StoreChecksum(bytes, kHeaderChecksumAt), header.salt, 0));
    for (size_t i = 0; i < journal.m_pageCount; ++i) {
        uint8_t* out = bytes + EntryOffset(header.pageSize, i);
        // Reads back the page number that Entry() stored at the start of the entry.
        const uint32_t pageNo = LoadLE<uint32_t>(out);
        StoreLE<uint32_t>(out + 4, Mixed(StoreChecksum(out + kEntryPrefix, header.pageSize), header.salt, pageNo));
    }
    auto file = OpenOrCreate(fs, storePath);
    // Writes the whole buffer at once; the flush that follows makes the journal durable before
    // this method returns.
    file->Write(0, bytes, journal.m_size);
    file->Flush();
}

void Journal::Invalidate(FileSystem& fs, const std::string& storePath) {
    auto file = fs.Open(PathFor(storePath), OpenMode::kReadWrite);
    const uint8_t zeros[kHeaderSize] = {};
    // Zeroing the 64 header bytes breaks the signature, so the entries that remain in the file no
    // longer count.
    file->Write(0, zeros, sizeof zeros);
    file->Flush();
}

bool Journal::Read(FileSystem& fs, const std::string& storePath, JournalImage& image) {
    const std::string path = PathFor(storePath);
    if (!fs.Exists(path)) return false;
    auto file = fs.Open(path, OpenMode::kReadOnly);
    uint8_t headerBytes[kHeaderSize];
    // A file shorter than a header counts as no journal.
    if (file->ReadSome(0, headerBytes, sizeof headerBytes) != sizeof headerBytes) return false;
    Header header;
    if (!header.DecodeFrom(headerBytes)) return false;
    const uint64_t size = file->Size();
    // The check divides instead of multiplying, so a large pageCount cannot overflow. For example,
    // with pageSize 4096 and 3 entries, (size - EntryOffset(4096, 0)) / 4104 must be at least 3,
    // which keeps the loop below inside the file.
    if (size < EntryOffset(header.pageSize, 0) ||
        (size - EntryOffset(header.pageSize, 0)) / (kEntryPrefix + header.pageSize) < header.pageCount) {
        return false;
    }
    image.start = header.start;
    image.originalLength = header.originalLength;
    image.pageSize = header.pageSize;
    image.head.resize(kPagesOffset);
    file->Read(kHeaderSize, image.head.data(), kPagesOffset);
    // The head counts only if its checksum, kept at header byte 44, matches.
    if (LoadLE<uint32_t>(headerBytes + 44) !=
        Mixed(StoreChecksum(image.head.data(), kPagesOffset), header.salt, HeadPageNo())) {
        return false;
    }
    image.pages.clear();
    // One buffer is reused for every entry.
    std::vector<uint8_t> entry(kEntryPrefix + header.pageSize);
    for (uint32_t i = 0; i < header.pageCount; ++i) {
        file->Read(EntryOffset(header.pageSize, i), entry.data(), entry.size());
        const uint32_t pageNo = LoadLE<uint32_t>(entry.data());
        const uint8_t* page = entry.data() + kEntryPrefix;
        if (LoadLE<uint32_t>(entry.data() + 4) != Mixed(StoreChecksum(page, header.pageSize), header.salt, pageNo)) {
            // One failing entry rejects the whole journal: a journal that is not complete stands
            // for a commit that never touched the store.
            return false;
        }
        image.pages.emplace_back(pageNo, std::vector<uint8_t>(page, page + header.pageSize));
    }
    return true;
}

bool Journal::RollBackIfHot(FileSystem& fs, File& store, const std::string& storePath, bool readOnly) {
    // The lambda yields `store` itself unless readOnly, in which case it yields null and a hot
    // journal throws.
    return RollBackIfHot(fs, store, storePath, [&]() { return readOnly ? nullptr : &store; });
}

bool Journal::RollBackIfHot(FileSystem& fs, File& store, const std::string& storePath,
                            const std::function<File*()>& writable) {
    JournalImage image;
    if (!Read(fs, storePath, image)) return false;
    // A journal of another store under this name (the file was replaced) does not apply.
    std::vector<uint8_t> control(kControlTo - kControlFrom);
    // Compares store bytes 76-355 with the same bytes of the journal's head. A short read or any
    // difference means the journal belongs to another store, so nothing is rolled back.
    if (store.ReadSome(image.start + kControlFrom, control.data(), control.size()) != control.size() ||
        std::memcmp(control.data(), image.head.data() + kControlFrom, control.size()) != 0) {
        return false;
    }
    // Asked only now, after a complete journal of this store has been found.
    File* writer = writable();
    if (writer == nullptr) {
        throw EABSException(native::kHotJournalReadOnly,
                            "Cannot open database read-only: an interrupted commit must be rolled back first");
    }
    const uint64_t pagesAt = image.start + kPagesOffset;
    for (const auto& [pageNo, page] : image.pages) {
        // Page pageNo lies at start + kPagesOffset + pageNo * pageSize; for example, page 3 with
        // pageSize 4096 is at start + kPagesOffset + 12288.
        writer->Write(pagesAt + uint64_t(pageNo) * image.pageSize, page.data(), page.size());
    }
    // Cutting the file back to its original length drops the pages the commit appended.
    writer->Truncate(image.originalLength);
    // Only the first kRestoredHead bytes are restored, so the next-object number after them stays
    // as the store holds it.
    writer->Write(image.start, image.head.data(), kRestoredHead);
    // The flush comes before Invalidate. If a crash falls between the two, the journal still reads
    // complete and the next rollback writes the same bytes again.
    writer->Flush();
    Invalidate(fs, storePath);
    try {
        // A failure to remove the file is swallowed because the wiped journal already no longer
        // counts.
        fs.Remove(PathFor(storePath));
    } catch (const EABSException&) {
        // Wiped, the journal no longer counts; the next commit overwrites it.
    }
    return true;
}

}  // namespace quorvane
