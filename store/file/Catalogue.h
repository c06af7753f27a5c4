// The catalogue of a store: the system directory at page 2 and the two internal files it points at,
// the connection-slot file (one lock byte per possible connection) and the table list. It sits between
// the page manager, which knows pages and commits only, and the store, which reads its tables from it.
//
// A Catalogue is a value: Create lays the three files out in a fresh store (the caller commits), Load
// reads the directory of an open one. The directory never changes after creation, so a loaded
// catalogue stays right for the life of the open store.
//
// Throws EABSException: 20237 "Invalid database format" for a store without a directory, or one that
// lacks an entry; the errors of TransactedFile and DirectAccessFile (InternalFile.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "store/file/PageStore.h"
#include "store/file/TableList.h"

namespace quorvane {

class PageManager;

constexpr uint32_t kSystemDirectoryPageNo = 2;  // first page of the system directory

// Kinds of system directory entries.
enum class DirectoryEntryKind : uint8_t { kTableList = 1, kConnectionSlots = 2 };

class Catalogue {
public:
    // Makes the system directory (which must land on page 2: the store's first allocation), the
    // connection-slot file for `maxConnections` and an empty table list, inside the caller's
    // transaction.
    static Catalogue Create(PageStore& pages, uint32_t maxConnections);
    // Reads the directory and the connection-slot file's length.
    static Catalogue Load(PageManager& pages);

    uint32_t TableListPage() const { return m_tableListPage; }
    uint32_t ConnectionSlotsPage() const { return m_connectionSlotsPage; }
    uint32_t MaxConnections() const { return m_maxConnections; }
    uint32_t Entry(DirectoryEntryKind kind) const;
    TableList LoadTableList(PageStore& pages) const { return TableList::Load(pages, m_tableListPage); }

    // Follows the chains of the directory, the connection-slot file, the table list and each table's
    // metadata, counters and lock file: one line per page not marked in use, per chain that cannot be
    // read, and per page that belongs to more than one of these files.
    void Check(PageManager& pages, std::vector<std::string>& faults) const;
    // The pages of the directory, the connection-slot file and the table list (for the owner check of
    // PageManager::CheckPagesInUse); a chain that cannot be read adds a line to `faults` instead.
    std::vector<uint32_t> OwnPages(PageStore& pages, std::vector<std::string>& faults) const;

private:
    uint32_t m_tableListPage = 0;
    uint32_t m_connectionSlotsPage = 0;
    uint32_t m_maxConnections = 0;
};

}  // namespace quorvane
