// The rebuild shared by RepairDatabase and ChangePassword: every table of a store copied, with its
// fields, settings and indexes, record by record into a fresh store file beside it.
//
// Run():
//  1. Opens the component exclusively and silently (SilentMode is put back at once). A store this
//     process has open through another connection is refused (10462): its connection would go on
//     writing the old file once the new one takes its place.
//  2. Creates and opens the new file through a temporary "TempDatabase<n>" component with the new
//     password and cipher code (a repair keeps the store plain or encrypted under its cipher) and the
//     store's own page size, pages per extent and connections (so that every table fits the new file
//     as it fits the old). On failure the error text becomes
//     "Create database error: '...'"; a repair then fails, a password change raises 30449.
//  3. Copies each table i of n over the progress share i * 100 div n .. (i + 1) * 100 div n through a
//     temporary "TempDb<n>" component (TableCopy.h). A repair reads the record pages the pages
//     themselves name (RecordPageScan.h), so that damaged indexes and counters lose nothing; a table
//     that cannot be made in the new file (30447, 30448, 30450) is then reported in the error text and
//     passed over. A password change opens each table normally first and raises every error.
//  4. Reports 100, closes both files and gives the new file's unused tail back.
// The old store is only read. The component is left closed with Exclusive and SilentMode as they were;
// the temporary components are gone. Removing or placing the new file is the caller's.
#pragma once

#include <cstdint>
#include <string>

namespace quorvane {

class MaintenanceProgress;
class RecordPageScan;
class Store;
class TABSDatabase;
struct ProgressRange;
struct TableListEntry;

struct RebuildRequest {
    std::string targetPath;  // the new file: the store's file name + ".tmp"
    // Of the new file in a password change (an empty password makes a plain store); a repair keeps the
    // store's own encryption and uses the password it was opened with.
    std::string password;
    uint8_t cipherCode = 0;
    bool repair = false;
};

class StoreRebuild {
public:
    StoreRebuild(TABSDatabase& database, const RebuildRequest& request, MaintenanceProgress& progress,
                 std::string& errorText);

    // True when the new file is complete: in a repair unless it was stopped or the new file could not
    // be made; in a password change when nothing went wrong. Throws what the operation raises.
    bool Run();

private:
    void OpenSource();
    bool CopyTables();
    // False when the copy was stopped.
    bool CopyTable(const TableListEntry& entry, const RecordPageScan* scan, const ProgressRange& range);

    TABSDatabase& m_database;
    const RebuildRequest& m_request;
    MaintenanceProgress& m_progress;
    std::string& m_errorText;
    std::string m_targetPassword;
};

}  // namespace quorvane
