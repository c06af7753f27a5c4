// Store::Check: walks every structure of every table, and then the free-space maps against the
// pages the structures reach, so that a page that is in use but belongs to nothing is found too.
//
// The cost grows with the size of the store and no faster: each record, blob and index page is read
// once (besides the page manager's own pass over every page), and nothing is looked up per record or
// per index entry. An index is matched against the records as two multisets of (record, key): the pass
// over the record pages marks the slots that hold a record and adds, per index, a digest of each
// record's key to the sum of its group of pages; the walk of the index marks the slots its entries
// name and takes the digests of their keys off the same sums. The marks tell exactly which records an
// index names twice, names but do not exist, or misses; a stale key leaves its group's sum unequal to
// zero, and only the entries of such groups are then compared with their records one by one.
// Memory: a few bits per record slot and per shared blob, and a fixed number of sums per index.
#include <algorithm>
#include <cstring>
#include <set>

#include "store/common/Errors.h"
#include "store/common/Format.h"
#include "store/file/BTreePage.h"
#include "store/file/InternalFile.h"
#include "store/file/StoreImpl.h"

namespace quorvane {

namespace {

// A set of small numbers as bits.
class Bits {
public:
    explicit Bits(uint64_t size = 0) : m_words((size + 63) / 64) {}
    bool Test(uint64_t i) const { return (m_words[i / 64] >> (i % 64)) & 1; }
    void Set(uint64_t i) { m_words[i / 64] |= uint64_t(1) << (i % 64); }

private:
    std::vector<uint64_t> m_words;
};

// The finaliser of MurmurHash3: every input bit reaches every output bit.
uint64_t Mix(uint64_t h) {
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return h;
}

// A 64-bit digest of an index entry (the record it names and its key). Sums of digests compare two
// multisets of entries: unequal entries give equal sums by chance with a probability of 2^-64. Each
// step of the chain is a bijection of the state, so two keys that differ in one word never collide.
uint64_t EntryDigest(const RecordRef& ref, const uint8_t* key, size_t length) {
    uint64_t h = Mix((uint64_t(ref.page) << 16 | ref.slot) ^ (uint64_t(length) << 48) ^ 0x9e3779b97f4a7c15ULL);
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t word;
        std::memcpy(&word, key + i, 8);
        h = (h ^ word) * 0xff51afd7ed558ccdULL;
        h ^= h >> 32;
    }
    uint64_t tail = 0;
    std::memcpy(&tail, key + i, length - i);
    return Mix(h ^ tail);
}

// The slots of a table's record pages (the pages its record-page index lists), numbered densely, and
// the pages in groups of neighbours whose digests are summed together.
class RecordSlots {
public:
    static constexpr uint32_t kMaxGroups = 4096;

    RecordSlots(const std::vector<std::pair<uint32_t, uint16_t>>& recordPages, uint32_t capacity, uint32_t pageCount)
        : m_capacity(capacity), m_ordinal(pageCount, 0) {
        for (const auto& [page, count] : recordPages) {
            if (page >= pageCount || m_ordinal[page] != 0) continue;  // reported by the record pages' check
            m_pages.push_back(page);
            m_ordinal[page] = static_cast<uint32_t>(m_pages.size());
        }
        m_groups = std::max<uint32_t>(1, std::min<uint32_t>(kMaxGroups, static_cast<uint32_t>(m_pages.size())));
    }

