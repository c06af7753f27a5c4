/*
 * Keeps a store's table directory as a vector of fixed-size entries. Load decodes the internal
 * file into that vector, Add, Remove and Rename change it in memory, and Save encodes it and
 * writes it back. Each entry holds a name length byte at offset 0, the name from offset 1, and
 * four 4-byte little-endian fields from offset 256. Every lookup goes through SameName, so names
 * that differ only in letter case count as one table.
 */
#include "store/file/TableList.h"

#include <algorithm>

#include "store/common/Errors.h"
#include "store/common/Format.h"
#include "store/file/InternalFile.h"

namespace quorvane {

namespace {
// Offsets inside one kEntryLength entry: 1 length byte plus up to 255 name bytes end at 256, where
// the number field starts.
constexpr size_t kNumberAt = 256, kMetadataAt = 260, kCountersAt = 264, kLockFileAt = 268;

// Upper case to lower case in Windows-1252: ASCII, the Latin-1 letters, and the four letters
// of the 0x80 row (S and Z with caron, OE, Y with diaeresis).
uint8_t FoldCase(uint8_t c) {
    // ASCII capitals and the 0xC0–0xDE block move up by 0x20, e.g. 'A' becomes 'a' and 0xC0
    // becomes 0xE0; 0xD7 is left as it is.
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return uint8_t(c + 0x20);
    switch (c) {
        case 0x8A:
            return 0x9A;
        case 0x8C:
            return 0x9C;
        case 0x8E:
            return 0x9E;
        case 0x9F:
            return 0xFF;
        default:
            return c;
    }
}

[[noreturn]] void ThrowNotExists(std::string_view name) {
    throw EABSException(native::kTableNotExists, Format("Table '%s' not exists.", std::string(name).c_str()));
}

void CheckName(const std::string& name) {
    if (name.empty() || name.size() > TableList::kMaxNameLength) {
        throw EABSException(native::kInvalidTableName, Format("Invalid table name '%s'", name.c_str()));
    }
}
}  // namespace

bool TableList::SameName(std::string_view a, std::string_view b) {
    // Folding maps one byte to one byte, so names of different lengths can never match and are
    // rejected before any byte is compared.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return FoldCase(uint8_t(x)) == FoldCase(uint8_t(y));
           });
}

uint32_t TableList::Create(PageStore& pages) {
    return TransactedFile::Create(pages, PageType::kTableList, {});
}

TableList TableList::Load(PageStore& pages, uint32_t firstPage) {
    TableList list;
    list.m_entries = Decode(TransactedFile::Read(pages, firstPage, PageType::kTableList));
    return list;
}

void TableList::Save(PageStore& pages, uint32_t firstPage) const {
    TransactedFile::Write(pages, firstPage, PageType::kTableList, Encode(m_entries));
}

std::vector<uint8_t> TableList::Encode(const std::vector<TableListEntry>& entries) {
    // Zero-filled, so the unused name bytes of each entry are written as zeros.
    std::vector<uint8_t> bytes(entries.size() * kEntryLength, 0);
    uint8_t* at = bytes.data();
    for (const TableListEntry& e : entries) {
        // Cut to kMaxNameLength so the length fits its single byte; a longer name is saved
        // truncated.
        size_t length = std::min(e.name.size(), kMaxNameLength);
        at[0] = uint8_t(length);
        std::copy_n(e.name.begin(), length, at + 1);
        StoreLE<int32_t>(at + kNumberAt, e.tableNumber);
        StoreLE<uint32_t>(at + kMetadataAt, e.metadataPage);
        StoreLE<uint32_t>(at + kCountersAt, e.countersPage);
        StoreLE<uint32_t>(at + kLockFileAt, e.lockFilePage);
        at += kEntryLength;
    }
    return bytes;
}

std::vector<TableListEntry> TableList::Decode(const std::vector<uint8_t>& bytes) {
    // Only whole entries are accepted, e.g. 544 bytes decode to 2 entries while 545 bytes throw.
    if (bytes.size() % kEntryLength != 0)
        throw EABSException(native::kInvalidDatabaseFormat, "Invalid database format");
    std::vector<TableListEntry> entries(bytes.size() / kEntryLength);
    const uint8_t* at = bytes.data();
    for (TableListEntry& e : entries) {
        // The length byte is at most 255, so the name read stops before the fields at offset 256.
        e.name.assign(reinterpret_cast<const char*>(at + 1), at[0]);
        e.tableNumber = LoadLE<int32_t>(at + kNumberAt);
        e.metadataPage = LoadLE<uint32_t>(at + kMetadataAt);
        e.countersPage = LoadLE<uint32_t>(at + kCountersAt);
        e.lockFilePage = LoadLE<uint32_t>(at + kLockFileAt);
        at += kEntryLength;
    }
    return entries;
}

TableListEntry* TableList::FindMutable(std::string_view name) {
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [&](const TableListEntry& e) { return SameName(e.name, name); });
    return it == m_entries.end() ? nullptr : &*it;
}

const TableListEntry* TableList::Find(std::string_view name) const {
    // Reuses the case-insensitive search of FindMutable; the cast only lets that code be shared,
    // and Find changes nothing through the pointer it gets.
    return const_cast<TableList*>(this)->FindMutable(name);
}

std::vector<std::string> TableList::Names() const {
    std::vector<std::string> names;
    for (const TableListEntry& e : m_entries) names.push_back(e.name);
    return names;
}

void TableList::Add(const TableListEntry& entry) {
    CheckName(entry.name);
    // The duplicate test ignores case, so "ORDERS" is refused when "Orders" already exists.
    if (Find(entry.name)) {
        throw EABSException(native::kTableAlreadyExists,
                            Format("Cannot create table. Table '%s' already exists", entry.name.c_str()));
    }
    m_entries.push_back(entry);
}

void TableList::Remove(std::string_view name) {
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [&](const TableListEntry& e) { return SameName(e.name, name); });
    if (it == m_entries.end()) ThrowNotExists(name);
    m_entries.erase(it);
}

void TableList::Rename(std::string_view name, const std::string& newName) {
    CheckName(newName);
    TableListEntry* entry = FindMutable(name);
    if (!entry) ThrowNotExists(name);
    const TableListEntry* other = Find(newName);
    // A rename to the same name, or to another casing of it, finds the same entry and is allowed.
    if (other && other != entry) {
        throw EABSException(native::kTableAlreadyExists,
                            Format("Cannot create table. Table '%s' already exists", newName.c_str()));
    }
    entry->name = newName;
}

}  // namespace quorvane
