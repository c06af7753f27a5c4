/*
 * Locates the connection-slot file or a table's lock file through the catalogue, records its page
 * chain and length, and maps byte indexes of that file to absolute file offsets. ConnectionSlots
 * and ForTable hold the store's recursive mutex while reading the catalogue and pages, then share
 * Load. Record locks hash a record's address onto the bytes that follow the table byte.
 */
#include "store/components/LockFileBytes.h"

#include <mutex>

#include "store/file/Catalogue.h"
#include "store/file/InternalFile.h"
#include "store/file/PageManager.h"
#include "store/file/Store.h"
#include "store/file/TableList.h"

namespace quorvane {

std::optional<LockFileBytes> LockFileBytes::Load(Store& store, uint32_t firstPage, int pageType) {
    // Page 0 stands for no file, so the store or table has no lock targets.
    if (firstPage == 0) return std::nullopt;
    PageManager& pages = store.Pages();
    auto type = static_cast<PageType>(pageType);
    LockFileBytes bytes;
    bytes.m_start = pages.StartOffset();
    bytes.m_pageSize = pages.PageSize();
    bytes.m_firstPage = firstPage;
    bytes.m_chain = TransactedFile::Chain(pages, firstPage, type);
    bytes.m_length = DirectAccessFile::Length(pages, firstPage, type);
    return bytes;
}

std::optional<LockFileBytes> LockFileBytes::ConnectionSlots(Store& store) {
    std::lock_guard<std::recursive_mutex> guard(store.Mutex());
    uint32_t first = store.GetCatalogue().ConnectionSlotsPage();
    return Load(store, first, static_cast<int>(PageType::kActiveSessionList));
}

std::optional<LockFileBytes> LockFileBytes::ForTable(Store& store, const std::string& tableName) {
    std::lock_guard<std::recursive_mutex> guard(store.Mutex());
    PageManager& pages = store.Pages();
    TableList list = store.GetCatalogue().LoadTableList(pages);
    const TableListEntry* entry = list.Find(tableName);
    if (entry == nullptr) return std::nullopt;
    return Load(store, entry->lockFilePage, static_cast<int>(PageType::kTableLocks));
}

uint64_t LockFileBytes::Offset(uint32_t i) const {
    return m_start + DirectAccessFile::OffsetOfByte(m_firstPage, m_pageSize, m_chain, i);
}

std::optional<uint64_t> LockFileBytes::RecordLockOffset(const RecordRef& ref) const {
    // A file of length 1 holds only the table byte. With length 101, key % 100 + 1 picks one of
    // bytes 1..100.
    if (m_length < 2) return std::nullopt;
    // Records share bytes only when their addresses collide modulo the room; a collision can make an
    // edit wait for an unrelated record of another process, never lets two edits of one record through.
    uint64_t key = (uint64_t(ref.page) << 16) | ref.slot;
    key ^= key >> 29;
    key *= 0x9E3779B97F4A7C15ull;
    key ^= key >> 32;
    return Offset(1 + static_cast<uint32_t>(key % (m_length - 1)));
}

}  // namespace quorvane