    uint64_t Count() const { return uint64_t(m_pages.size()) * m_capacity; }
    uint32_t Groups() const { return m_groups; }
    // The slot's number, or Count() when the reference names no slot of a record page of the table.
    uint64_t Of(const RecordRef& ref) const {
        if (ref.page >= m_ordinal.size() || m_ordinal[ref.page] == 0 || ref.slot >= m_capacity) return Count();
        return uint64_t(m_ordinal[ref.page] - 1) * m_capacity + ref.slot;
    }
    RecordRef RefOf(uint64_t slot) const {
        return RecordRef{m_pages[slot / m_capacity], static_cast<uint16_t>(slot % m_capacity)};
    }
    uint32_t GroupOf(uint64_t slot) const {
        return static_cast<uint32_t>(slot / m_capacity * m_groups / std::max<size_t>(1, m_pages.size()));
    }

private:
    uint32_t m_capacity;
    std::vector<uint32_t> m_ordinal;  // page number -> 1 + its place among the record pages; 0: none
    std::vector<uint32_t> m_pages;
    uint32_t m_groups = 1;
};

// What the pass over the records and the walk of one index found.
struct IndexTally {
    Bits named;                  // slots an entry names
    std::vector<uint64_t> sums;  // per group: digests of the records' keys minus those of the entries
    bool namedTwice = false;
};

// The shared blobs of a table, each to be named by exactly one record.
class SharedBlobs {
public:
    void Add(uint32_t page, int16_t blobNo) { m_blobs.push_back(Key(page, blobNo)); }
    void Sort() {
        std::sort(m_blobs.begin(), m_blobs.end());
        m_claimed = Bits(m_blobs.size());
    }
    // False when the blob is not there or was claimed before.
    bool Claim(uint32_t page, int16_t blobNo) {
        auto it = std::lower_bound(m_blobs.begin(), m_blobs.end(), Key(page, blobNo));
        if (it == m_blobs.end() || *it != Key(page, blobNo)) return false;
        const size_t i = static_cast<size_t>(it - m_blobs.begin());
        if (m_claimed.Test(i)) return false;
        m_claimed.Set(i);
        return true;
    }
    template <typename Visit>
    void ForEachUnclaimed(Visit visit) const {
        for (size_t i = 0; i < m_blobs.size(); ++i)
            if (!m_claimed.Test(i))
                visit(static_cast<uint32_t>(m_blobs[i] >> 16), static_cast<int16_t>(m_blobs[i] & 0xFFFF));
    }

private:
    static uint64_t Key(uint32_t page, int16_t blobNo) { return uint64_t(page) << 16 | static_cast<uint16_t>(blobNo); }
    std::vector<uint64_t> m_blobs;  // page and blob number, ascending
    Bits m_claimed;
};

class Checker {
public:
    Checker(StoreCore& store, std::vector<std::string>& faults)
        : m_store(store), m_faults(faults), m_reached(store.pages->PageCount()) {}

    void Run() {
        PageManager& pages = *m_store.pages;
        pages.Check(m_faults);
        m_store.catalogue.Check(pages, m_faults);
        Reach(TransactedFile::Chain(pages, kSystemDirectoryPageNo, PageType::kFileSystemDirectory));
        Reach(TransactedFile::Chain(pages, m_store.TableListPage(), PageType::kTableList));
        Reach(TransactedFile::Chain(pages, m_store.catalogue.ConnectionSlotsPage(), PageType::kActiveSessionList));
        const TableList list = m_store.LoadTableList();
        for (const TableListEntry& entry : list.Entries()) {
            try {
                CheckTable(entry);
            } catch (const std::exception& e) {
                Fault(entry.name, e.what());
            }
        }
        CheckPageUse();
    }

private:
    void Fault(const std::string& table, const std::string& text) {
        m_faults.push_back("Table '" + table + "': " + text);
    }
    // Pages past the page count are reported by the structure that names them.
    void Reach(uint32_t page) {
        if (page < m_reached.size()) m_reached[page] = true;
    }
    void Reach(const std::vector<uint32_t>& pages) {
        for (uint32_t page : pages) Reach(page);
    }

    // Every page of a page-number tree, found by descending from its root.
    void ReachTree(const std::string& table, uint32_t root, uint16_t keyLength) {
        std::vector<uint32_t> pending{root};
        std::set<uint32_t> seen;
        while (!pending.empty()) {
            uint32_t pageNo = pending.back();
            pending.pop_back();
            if (!seen.insert(pageNo).second) {
                Fault(table, Format("index page %u is reached twice", pageNo));
                continue;
            }
            PageRef page = m_store.pages->ReadPage(pageNo);
            if (page->Type() != PageType::kTableIndex) {
                Fault(table, Format("page %u of an index tree is not an index page", pageNo));
                continue;
            }
            BTreePage view(*page);
            if (view.IsLeaf()) continue;
            // A damaged entry count must not send the walk past the page.
            if (BTreePage::kHeaderSize + uint64_t(view.Count()) * (keyLength + 4u) > page->DataSize()) {
                Fault(table, Format("index page %u holds more entries than fit", pageNo));
                continue;
            }
            for (uint32_t i = 0; i < view.Count(); ++i) pending.push_back(view.Child(i, keyLength));
        }
        for (uint32_t page : seen) Reach(page);
    }

