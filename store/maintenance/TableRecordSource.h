// One table of a store being rebuilt, read straight from its pages in physical order (ascending record
// page, then slot), so that a table whose indexes or counters are damaged can still be read.
//
// Where the record pages come from:
//  - normally, from the table's record-page index; a page it names that is not a record page of the
//    table raises "Record not found" (10422);
//  - in a repair, from a RecordPageScan of the whole store: every readable record page that carries the
//    table's number, whatever the index and the counters file say. A table whose record does not fit a
//    page cannot be read so (10512).
//
// Reads only. Borrows the store (and the scan), which must outlive the object; takes the store's mutex
// for each call. The constructor throws what reading the table's metadata throws.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "store/file/BlobPages.h"
#include "store/file/RecordFormat.h"
#include "store/file/RecordPages.h"
#include "store/file/TableList.h"
#include "store/file/TableMetadata.h"

namespace quorvane {

class RecordPageScan;
class Store;

class TableRecordSource {
public:
    struct FieldFailure {
        size_t field = 0;
        std::string message;
        std::exception_ptr error;
    };

    // `scan` is given in a repair and null otherwise.
    TableRecordSource(Store& store, const TableListEntry& entry, const RecordPageScan* scan);

    const std::string& Name() const { return m_entry.name; }
    const TableSchema& Schema() const { return m_metadata.schema; }
    // The records the pages hold (what Next will deliver, unless a page becomes unreadable).
    uint64_t RecordCount() const { return m_recordCount; }

    // The next record with its memo and blob values, or nothing at the end. A field whose value cannot
    // be read is left null and listed in `failures`. In a repair a page that cannot be read is passed
    // over; otherwise its error passes through.
    std::optional<Record> Next(std::vector<FieldFailure>& failures);

private:
    // The page, checked to be a record page of this table; null when a repair passes it over.
    PageRef LoadRecordPage(uint32_t pageNo);
    Record ReadRecord(const uint8_t* stored, std::vector<FieldFailure>& failures);

    Store& m_store;
    TableListEntry m_entry;
    TableMetadata m_metadata;
    RecordFormat m_format;
    RecordPageLayout m_layout;
    BlobPages m_blobs;
    bool m_repair;
    std::vector<uint32_t> m_pages;
    uint64_t m_recordCount = 0;
    size_t m_pageIndex = 0;
    int m_slot = -1;  // the last slot delivered on the current page
};

}  // namespace quorvane
