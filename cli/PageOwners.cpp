/*
 * Builds three lookups once per report: table number to TableInfo, the first page of an internal
 * file to FileInfo, and any B-tree page to TreeInfo. The constructor fills them from the
 * catalogue, the table list and each table's metadata, then walks each table's trees with AddTree.
 * After that, the const lookups only search the maps and return null for a page or table that is
 * not there.
 */
#include "cli/PageOwners.h"

#include <utility>
#include <vector>

#include "store/file/BTreePage.h"
#include "store/file/Catalogue.h"
#include "store/file/IndexKey.h"
#include "store/file/PageManager.h"
#include "store/file/TableList.h"
#include "store/platform/Windows1252.h"

namespace hadr::cli {

using namespace quorvane;

namespace {
// The value of a page-number tree's entry (records on the page, free bytes of a blob page).
constexpr uint16_t kPageTreeValueLength = 2;
// Where the walk of a tree gives up: deeper than any tree a store holds.
constexpr size_t kMaxTreeDepth = 64;
}  // namespace

PageOwners::PageOwners(Store& store) : m_pages(store.Pages()) {
    const Catalogue& catalogue = store.GetCatalogue();
    // Catalogue files carry table -1, meaning no owning table.
    m_files[kSystemDirectoryPageNo] = {"system directory", -1};
    m_files[catalogue.ConnectionSlotsPage()] = {"connection-slot file", -1};
    m_files[catalogue.TableListPage()] = {"table list", -1};
    std::vector<TableListEntry> entries;
    try {
        entries = catalogue.LoadTableList(m_pages).Entries();
    } catch (const std::exception&) {
        // A damaged table list leaves the tables' pages unnamed.
    }
    for (const TableListEntry& entry : entries) {
        TableInfo& table = m_tables[entry.tableNumber];
        table.engineName = entry.name;
        table.name = Windows1252ToUtf8(entry.name);
        // The three files are named before the metadata is read, so a table whose metadata fails
        // still has its name and its files named.
        m_files[entry.metadataPage] = {"metadata file of table " + table.name, entry.tableNumber};
        m_files[entry.countersPage] = {"counters file of table " + table.name, entry.tableNumber};
        m_files[entry.lockFilePage] = {"lock file of table " + table.name, entry.tableNumber};
        try {
            table.metadata = TableMetadata::Read(m_pages, entry.metadataPage);
            table.format.emplace(table.metadata->schema.fields);
        } catch (const std::exception&) {
            // A table whose metadata or format fails to load has none of its trees walked.
            continue;
        }
        // Trees are added in order: record-page index, blob-page index, then each index. Because
        // the walk keeps the first claim, a page reachable from two roots keeps the name of the
        // tree added first.
        AddTree(table.metadata->recordPageIndexRoot,
                {"record-page index of table " + table.name, kPageTreeValueLength, true});
        AddTree(table.metadata->blobPageIndexRoot,
                {"blob-page index of table " + table.name, kPageTreeValueLength, true});
        for (const IndexDef& index : table.metadata->schema.indexes) {
            AddTree(static_cast<uint32_t>(index.rootPage),
                    {"index " + Windows1252ToUtf8(index.name) + " of table " + table.name, kRecordRefSize, false});
        }
    }
}

const TableInfo* PageOwners::Table(int32_t number) const {
    const auto it = m_tables.find(number);
    return it == m_tables.end() ? nullptr : &it->second;
}

std::string PageOwners::TableText(int32_t number) const {
    // A negative table number means the page has no owning table.
    if (number < 0) return "-";
    const TableInfo* table = Table(number);
    return table ? table->name : std::to_string(number);
}

const FileInfo* PageOwners::FileAt(uint32_t firstPage) const {
    const auto it = m_files.find(firstPage);
    return it == m_files.end() ? nullptr : &it->second;
}

const TreeInfo* PageOwners::TreeOf(uint32_t page) const {
    const auto it = m_trees.find(page);
    return it == m_trees.end() ? nullptr : &it->second;
}

// Every page under the root; a damaged tree is followed as far as it can be read.
void PageOwners::AddTree(uint32_t root, const TreeInfo& info) {
    // A depth-first walk with an explicit stack of (page, depth) pairs.
    std::vector<std::pair<uint32_t, size_t>> pending{{root, 0}};
    while (!pending.empty()) {
        const auto [pageNo, depth] = pending.back();
        pending.pop_back();
        // Skips pages beyond the file, deeper than the limit, or already claimed. The emplace both
        // records the page and keeps cycles or shared pages from being walked twice. Because a
        // page is recorded before it is read, a page that fails to read or is not an index page
        // still carries the tree's name.
        if (pageNo >= m_pages.PageCount() || depth > kMaxTreeDepth || !m_trees.emplace(pageNo, info).second) continue;
        try {
            PageRef page = m_pages.ReadPage(pageNo);
            if (page->Type() != PageType::kTableIndex) continue;
            BTreePage view(*page);
            const uint32_t width = view.KeyLength() + 4u;
            // Leaves have no children, and a node whose entries would run past the page is not
            // followed.
            if (view.IsLeaf() || BTreePage::kHeaderSize + uint64_t(view.Count()) * width > page->DataSize()) continue;
            for (uint32_t i = 0; i < view.Count(); ++i)
                pending.emplace_back(view.Child(i, view.KeyLength()), depth + 1);
        } catch (const std::exception&) {
        }
    }
}

}  // namespace hadr::cli
