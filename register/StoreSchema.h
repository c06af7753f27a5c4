// The record layout of every store the system uses: which tables each store file holds, with every
// field (stored order, engine type, size) and every index (key columns, descending flags).
//
// This is the one place the layout is written down; the installation step creates the stores from it
// and the rest of the core addresses register fields through LedgraField. Every function returns a
// fresh TableSchema by value (fieldNo, indexNo and rootPage are left for the store to fill). Nothing
// here throws except std::bad_alloc.
#pragma once

#include <string>
#include <vector>

#include "store/file/Schema.h"

namespace hadr {

// Table names.
inline constexpr const char* kLedgraTable = "Ledgra";
inline constexpr const char* kAdminTable = "adminlc";
inline constexpr const char* kLibraryCatalogueTable = "LC";
inline constexpr const char* kEMailTable = "EMail";
inline constexpr const char* kPatScanTable = "PatScan";
inline constexpr const char* kPatKeyTable = "PatKey";
inline constexpr const char* kStatsTable = "STATS";
inline constexpr const char* kWordListTable = "WordList";
inline constexpr const char* kWordListTempTable = "WordListTEMP";

// Positions of the register's fields in stored order. The library layout has the same fields at the
// same positions, without DupMark.
namespace LedgraField {
enum : int {
    REFERRER,
    REFERRERID,
    REFERDATE,
    REFERSUB,
    AddRefer,
    VITAL,  // stored as "VITAL#"
    ASSESSED,
    DISPOS,
    DISPNOTIFI,
    RECNO,
    ReferrerEmail,
    DEANotified,
    DEACaseAgent,
    SIGNI,
    Source,
    DayChkNo,
    DayChkSq,
    MemHold,
    CheckThis,
    LibOut,
    ImportIn,
    DupMark,
    kRegisterCount,           // fields of the register layout
    kLibraryCount = DupMark,  // fields of the library layout
};
}  // namespace LedgraField

// Positions of the settings row's fields in stored order.
namespace AdminField {
enum : int {
    adPassword,
    DaysReset,
    EDBLocation,
    EDBPassword,
    FILTERCAT,
    ORDERREC,
    Misc1,
    Misc2,
    AddRecDate,
    AddRecCount,
    DayChkSq,
    sQuestion,
    RestoreSet,
    PW1,
    PW1D,
    PW2,
    PW2D,
    PW0D,
    SHOWFIELDS,
    kCount,
};
}  // namespace AdminField

quorvane::TableSchema LedgraRegisterSchema();  // Ledgra in the data and configuration stores
quorvane::TableSchema LedgraLibrarySchema();   // Ledgra in a library store
quorvane::TableSchema AdminSchema();
quorvane::TableSchema LibraryCatalogueSchema();
quorvane::TableSchema EMailSchema();
quorvane::TableSchema PatScanSchema();
quorvane::TableSchema PatKeySchema();
quorvane::TableSchema StatsSchema();
quorvane::TableSchema WordListSchema();  // WordList and WordListTEMP alike

// The store files delivered with the system.
enum class StoreFile {
    kMain,             // LedgroD.abs: configuration and data store
    kDictionary,       // ExDict.abs
    kLibraryTemplate,  // LedgroDLIBRARY.abs
};

struct StoreTable {
    std::string name;
    quorvane::TableSchema schema;
};

const char* StoreFileName(StoreFile file);
const std::vector<StoreFile>& AllStoreFiles();
// The tables of one store file, in creation order.
std::vector<StoreTable> StoreTables(StoreFile file);

// The types offered for ASSESSED, in the order the pick list shows them.
const std::vector<std::string>& AssessedTypes();

}  // namespace hadr
