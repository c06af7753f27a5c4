// Shared pieces of the maintenance tests: database components over an in-memory file system that can be
// told to fail creating the new file or renaming it, a "Ledger" table with every kind of field setting
// and index the rebuild must carry over, and helpers that read, compare and damage store files.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "store/file/Page.h"
#include "store/file/Store.h"
#include "store/file/TableList.h"
#include "tests/support/store/ComponentsFixture.h"

namespace quorvane::test {

// A file system that passes everything to another one, except what a test asks to fail.
class FaultyFileSystem : public FileSystem {
public:
    explicit FaultyFileSystem(std::unique_ptr<FileSystem> inner) : m_inner(std::move(inner)) {}

    bool failRename = false;
    std::string failCreateSuffix;  // Create fails for a path that ends so (empty: never)
    int renames = 0;

    std::unique_ptr<File> Open(const std::string& path, OpenMode mode) override { return m_inner->Open(path, mode); }
    std::unique_ptr<File> Create(const std::string& path) override;
    bool Exists(const std::string& path) override { return m_inner->Exists(path); }
    bool IsReadOnlyFile(const std::string& path) override { return m_inner->IsReadOnlyFile(path); }
    void Remove(const std::string& path) override { m_inner->Remove(path); }
    void Rename(const std::string& from, const std::string& to) override;
    std::string CanonicalPath(const std::string& path) override { return m_inner->CanonicalPath(path); }

private:
    std::unique_ptr<FileSystem> m_inner;
};

// Fields: Id AUTOINC, Name STRING(30) (default "none"), Born DATE, Amount FLOAT, Active LOGICAL,
// Note MEMO compressed with ZLIB, Photo BLOB. Indexes: ById (Id, unique), ByName (Name
// case-insensitive, cut at 10 characters; Born descending).
TableSchema LedgerSchema();
// Record i of a generated ledger (Id left to the store): some nulls, short and long memos, blobs on
// shared pages and on pages of their own.
Record LedgerRecord(int i);

class MaintenanceFixture : public ComponentsFixture {
protected:
    MaintenanceFixture();

    FaultyFileSystem& Faults() { return *m_faults; }

    // A new store file and a closed component over it.
    TABSDatabase& NewStore(const std::string& alias, const std::string& path, const std::string& password = {},
                           uint8_t cipherCode = 0, uint16_t pageSize = 4096);
    // Opens the store file directly (no component); the caller lets go before any maintenance.
    std::shared_ptr<Store> OpenStore(const std::string& path, const std::string& password = {});
    // Creates the table and inserts the records in one transaction.
    void AddTable(const std::string& path, const std::string& password, const std::string& name,
                  const TableSchema& schema, std::vector<Record> records);
    // Every record of a table with its blobs, ordered by the first field, then physically.
    std::vector<Record> ReadAll(const std::string& path, const std::string& password, const std::string& table);
    // The references of a table's records in physical order.
    std::vector<RecordRef> RefsOf(const std::string& path, const std::string& password, const std::string& table);
    TableListEntry EntryOf(const std::string& path, const std::string& password, const std::string& table);
    // Pages whose (plain) header carries the type.
    std::vector<uint32_t> PagesOfType(const std::string& path, const std::string& password, PageType type);
    void ExpectSound(const std::string& path, const std::string& password = {});

    std::string FileBytes(const std::string& path);
    void WriteBytes(const std::string& path, uint64_t offset, const std::vector<uint8_t>& bytes);
    // Overwrites a whole page (header and data) with one byte value.
    void OverwritePage(const std::string& path, uint32_t pageNo, uint8_t fill, uint32_t pageSize = 4096);
    // Overwrites the data area of a page, keeping its header.
    void OverwritePageData(const std::string& path, uint32_t pageNo, uint8_t fill, uint32_t pageSize = 4096);
    // Marks the store as not closed correctly (state byte 1).
    void MarkNotClosedCorrectly(const std::string& path);

private:
    FaultyFileSystem* m_faults;
};

// Readable records in failure messages.
std::string Describe(const Record& record);

}  // namespace quorvane::test