    void CheckTable(const TableListEntry& entry) {
        PageManager& pages = *m_store.pages;
        TableCore t;
        t.Open(m_store, entry);
        t.EnsureLoaded();
        Reach(TransactedFile::Chain(pages, entry.metadataPage, PageType::kTableMetaData));
        Reach(TransactedFile::Chain(pages, entry.countersPage, PageType::kTableMostUpdated));
        Reach(TransactedFile::Chain(pages, entry.lockFilePage, PageType::kTableLocks));

        std::vector<std::string> faults;
        SharedBlobs sharedBlobs;
        t.blobs->Check(faults, [&](uint32_t page, const std::vector<int16_t>& numbers) {
            Reach(page);
            for (int16_t n : numbers) sharedBlobs.Add(page, n);
        });
        sharedBlobs.Sort();

        const std::vector<std::pair<uint32_t, uint16_t>> recordPages = t.records->IndexEntries();
        for (const auto& [page, count] : recordPages) Reach(page);
        const RecordSlots slots(recordPages, t.records->Layout().Capacity(), pages.PageCount());
        Bits exists(slots.Count());
        std::vector<IndexTally> tallies(t.trees.size());
        for (IndexTally& tally : tallies) {
            tally.named = Bits(slots.Count());
            tally.sums.assign(slots.Groups(), 0);
        }
        std::vector<uint8_t> key;
        const RecordPageLayout& layout = t.records->Layout();
        t.records->Check(faults, [&](uint32_t pageNo, const uint8_t* data) {
            for (int s = layout.NextUsed(data, -1); s >= 0; s = layout.NextUsed(data, s)) {
                const RecordRef ref{pageNo, static_cast<uint16_t>(s)};
                const uint8_t* stored = layout.Slot(data, static_cast<uint32_t>(s));
                const uint64_t slot = slots.Of(ref);
                if (slot == slots.Count()) continue;
                exists.Set(slot);
                CheckBlobs(t, ref, stored, sharedBlobs);
                for (size_t i = 0; i < tallies.size(); ++i) {
                    key.resize(t.keys[i]->Length());
                    t.keys[i]->Build(stored, key.data());
                    tallies[i].sums[slots.GroupOf(slot)] += EntryDigest(ref, key.data(), key.size());
                }
            }
        });
        for (const auto& f : faults) Fault(entry.name, f);
        ReachTree(entry.name, t.metadata.recordPageIndexRoot, 4);
        ReachTree(entry.name, t.metadata.blobPageIndexRoot, 4);
        if (t.counters.recordCount != t.records->RecordTotal())
            Fault(entry.name,
                  Format("the counters file says %u records, the record pages hold %llu", t.counters.recordCount,
                         static_cast<unsigned long long>(t.records->RecordTotal())));
        sharedBlobs.ForEachUnclaimed([&](uint32_t page, int16_t n) {
            Fault(entry.name, Format("blob %d on page %u belongs to no record", n, page));
        });
        for (size_t i = 0; i < t.trees.size(); ++i) CheckIndex(t, static_cast<int>(i), slots, exists, tallies[i]);
    }

    void CheckBlobs(TableCore& t, const RecordRef& ref, const uint8_t* stored, SharedBlobs& sharedBlobs) {
        for (size_t f = 0; f < t.format->FieldCount(); ++f) {
            if (!t.format->IsBlob(f)) continue;
            auto blob = t.format->GetBlobRef(stored, f);
            if (!blob) continue;
            const FieldDef& field = t.Schema().fields[f];
            try {
                if (blob->blobNo < 0) {
                    Reach(t.blobs->OwnChain(blob->page));
                } else if (!sharedBlobs.Claim(blob->page, blob->blobNo)) {
                    Fault(t.entry.name, Format("record %u/%u: field '%s' names blob %d of page %u, which is not there "
                                               "or is named twice",
                                               ref.page, ref.slot, field.name.c_str(), blob->blobNo, blob->page));
                    continue;
                } else if (field.blobCompression == 0) {
                    continue;  // its page was read and its entry found whole there: reading it adds nothing
                }
                t.blobs->Read(field, *blob);
            } catch (const std::exception& e) {
                Fault(t.entry.name,
                      Format("record %u/%u: field '%s': %s", ref.page, ref.slot, field.name.c_str(), e.what()));
            }
        }
    }

