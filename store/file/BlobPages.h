// The blob pages of one table (type 11) and the blob-page index over the shared ones.
//
// A shared blob page's data area holds a 16-bit entry count and the entries one after another, each
// a 22-byte header (blob number, number of blocks of the stored form, stored length L, length before
// compression) followed by the L stored bytes. Blob numbers are unique within the page; a new entry
// gets the lowest unused one. Erasing an entry moves the following entries down; erasing the last
// entry releases the page. The blob-page index is a B-tree keyed by page number whose 2-byte value
// is the page's free space; the table keeps the same numbers in memory (rebuilt by Load) so that a
// page with room is found without reading the tree.
//
// A blob whose stored length satisfies L + 24 >= D lives on pages of its own and is referenced with
// blob number -1: its first page holds an entry count of 1 and one entry header with blob number -1
// followed by the first D - 24 stored bytes; the rest follows in the data areas of further blob pages
// chained through the page header's next-page field. Such pages are not in the blob-page index.
//
// The stored form is the blob's bytes as they are, or, for a field with a compression code, the
// compressed block stream of store/crypto/CompressedBlobStream.h.
//
// Errors: EABSException kCannotFindBlobField ("Cannot find blob field") for a reference that names
// no blob of this table, kBlobPageFull when a page has less room than the index says, compression
// errors, and whatever the PageStore and BTree throw.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "store/file/BTree.h"
#include "store/file/PageStore.h"
#include "store/file/RecordFormat.h"

namespace quorvane {

// One entry header of a blob page.
struct BlobEntryHeader {
    static constexpr uint32_t kSize = 22;
    int16_t blobNo = 0;
    uint32_t blocks = 0;
    uint64_t storedLength = 0;
    uint64_t uncompressedLength = 0;

    void EncodeTo(uint8_t* out) const;
    void DecodeFrom(const uint8_t* in);
};

// An entry as found on a shared page: its header and where its bytes start in the data area.
struct BlobEntry {
    BlobEntryHeader header;
    uint32_t offset = 0;  // of the header
};

// Parses the entries of a shared blob page's data area; false when they run past the page.
bool ParseBlobPage(const uint8_t* data, uint32_t dataSize, std::vector<BlobEntry>& entries);
uint32_t BlobPageFreeSpace(const std::vector<BlobEntry>& entries, uint32_t dataSize);

class BlobPages {
public:
    BlobPages(PageStore& pages, uint32_t indexRoot);

    BTree& Index() { return m_index; }

    // Reads the free space of every shared page from the blob-page index.
    void Load();

    // Stores the blob (compressed when the field asks for it). `data` must not be empty.
    BlobRef Write(const FieldDef& field, const std::string& data);
    std::string Read(const FieldDef& field, const BlobRef& ref);
    // The same into `out`, whose room is used again.
    void ReadInto(const FieldDef& field, const BlobRef& ref, std::string& out);
    void Erase(const BlobRef& ref);
    // Releases every shared blob page and empties the index. Blobs on pages of their own are
    // erased one by one by the caller, which finds them in the records.
    void Clear();

    // The pages of a blob on pages of its own, first to last (for checks and erasing).
    std::vector<uint32_t> OwnChain(uint32_t firstPage);
    std::vector<std::pair<uint32_t, uint16_t>> IndexEntries();
    // Compares the index with the shared pages and the tree's own structure; hands every shared page it
    // could read, with the blob numbers found on it (each once), to `page`, so that the caller can
    // match them against the records.
    void Check(std::vector<std::string>& faults,
               const std::function<void(uint32_t pageNo, const std::vector<int16_t>& blobNumbers)>& page);

private:
    struct Stored {
        std::vector<uint8_t> bytes;
        BlobEntryHeader header;
    };
    Stored MakeStored(const FieldDef& field, const std::string& data) const;
    BlobRef WriteShared(const Stored& stored);
    BlobRef WriteOwn(const Stored& stored);
    void ReadStored(const BlobRef& ref, BlobEntryHeader& header, std::string& bytes);
    PageRef LoadBlobPage(uint32_t pageNo);
    void SetFree(uint32_t pageNo, int oldFree, int newFree);
    // The entry of a blob on a shared page, walking the page's entries only as far as needed (and
    // not again while reads stay on the page); false when there is none or an entry up to it runs past
    // the page.
    bool FindOnPage(const PageRef& page, int16_t blobNo, BlobEntry& found);

    // The entries of the shared page read last, as far as they were walked: a scan reads the blobs
    // of one page one after the other. Forgotten at every change this object makes; a page read
    // anew (after a rollback, another process's commit) is another object and is walked anew.
    struct PageWalk {
        PageRef page;
        uint16_t count = 0;  // the page's entry count when the walk began
        std::vector<BlobEntry> entries;
        uint64_t offset = 0;  // where the next entry starts
        bool damaged = false;
    };
    PageWalk m_walk;

    PageStore& m_pages;
    BTree m_index;
    std::map<uint32_t, uint16_t> m_free;               // shared page -> free bytes
    std::set<std::pair<uint16_t, uint32_t>> m_byFree;  // (free bytes, page), for the best fit
};

}  // namespace quorvane
