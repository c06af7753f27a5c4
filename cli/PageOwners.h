// What each page of a store belongs to, for hadr-cli pages: the first pages of the catalogue's and the
// tables' internal files, the tables by number (with their definitions, when their metadata reads),
// and every page of every B-tree, found by walking each tree from its root. A damaged structure is
// followed as far as it can be read; what cannot be read stays unnamed. Reads pages through the
// store's page manager; the caller holds the store's mutex.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "store/file/RecordFormat.h"
#include "store/file/Store.h"
#include "store/file/TableMetadata.h"

namespace hadr::cli {

struct TableInfo {
    std::string engineName;  // Windows-1252
    std::string name;        // UTF-8
    std::optional<quorvane::TableMetadata> metadata;
    std::optional<quorvane::RecordFormat> format;
};

struct FileInfo {
    std::string what;  // "table list", "metadata file of table Ledgra"
    int32_t table = -1;
};

struct TreeInfo {
    std::string what;  // "index ByName of table Ledgra", "record-page index of table Ledgra"
    uint16_t valueLength = 0;
    bool pageKeys = false;  // keyed by page numbers
};

class PageOwners {
public:
    explicit PageOwners(quorvane::Store& store);

    const TableInfo* Table(int32_t number) const;
    // The table's name, its number when unknown, "-" for none.
    std::string TableText(int32_t number) const;
    // The internal file that starts at the page; null for any other page.
    const FileInfo* FileAt(uint32_t firstPage) const;
    const TreeInfo* TreeOf(uint32_t page) const;

private:
    void AddTree(uint32_t root, const TreeInfo& info);

    quorvane::PageManager& m_pages;
    std::map<int32_t, TableInfo> m_tables;
    std::map<uint32_t, FileInfo> m_files;
    std::map<uint32_t, TreeInfo> m_trees;
};

}  // namespace hadr::cli