    // Each record exactly once in the index, under the key its values give. One walk of the tree checks
    // its structure and order and tallies its entries; a second walk, only when some group's sums differ,
    // compares the entries of those groups with their records.
    void CheckIndex(TableCore& t, int index, const RecordSlots& slots, const Bits& exists, IndexTally& tally) {
        const IndexDef& def = t.Schema().indexes[static_cast<size_t>(index)];
        BTree& tree = *t.trees[static_cast<size_t>(index)];
        const size_t keyLength = tree.KeyLength();
        std::vector<std::string> faults;
        BTree::CheckVisitor walk;
        walk.page = [&](uint32_t pageNo) { Reach(pageNo); };
        walk.leafEntry = [&](const uint8_t* key, const uint8_t* value) {
            const RecordRef ref = DecodeRecordRef(value);
            const uint64_t slot = slots.Of(ref);
            if (slot == slots.Count() || !exists.Test(slot)) {
                faults.push_back(Format("index '%s' lists record %u/%u, which does not exist", def.name.c_str(),
                                        ref.page, ref.slot));
            } else if (tally.named.Test(slot)) {
                tally.namedTwice = true;
            } else {
                tally.named.Set(slot);
                tally.sums[slots.GroupOf(slot)] -= EntryDigest(ref, key, keyLength);
            }
        };
        tree.Check(faults, walk);
        for (const auto& f : faults) Fault(t.entry.name, f);
        if (tally.namedTwice) Fault(t.entry.name, Format("index '%s' lists a record more than once", def.name.c_str()));
        // A missing record's digest is taken off its group's sum here, so that what is left over comes
        // from stale keys alone.
        std::vector<uint8_t> key(keyLength);
        for (uint64_t slot = 0; slot < slots.Count(); ++slot) {
            if (!exists.Test(slot) || tally.named.Test(slot)) continue;
            const RecordRef ref = slots.RefOf(slot);
            Fault(t.entry.name, Format("index '%s' misses record %u/%u", def.name.c_str(), ref.page, ref.slot));
            t.keys[static_cast<size_t>(index)]->Build(t.ReadStored(ref).data(), key.data());
            tally.sums[slots.GroupOf(slot)] -= EntryDigest(ref, key.data(), keyLength);
        }
        if (std::all_of(tally.sums.begin(), tally.sums.end(), [](uint64_t sum) { return sum == 0; })) return;

        // Some entry of each group whose sum is left unequal to zero has a stale key: compare the
        // entries of those groups with their records.
        std::vector<std::string> again;
        BTree::CheckVisitor compare;
        compare.leafEntry = [&](const uint8_t* entryKey, const uint8_t* value) {
            const RecordRef ref = DecodeRecordRef(value);
            const uint64_t slot = slots.Of(ref);
            if (slot == slots.Count() || !exists.Test(slot) || tally.sums[slots.GroupOf(slot)] == 0) return;
            const std::vector<uint8_t> expected = t.KeyOf(index, t.ReadStored(ref).data());
            if (!std::equal(expected.begin(), expected.end(), entryKey))
                Fault(t.entry.name,
                      Format("index '%s' holds a stale key for record %u/%u", def.name.c_str(), ref.page, ref.slot));
        };
        tree.Check(again, compare);
    }

    // Pages in use that no structure reaches have leaked; pages reached but free are about to be
    // handed out twice.
    void CheckPageUse() {
        PageManager& pages = *m_store.pages;
        for (uint32_t p = 0; p < pages.PageCount(); ++p) {
            if (PageManager::IsMapPage(p, pages.PageSize(), pages.ExtentPageCount())) continue;
            bool used = pages.IsPageInUse(p);
            bool reached = p < m_reached.size() && m_reached[p];
            if (used && !reached) m_faults.push_back(Format("Page %u is in use but belongs to nothing", p));
            if (!used && reached) m_faults.push_back(Format("Page %u belongs to a structure but is marked free", p));
        }
    }

    StoreCore& m_store;
    std::vector<std::string>& m_faults;
    std::vector<bool> m_reached;  // per page
};

}  // namespace

std::vector<std::string> Store::Check() {
    OperationScope scope(*m_impl, false);
    std::vector<std::string> faults;
    try {
        Checker(*m_impl, faults).Run();
    } catch (const std::exception& e) {
        faults.push_back(e.what());
    }
    return faults;
}

}  // namespace quorvane
