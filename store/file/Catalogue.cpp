/*
 * Creates and loads the system directory, an internal file at a fixed page that holds the first
 * pages of the table list and of the connection-slot file. Create must make the directory first so
 * that it lands on kSystemDirectoryPageNo. Load reads those two page numbers back and takes the
 * connection limit from the slot file's length. Check follows every internal file chain, including
 * each table's, and counts per page how many chains use it, to report shared pages and pages not
 * marked in use.
 */
#include "store/file/Catalogue.h"

#include "store/common/Bytes.h"
#include "store/common/Errors.h"
#include "store/common/Format.h"
#include "store/file/InternalFile.h"
#include "store/file/PageManager.h"

namespace quorvane {

namespace {
// Each directory entry is one kind byte followed by a 4-byte little-endian first page.
constexpr size_t kDirectoryEntryLength = 5;

[[noreturn]] void ThrowInvalidFormat() {
    throw EABSException(native::kInvalidDatabaseFormat, "Invalid database format");
}

// Produces two entries: table list at offset 0 and connection slots at offset 5.
std::vector<uint8_t> EncodeDirectory(uint32_t tableListPage, uint32_t slotsPage) {
    std::vector<uint8_t> bytes(2 * kDirectoryEntryLength);
    bytes[0] = uint8_t(DirectoryEntryKind::kTableList);
    StoreLE<uint32_t>(bytes.data() + 1, tableListPage);
    bytes[5] = uint8_t(DirectoryEntryKind::kConnectionSlots);
    StoreLE<uint32_t>(bytes.data() + 6, slotsPage);
    return bytes;
}

// Follows one internal file and counts its pages in `owners`.
void CheckChain(PageManager& pm, const std::string& what, uint32_t first, PageType type, std::vector<uint8_t>& owners,
                std::vector<std::string>& faults) {
    try {
        for (uint32_t p : TransactedFile::Chain(pm, first, type)) {
            // Counts stop at 255 so the byte cannot wrap, and page numbers beyond the vector are
            // not counted.
            if (p < owners.size() && owners[p] < 255) ++owners[p];
            if (!pm.IsPageInUse(p)) faults.push_back(Format("%s: page %u is not marked in use", what.c_str(), p));
        }
    } catch (const EABSException& e) {
        faults.push_back(Format("%s at page %u: %s", what.c_str(), first, e.Text().c_str()));
    }
}
}  // namespace

// The directory is created empty first so it takes the fixed page. It is written only after the
// slot file and table list exist and their first pages are known.
Catalogue Catalogue::Create(PageStore& pages, uint32_t maxConnections) {
    uint32_t directory = TransactedFile::Create(pages, PageType::kFileSystemDirectory, {});
    if (directory != kSystemDirectoryPageNo) {
        throw EABSException(native::kSystemDirectoryPage,
                            Format("Error Creating SystemDirectory. SystemDirectoryPageNo=%d. Real PageNo=%d.",
                                   int(kSystemDirectoryPageNo), int(directory)));
    }
    Catalogue catalogue;
    catalogue.m_connectionSlotsPage = DirectAccessFile::Create(pages, PageType::kActiveSessionList, maxConnections);
    catalogue.m_tableListPage = TableList::Create(pages);
    catalogue.m_maxConnections = maxConnections;
    TransactedFile::Write(pages, directory, PageType::kFileSystemDirectory,
                          EncodeDirectory(catalogue.m_tableListPage, catalogue.m_connectionSlotsPage));
    return catalogue;
}

// Unknown entry kinds are skipped and a later duplicate overrides an earlier one, but both known
// kinds must appear.
Catalogue Catalogue::Load(PageManager& pages) {
    if (pages.PageCount() <= kSystemDirectoryPageNo) ThrowInvalidFormat();
    std::vector<uint8_t> directory =
        TransactedFile::Read(pages, kSystemDirectoryPageNo, PageType::kFileSystemDirectory);
    if (directory.size() % kDirectoryEntryLength != 0) ThrowInvalidFormat();
    Catalogue catalogue;
    bool haveList = false, haveSlots = false;
    for (size_t at = 0; at < directory.size(); at += kDirectoryEntryLength) {
        uint32_t first = LoadLE<uint32_t>(directory.data() + at + 1);
        if (directory[at] == uint8_t(DirectoryEntryKind::kTableList)) {
            catalogue.m_tableListPage = first;
            haveList = true;
        } else if (directory[at] == uint8_t(DirectoryEntryKind::kConnectionSlots)) {
            catalogue.m_connectionSlotsPage = first;
            haveSlots = true;
        }
    }
    if (!haveList || !haveSlots) ThrowInvalidFormat();
    catalogue.m_maxConnections =
        DirectAccessFile::Length(pages, catalogue.m_connectionSlotsPage, PageType::kActiveSessionList);
    return catalogue;
}

// Any kind other than the table list yields the connection-slot page.
uint32_t Catalogue::Entry(DirectoryEntryKind kind) const {
    return kind == DirectoryEntryKind::kTableList ? m_tableListPage : m_connectionSlotsPage;
}

void Catalogue::Check(PageManager& pages, std::vector<std::string>& faults) const {
    std::vector<uint8_t> owners(pages.PageCount(), 0);
    CheckChain(pages, "System directory", kSystemDirectoryPageNo, PageType::kFileSystemDirectory, owners, faults);
    CheckChain(pages, "Connection-slot file", m_connectionSlotsPage, PageType::kActiveSessionList, owners, faults);
    CheckChain(pages, "Table list", m_tableListPage, PageType::kTableList, owners, faults);
    // Failing to load the table list yields one fault, while the catalogue-level chains above are
    // still counted.
    try {
        const TableList tables = LoadTableList(pages);
        for (const TableListEntry& t : tables.Entries()) {
            const std::string what = "Table '" + t.name + "'";
            CheckChain(pages, what + " metadata", t.metadataPage, PageType::kTableMetaData, owners, faults);
            CheckChain(pages, what + " counters", t.countersPage, PageType::kTableMostUpdated, owners, faults);
            // A lock-file page of 0 means the table has no lock file, so no chain is followed.
            if (t.lockFilePage != 0) {
                CheckChain(pages, what + " lock file", t.lockFilePage, PageType::kTableLocks, owners, faults);
            }
        }
    } catch (const EABSException& e) {
        faults.push_back(Format("Table list: %s", e.Text().c_str()));
    }
    // A page counted in two or more chains is reported once, with its count.
    for (uint32_t p = 0; p < owners.size(); ++p) {
        if (owners[p] > 1) faults.push_back(Format("Page %u: belongs to %d internal files", p, owners[p]));
    }
}

// Lists only the three catalogue-level files, not the tables' files. A file whose chain fails
// contributes no pages and becomes a fault.
std::vector<uint32_t> Catalogue::OwnPages(PageStore& pages, std::vector<std::string>& faults) const {
    std::vector<uint32_t> own;
    const std::pair<uint32_t, PageType> files[] = {
        {kSystemDirectoryPageNo, PageType::kFileSystemDirectory},
        {m_connectionSlotsPage, PageType::kActiveSessionList},
        {m_tableListPage, PageType::kTableList},
    };
    for (auto [first, type] : files) {
        try {
            for (uint32_t p : TransactedFile::Chain(pages, first, type)) own.push_back(p);
        } catch (const EABSException& e) {
            faults.push_back(Format("Internal file at page %u: %s", first, e.Text().c_str()));
        }
    }
    return own;
}

}  // namespace quorvane
