/*
 * Reads one table of the source store, record by record. The constructor loads the table's
 * metadata and builds the record format and slot layout from it. It also fixes the list of record
 * pages and the record count. Normally these come from the table's record-page index; in a repair,
 * from the scanned pages that still hold used slots. Next walks those pages slot by slot under the
 * store mutex, and ReadRecord decodes each slot and reads its blobs, collecting field failures
 * instead of raising them.
 */
#include "store/maintenance/TableRecordSource.h"

#include <exception>
#include <mutex>

#include "store/common/Errors.h"
#include "store/common/Format.h"
#include "store/file/PageManager.h"
#include "store/file/Store.h"
#include "store/maintenance/RecordPageScan.h"

namespace quorvane {

namespace {

TableMetadata ReadMetadata(Store& store, const TableListEntry& entry) {
    std::lock_guard<std::recursive_mutex> lock(store.Mutex());
    return TableMetadata::Read(store.Pages(), entry.metadataPage);
}

[[noreturn]] void ThrowRecordNotFound() {
    throw EABSException(native::kRecordNotFound, "Record not found");
}

}  // namespace

TableRecordSource::TableRecordSource(Store& store, const TableListEntry& entry, const RecordPageScan* scan)
    : m_store(store),
      m_entry(entry),
      m_metadata(ReadMetadata(store, entry)),
      m_format(m_metadata.schema.fields),
      m_layout(store.Pages().DataSize(), m_format.Width()),
      m_blobs(store.Pages(), m_metadata.blobPageIndexRoot),
      m_repair(scan != nullptr) {
    std::lock_guard<std::recursive_mutex> lock(m_store.Mutex());
    PageManager& pages = m_store.Pages();
    if (!m_repair) {
        RecordPages records(pages, m_metadata.recordPageIndexRoot, m_format.Width(), m_entry.tableNumber);
        for (const auto& [pageNo, count] : records.IndexEntries()) {
            m_pages.push_back(pageNo);
            m_recordCount += count;
        }
        return;
    }
    // A capacity of zero leaves no slot on a page, so a repair could find no records and refuses
    // the table instead.
    if (m_layout.Capacity() == 0) {
        throw EABSException(
            native::kCannotRepairLargeRecords,
            Format("Cannot repair table pages index for larg records table. Table name: \"%s\"", m_entry.name.c_str()));
    }
    for (uint32_t pageNo : scan->PagesOf(m_entry.tableNumber)) {
        PageRef page = LoadRecordPage(pageNo);
        uint32_t used = 0;
        if (page) {
            for (int slot = m_layout.NextUsed(page->Data(), -1); slot >= 0;
                 slot = m_layout.NextUsed(page->Data(), slot))
                ++used;
        }
        // Unreadable pages and pages without used slots are dropped here and add nothing to the
        // count.
        if (used == 0) continue;
        m_pages.push_back(pageNo);
        m_recordCount += used;
    }
}

PageRef TableRecordSource::LoadRecordPage(uint32_t pageNo) {
    try {
        PageRef page = m_store.Pages().ReadPage(pageNo);
        // A page whose header names another type or table counts as a failed read: in a repair it
        // yields null and is skipped, otherwise the error propagates.
        if (page->Type() != PageType::kTableRecord || page->TableNumber() != m_entry.tableNumber) ThrowRecordNotFound();
        return page;
    } catch (const std::exception&) {
        if (m_repair) return nullptr;
        throw;
    }
}

std::optional<Record> TableRecordSource::Next(std::vector<FieldFailure>& failures) {
    std::lock_guard<std::recursive_mutex> lock(m_store.Mutex());
    while (m_pageIndex < m_pages.size()) {
        PageRef page = LoadRecordPage(m_pages[m_pageIndex]);
        // m_slot holds the last slot returned, or -1 at the start of a page, so NextUsed resumes
        // after it.
        int slot = page ? m_layout.NextUsed(page->Data(), m_slot) : -1;
        if (slot < 0) {
            ++m_pageIndex;
            m_slot = -1;
            continue;
        }
        m_slot = slot;
        // A copy: reading blobs may push the page out of the cache.
        const uint8_t* at = m_layout.Slot(page->Data(), static_cast<uint32_t>(slot));
        std::vector<uint8_t> stored(at, at + m_layout.Width());
        return ReadRecord(stored.data(), failures);
    }
    return std::nullopt;
}

Record TableRecordSource::ReadRecord(const uint8_t* stored, std::vector<FieldFailure>& failures) {
    Record record = m_format.Decode(stored);
    for (size_t f = 0; f < m_format.FieldCount(); ++f) {
        if (!m_format.IsBlob(f)) continue;
        try {
            std::optional<BlobRef> blob = m_format.GetBlobRef(stored, f);
            if (!blob) continue;
            const FieldDef& field = m_format.Field(f);
            std::string bytes = m_blobs.Read(field, *blob);
            // Blob storage becomes a bytes value; any other blob-kind field becomes a string
            // value.
            record[f] = field.Storage() == StorageType::kBlob ? Value::Bytes(std::move(bytes))
                                                              : Value::String(std::move(bytes));
        } catch (const std::exception& e) {
            // The field keeps what Decode put there, and the exception is kept so the caller can
            // rethrow it unchanged.
            failures.push_back({f, e.what(), std::current_exception()});
        }
    }
    return record;
}

}  // namespace quorvane
