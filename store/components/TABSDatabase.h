// A database component: one connection to one store file, registered in its session under its
// DatabaseName (the alias datasets name it by). Keeps the list of datasets attached to it.
//
// Ownership: the program owns its components (the session owns only temporary ones). While connected
// the component holds a TABSLocalSession (the store object shared by every connection of the process
// to that file, the connection slot and the lock owner); components with HandleShared may share one.
//
// Errors: component misuse raises EDatabaseError prefixed by the component's Name ("Database name
// missing", "Database file '%s' does not exist", "Duplicate database name '%s'", "Cannot perform this
// operation on an open database"); the store's errors are EABSException (30445 wrong password, 20298,
// 20235, 20094, 10470...). A failed open leaves the component disconnected.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "store/components/TComponent.h"

namespace quorvane {

class FileSystem;
class Store;
class TABSDataSet;
class TABSLocalSession;
class TABSSession;

class TABSDatabase : public TComponent {
public:
    using TPasswordEvent = std::function<void(TABSDatabase& Sender, bool& Continue)>;
    using TNeedRepairEvent = std::function<void(TABSDatabase& Sender, bool& DoRepair)>;
    using TNotifyEvent = std::function<void(TABSDatabase& Sender)>;
    using TProgressEvent = std::function<void(TABSDatabase& Sender, int PercentDone, bool& Continue)>;

    static constexpr char kCurrentVersion[] = "5.13 ";

    TABSDatabase();
    ~TABSDatabase() override;

    // Connection.
    void Open();
    void Close();
    bool Connected() const { return m_local != nullptr; }
    void SetConnected(bool connected);
    // Closes the attached datasets: queries first (always the first attached one), then the others from
    // the last to the first.
    void CloseDataSets();

