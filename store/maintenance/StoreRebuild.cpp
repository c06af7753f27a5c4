/*
 * Runs the rebuild in order. OpenSource opens the component exclusively, and Run creates the new
 * file through one temporary component. CopyTables lists the tables and, in a repair, scans the
 * record pages once. CopyTable then creates each table through a second temporary component and
 * hands its records to CopyTableRecords. The error text is held by reference and shared with the
 * caller and every table copy, which append lines to it. SourceState, made first in Run, closes
 * the component and restores Exclusive and SilentMode on every exit, early returns and exceptions
 * included.
 */
#include "store/maintenance/StoreRebuild.h"

#include <mutex>
#include <optional>

#include "store/common/Errors.h"
#include "store/common/Format.h"
#include "store/components/StoreConnections.h"
#include "store/file/Catalogue.h"
#include "store/file/PageManager.h"
#include "store/file/Store.h"
#include "store/file/TableList.h"
#include "store/maintenance/MaintenanceProgress.h"
#include "store/maintenance/ProgressSteps.h"
#include "store/maintenance/RecordPageScan.h"
#include "store/maintenance/TableCopy.h"
#include "store/maintenance/TableRecordSource.h"
#include "store/maintenance/TemporaryDatabase.h"
#include "store/platform/File.h"

namespace quorvane {

namespace {

constexpr char kLineEnd[] = "\r\n";

// Puts the component's Exclusive and SilentMode back and closes it, however the rebuild ends.
class SourceState {
public:
    explicit SourceState(TABSDatabase& database)
        : m_database(database), m_exclusive(database.Exclusive()), m_silent(database.SilentMode()) {}
    // Close is tried first and any failure is swallowed, so the destructor never throws during
    // unwinding and the two settings are always put back.
    ~SourceState() {
        try {
            m_database.Close();
        } catch (...) {
        }
        m_database.SetExclusive(m_exclusive);
        m_database.SetSilentMode(m_silent);
    }

private:
    TABSDatabase& m_database;
    bool m_exclusive;
    bool m_silent;
};

std::vector<TableListEntry> ListTables(Store& store) {
    // The table list is read under the store mutex and returned by value, so the lock is not held
    // while the tables are copied.
    std::lock_guard<std::recursive_mutex> lock(store.Mutex());
    return store.GetCatalogue().LoadTableList(store.Pages()).Entries();
}

}  // namespace

StoreRebuild::StoreRebuild(TABSDatabase& database, const RebuildRequest& request, MaintenanceProgress& progress,
                           std::string& errorText)
    : m_database(database), m_request(request), m_progress(progress), m_errorText(errorText) {}

void StoreRebuild::OpenSource() {
    FileSystem& fs = m_database.StoreFileSystem();
    const std::string path = m_database.StoreFileName();
    if (!path.empty() && StoreConnections::IsOpen(fs, fs.CanonicalPath(path))) {
        throw EABSException(native::kDatabaseFileInUse, Format("Error - database file %s is in use.", path.c_str()));
    }
    const bool silent = m_database.SilentMode();
    m_database.SetExclusive(true);
    // SilentMode is forced only for the opening itself and is put back whether Open fails or
    // succeeds, so progress windows later follow the caller's setting. Exclusive stays true until
    // SourceState restores it.
    m_database.SetSilentMode(true);
    try {
        m_database.Open();
    } catch (...) {
        m_database.SetSilentMode(silent);
        throw;
    }
    m_database.SetSilentMode(silent);
}

bool StoreRebuild::Run() {
    SourceState restore(m_database);
    OpenSource();

    // A repair keeps the store as it is: plain, or encrypted under its cipher with the password that
    // opened it (an OnPassword handler may have supplied it during the opening).
    m_targetPassword = m_request.password;
    uint8_t cipherCode = m_request.cipherCode;
    if (m_request.repair) {
        Store& store = m_database.GetStore();
        // A plain source gets an empty target password, so the new file is plain as well.
        m_targetPassword = store.IsEncrypted() ? store.Password() : std::string();
        cipherCode = store.CipherCode();
    }
    TemporaryDatabase target("TempDatabase", m_database, m_request.targetPath, m_targetPassword);
    target->SetCipherAlgorithm(cipherCode);
    // After opening, these describe the store itself.
    target->SetPageSize(m_database.PageSize());
    target->SetExtentPageCount(m_database.ExtentPageCount());
    target->SetMaxConnections(m_database.MaxConnections());
    // In a repair, a file that cannot be made ends the run with false and the message in the error
    // text. A password change raises kCreateDatabaseError with the same message instead.
    try {
        target->CreateDatabase();
        target->Open();
    } catch (const std::exception& e) {
        m_errorText = Format("Create database error: '%s'", e.what());
        if (m_request.repair) return false;
        throw EABSException(native::kCreateDatabaseError, m_errorText);
    }

    // A stopped copy returns before the final report, the closing and the tail truncation.
    if (!CopyTables()) return false;
    m_progress.Progress(100);

    m_database.Close();
    target->Close();
    target->TruncateFreeTail();
    // A repair counts as complete even when records or tables were lost; a password change fails
    // if any line was written.
    return m_request.repair || m_errorText.empty();
}

bool StoreRebuild::CopyTables() {
    Store& source = m_database.GetStore();
    const std::vector<TableListEntry> tables = ListTables(source);
    std::optional<RecordPageScan> scan;
    // The whole store is scanned once under its mutex, and every table picks its pages from that
    // scan. A password change passes no scan, so each table reads its own record-page index.
    if (m_request.repair) {
        std::lock_guard<std::recursive_mutex> lock(source.Mutex());
        scan.emplace(source.Pages());
    }
    const int count = static_cast<int>(tables.size());
    for (int i = 0; i < count; ++i) {
        // Example: with 3 tables, table 1 gets the share 33 to 66.
        if (!CopyTable(tables[static_cast<size_t>(i)], scan ? &*scan : nullptr, TableProgressRange(i, count)))
            return false;
    }
    return true;
}

bool StoreRebuild::CopyTable(const TableListEntry& entry, const RecordPageScan* scan, const ProgressRange& range) {
    Store& source = m_database.GetStore();
    // A password change opens the table as any dataset would, so that a damaged table stops it here.
    if (!m_request.repair) source.OpenTable(entry.name);
    TableRecordSource records(source, entry, scan);

    TemporaryDatabase targetDatabase("TempDb", m_database, m_request.targetPath, m_targetPassword);
    targetDatabase->Open();
    Store& target = targetDatabase->GetStore();
    const std::string& targetName = targetDatabase->DatabaseName();
    try {
        // The copy keeps the table's name: the same file means the same table.
        FileSystem& fs = m_database.StoreFileSystem();
        if (fs.CanonicalPath(target.Path()) == fs.CanonicalPath(source.Path())) {
            throw EABSException(native::kCopyTableIntoItself, Format("Cannot copy table '%s.%s' into it self",
                                                                     targetName.c_str(), entry.name.c_str()));
        }
        if (target.TableExists(entry.name)) {
            throw EABSException(native::kCopyTableExists,
                                Format("Table '%s.%s' already exists", targetName.c_str(), entry.name.c_str()));
        }
        try {
            target.CreateTable(entry.name, records.Schema());
        } catch (const std::exception& e) {
            throw EABSException(
                native::kCopyCreateTableError,
                Format("Create table '%s.%s' error: '%s'", targetName.c_str(), entry.name.c_str(), e.what()));
        }
    } catch (const EABSException& e) {
        // In a repair, each of these three errors becomes one line of the error text. The table is
        // skipped by returning true, so the remaining tables are still copied.
        if (!m_request.repair) throw;
        m_errorText += e.what();
        m_errorText += kLineEnd;
        return true;
    }

    std::shared_ptr<StoredTable> table = target.OpenTable(entry.name);
    TableCopyJob job{records, target, *table, range, m_request.repair, m_errorText, [this](int percentDone) {
                         return m_progress.Progress(percentDone);
                     }};
    return CopyTableRecords(job);
}

}  // namespace quorvane
