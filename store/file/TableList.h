// The list of the tables of a store: a transacted internal file of type 6 (uncompressed) holding one
// 272-byte entry per table: the name (length byte and up to 255 characters), the table number, and
// the first pages of the table's metadata file (type 8), counters file (type 9) and lock file (type 7).
//
// A TableList is a value: Load reads it, the member functions change it in memory, Save writes it
// back over the same first page. Names compare without regard to case (Windows-1252 letters).
// Throws EABSException: 20173 "Cannot create table. Table '%s' already exists" (Add), 20175
// "Table '%s' not exists." (Remove, Rename), the errors of TransactedFile, and 20237 "Invalid
// database format" for a list whose length is not a whole number of entries.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/file/PageStore.h"

namespace quorvane {

struct TableListEntry {
    std::string name;  // up to 255 bytes
    int32_t tableNumber = -1;
    uint32_t metadataPage = 0;
    uint32_t countersPage = 0;
    uint32_t lockFilePage = 0;

    friend bool operator==(const TableListEntry&, const TableListEntry&) = default;
};

class TableList {
public:
    static constexpr size_t kEntryLength = 272;
    static constexpr size_t kMaxNameLength = 255;

    // A new empty list in a page of its own; returns its first page.
    static uint32_t Create(PageStore& pages);
    static TableList Load(PageStore& pages, uint32_t firstPage);
    void Save(PageStore& pages, uint32_t firstPage) const;

    static std::vector<uint8_t> Encode(const std::vector<TableListEntry>& entries);
    static std::vector<TableListEntry> Decode(const std::vector<uint8_t>& bytes);

    const std::vector<TableListEntry>& Entries() const { return m_entries; }
    // nullptr when no table has that name.
    const TableListEntry* Find(std::string_view name) const;
    std::vector<std::string> Names() const;
    // A name longer than 255 characters is refused ("Invalid table name").
    void Add(const TableListEntry& entry);
    void Remove(std::string_view name);
    void Rename(std::string_view name, const std::string& newName);

    static bool SameName(std::string_view a, std::string_view b);

private:
    TableListEntry* FindMutable(std::string_view name);
    std::vector<TableListEntry> m_entries;
};

}  // namespace quorvane