    // Published settings.
    std::string CurrentVersion() const { return kCurrentVersion; }
    const std::string& DatabaseFileName() const { return m_databaseFileName; }
    void SetDatabaseFileName(const std::string& fileName);  // closes a connected component first
    const std::string& DatabaseName() const { return m_databaseName; }
    void SetDatabaseName(const std::string& name);
    bool Exclusive() const { return m_exclusive; }
    void SetExclusive(bool exclusive) { m_exclusive = exclusive; }
    const std::string& Password() const { return m_password; }
    void SetPassword(const std::string& password) { m_password = password; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool HandleShared() const { return m_handleShared; }
    void SetHandleShared(bool shared) { m_handleShared = shared; }
    bool KeepConnection() const { return m_keepConnection; }
    void SetKeepConnection(bool keep) { m_keepConnection = keep; }
    uint32_t MaxConnections() const { return m_maxConnections; }
    void SetMaxConnections(uint32_t maxConnections) { m_maxConnections = maxConnections; }
    bool MultiUser() const { return m_multiUser; }
    void SetMultiUser(bool multiUser) { m_multiUser = multiUser; }
    const std::string& SessionName() const { return m_sessionName; }
    void SetSessionName(const std::string& sessionName);
    bool SilentMode() const { return m_silentMode; }
    void SetSilentMode(bool silent) { m_silentMode = silent; }
    bool DisableTempFiles() const { return m_disableTempFiles; }
    void SetDisableTempFiles(bool disable) { m_disableTempFiles = disable; }
    // Unpublished settings used when a store is created (and overwritten from the store on opening).
    uint32_t PageSize() const { return m_pageSize; }
    void SetPageSize(uint32_t pageSize) { m_pageSize = pageSize; }
    uint32_t ExtentPageCount() const { return m_extentPageCount; }
    void SetExtentPageCount(uint32_t count) { m_extentPageCount = count; }
    uint8_t CipherAlgorithm() const { return m_cipherAlgorithm; }
    void SetCipherAlgorithm(uint8_t code) { m_cipherAlgorithm = code; }

    // The file system the store file lives in (the machine's by default; tests may use another).
    FileSystem& GetFileSystem() const { return *m_fileSystem; }
    void SetFileSystem(FileSystem& fileSystem) { m_fileSystem = &fileSystem; }

    // Events.
    TPasswordEvent OnPassword;
    TNeedRepairEvent OnNeedRepair;
    TNotifyEvent BeforeRepair, AfterRepair, BeforeCompact, AfterCompact, BeforeChangePassword, AfterChangePassword,
        BeforeChangeDatabaseSettings, AfterChangeDatabaseSettings;
    TProgressEvent OnRepairProgress, OnCompactProgress, OnChangePasswordProgress, OnChangeDatabaseSettingsProgress;

    // Operations.
    bool DatabaseFileExists() const;
    // Fills the list with the store's table names; connects for the call when needed. Errors are
    // swallowed (the list stays empty).
    void GetTableNames(std::vector<std::string>& list);
    bool TableExists(const std::string& tableName);
    // Creates a new empty store file with the current Password, CipherAlgorithm, PageSize,
    // ExtentPageCount and MaxConnections. Needs a name and a closed component.
    void CreateDatabase();
    // Deletes the store file; needs a closed component (and refuses a file open in this process).
    void DeleteDatabase();
    // Gives the unused pages at the end of the file back to the file system.
    void TruncateFreeTail();
    // Transactions of the connection's store: changes made meanwhile become durable together at Commit
    // or are dropped by Rollback. "Database already in transaction" when one is open.
    void StartTransaction();
    void Commit();
    void Rollback();
    bool InTransaction() const;
    // Maintenance (DatabaseMaintenance.h, done by store/maintenance/StoreMaintenance.h): the store is rebuilt into a
    // fresh file that takes its place. The component must be closed. The error text gets one line per problem met
    // ("Unknown error" when a repair fails without another). Both answer whether the store was replaced;
    // until then it is untouched. ChangePassword(newPassword, ...) uses the current CipherAlgorithm and
    // leaves Password and CipherAlgorithm at the new values when it succeeds.
    bool RepairDatabase(std::string& errorText);
    bool ChangePassword(const std::string& newPassword, std::string& errorText);
    bool ChangePassword(const std::string& newPassword, uint8_t cipherCode, std::string& errorText);
    // The store file as the engine addresses it (the reserved in-memory names have a file of their own
    // in a memory file system) and the file system it lives in.
    std::string StoreFileName() const;
    FileSystem& StoreFileSystem() const;

    // For datasets and the session.
    bool IsTemporary() const { return m_temporary; }
    void SetTemporary(bool temporary) { m_temporary = temporary; }
    Store& GetStore() const;  // "Cannot perform this operation on a closed database" when closed
    TABSLocalSession& LocalSession() const;
    TABSSession& Session() const { return *m_session; }
    void AttachDataSet(TABSDataSet* dataSet);
    void DetachDataSet(TABSDataSet* dataSet);
    int DataSetCount() const { return static_cast<int>(m_dataSets.size()); }
    int UseCount() const { return m_useCount; }
    void AddUse() { ++m_useCount; }
    int ReleaseUse() { return m_useCount > 0 ? --m_useCount : 0; }

private:
    [[noreturn]] void Error(const std::string& message) const;
    void CheckClosed() const;
    std::shared_ptr<TABSLocalSession> Connect();
    // Whether to repair a store that needs attention (old format: always, after telling the user).
    // OnNeedRepair, when assigned, replaces the built-in question; its DoRepair enters false.
    bool AskRepair(TABSLocalSession& connection);
    void CopyBackFromStore();

    std::string m_databaseFileName;
    std::string m_databaseName;
    std::string m_password;
    std::string m_sessionName;
    bool m_exclusive = false;
    bool m_readOnly = false;
    bool m_handleShared = false;
    bool m_keepConnection = true;
    bool m_multiUser = false;
    bool m_silentMode = false;
    bool m_disableTempFiles = false;
    bool m_temporary = false;
    bool m_closing = false;
    uint32_t m_maxConnections = 500;
    uint32_t m_pageSize = 4096;
    uint32_t m_extentPageCount = 8;
    uint8_t m_cipherAlgorithm = 0;
    FileSystem* m_fileSystem;

    TABSSession* m_session;
    std::shared_ptr<TABSLocalSession> m_local;
    std::vector<TABSDataSet*> m_dataSets;
    int m_useCount = 0;
};

}  // namespace quorvane
