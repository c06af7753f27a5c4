// Store::Check: walks every structure of every table, and then the free-space maps against the
// pages the structures reach, so that a page that is in use but belongs to nothing is found too.
#include <algorithm>
#include <set>

#include "store/common/Errors.h"
#include "store/common/Format.h"
#include "store/file/BTreePage.h"
#include "store/file/InternalFile.h"
#include "store/file/StoreImpl.h"

namespace quorvane {

namespace {

class Checker {
public:
    Checker(StoreCore& store, std::vector<std::string>& faults) : m_store(store), m_faults(faults) {}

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
    void Reach(const std::vector<uint32_t>& pages) { m_reached.insert(pages.begin(), pages.end()); }

    // Every page of a tree, found by descending from its root.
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
        Reach(std::vector<uint32_t>(seen.begin(), seen.end()));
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
        t.records->Check(faults);
        std::map<uint32_t, std::set<int16_t>> sharedBlobs;
        t.blobs->Check(faults, sharedBlobs);
        for (auto& tree : t.trees) tree->Check(faults);
        for (const auto& f : faults) Fault(entry.name, f);
        ReachTree(entry.name, t.metadata.recordPageIndexRoot, 4);
        ReachTree(entry.name, t.metadata.blobPageIndexRoot, 4);
        for (const auto& [page, count] : t.records->IndexEntries()) m_reached.insert(page);
        for (const auto& [page, blobs] : sharedBlobs) m_reached.insert(page);
        if (t.counters.recordCount != t.records->RecordTotal())
            Fault(entry.name,
                  Format("the counters file says %u records, the record pages hold %llu", t.counters.recordCount,
                         static_cast<unsigned long long>(t.records->RecordTotal())));

        std::vector<RecordRef> refs;
        for (auto ref = t.records->First(); ref; ref = t.records->After(*ref)) {
            refs.push_back(*ref);
            CheckBlobs(t, *ref, sharedBlobs);
        }
        for (const auto& [page, numbers] : sharedBlobs)
            for (int16_t n : numbers) Fault(entry.name, Format("blob %d on page %u belongs to no record", n, page));
        for (size_t i = 0; i < t.trees.size(); ++i) CheckIndex(t, static_cast<int>(i), refs);
    }

    void CheckBlobs(TableCore& t, const RecordRef& ref, std::map<uint32_t, std::set<int16_t>>& sharedBlobs) {
        std::vector<uint8_t> stored = t.ReadStored(ref);
        for (size_t f = 0; f < t.format->FieldCount(); ++f) {
            if (!t.format->IsBlob(f)) continue;
            auto blob = t.format->GetBlobRef(stored.data(), f);
            if (!blob) continue;
            const FieldDef& field = t.Schema().fields[f];
            try {
                if (blob->blobNo < 0) {
                    Reach(t.blobs->OwnChain(blob->page));
                } else if (sharedBlobs[blob->page].erase(blob->blobNo) == 0) {
                    Fault(t.entry.name, Format("record %u/%u: field '%s' names blob %d of page %u, which is not there "
                                               "or is named twice",
                                               ref.page, ref.slot, field.name.c_str(), blob->blobNo, blob->page));
                    continue;
                }
                t.blobs->Read(field, *blob);
            } catch (const std::exception& e) {
                Fault(t.entry.name,
                      Format("record %u/%u: field '%s': %s", ref.page, ref.slot, field.name.c_str(), e.what()));
            }
        }
    }

    // Each record exactly once in each index, under the key its values give.
    void CheckIndex(TableCore& t, int index, const std::vector<RecordRef>& records) {
        const IndexDef& def = t.Schema().indexes[static_cast<size_t>(index)];
        const IndexKey& key = *t.keys[static_cast<size_t>(index)];
        ReachTree(t.entry.name, static_cast<uint32_t>(def.rootPage), key.Length());
        std::vector<RecordRef> found;
        BTree::Cursor cursor(*t.trees[static_cast<size_t>(index)]);
        for (bool ok = cursor.First(); ok; ok = cursor.Next()) {
            RecordRef ref = DecodeRecordRef(cursor.Value());
            found.push_back(ref);
            if (!t.records->Exists(ref)) {
                Fault(t.entry.name, Format("index '%s' lists record %u/%u, which does not exist", def.name.c_str(),
                                           ref.page, ref.slot));
                continue;
            }
            std::vector<uint8_t> expected = t.KeyOf(index, t.ReadStored(ref).data());
            if (!std::equal(expected.begin(), expected.end(), cursor.Key()))
                Fault(t.entry.name,
                      Format("index '%s' holds a stale key for record %u/%u", def.name.c_str(), ref.page, ref.slot));
        }
        std::sort(found.begin(), found.end());
        if (std::adjacent_find(found.begin(), found.end()) != found.end())
            Fault(t.entry.name, Format("index '%s' lists a record more than once", def.name.c_str()));
        std::vector<RecordRef> missing;
        std::set_difference(records.begin(), records.end(), found.begin(), found.end(), std::back_inserter(missing));
        for (const auto& ref : missing)
            Fault(t.entry.name, Format("index '%s' misses record %u/%u", def.name.c_str(), ref.page, ref.slot));
    }

    // Pages in use that no structure reaches have leaked; pages reached but free are about to be
    // handed out twice.
    void CheckPageUse() {
        PageManager& pages = *m_store.pages;
        for (uint32_t p = 0; p < pages.PageCount(); ++p) {
            if (PageManager::IsMapPage(p, pages.PageSize(), pages.ExtentPageCount())) continue;
            bool used = pages.IsPageInUse(p);
            bool reached = m_reached.contains(p);
            if (used && !reached) m_faults.push_back(Format("Page %u is in use but belongs to nothing", p));
            if (!used && reached) m_faults.push_back(Format("Page %u belongs to a structure but is marked free", p));
        }
    }

    StoreCore& m_store;
    std::vector<std::string>& m_faults;
    std::set<uint32_t> m_reached;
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
