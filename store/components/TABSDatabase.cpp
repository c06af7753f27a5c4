/*
 * Implements the database component: changing settings while closed, opening a connection to the
 * store file with password retry and optional repair, closing it together with its attached
 * datasets, and running operations on the store. Open either builds a TABSLocalSession through
 * Connect or, with HandleShared, borrows the one held by another connected component of the same
 * session and name. It then copies the store's real mode and layout back into the settings. The
 * reserved names MEMORY and TEMP send every file operation to one process-wide memory file system
 * instead of the component's own. Store operations go through LocalSession, which raises an error
 * when the component is closed.
 */
#include "store/components/TABSDatabase.h"

#include <algorithm>

#include "store/common/Errors.h"
#include "store/common/Format.h"
#include "store/components/DatabaseMaintenance.h"
#include "store/components/EngineWindows.h"
#include "store/components/NameLists.h"
#include "store/components/StoreConnections.h"
#include "store/components/TABSDataSet.h"
#include "store/components/TABSLocalSession.h"
#include "store/components/TABSPassDialog.h"
#include "store/components/TABSSession.h"
#include "store/file/Store.h"
#include "store/platform/File.h"

namespace quorvane {

namespace {

constexpr char kOldFormatInformation[] =
    "Database file you are opening is of old format. It will be converted to the current Quorvane Database "
    "format now. It is recommended to make a backup of the database before continuing.";
constexpr char kConversionFailed[] =
    "Cannot convert database to the new format. Please contact Quorvane Database support and describe what "
    "happened.";
// A store whose FileVersion is at or below this counts as old format, and AskRepair always repairs
// (converts) it without asking.
constexpr double kOldFormatVersion = 2.99;

// "MEMORY" is the in-memory store and "TEMP" the temporary store: neither has a file on disk, both live
// in one memory file system for the life of the process.
bool IsMemoryName(const std::string& databaseName) {
    return SameName(databaseName, "MEMORY") || SameName(databaseName, "TEMP");
}

FileSystem& MemoryStores() {
    // The file system is released from its unique_ptr into a function-local static and never
    // deleted here, so a store created under a reserved name is found again by any later
    // component.
    static FileSystem* fileSystem = NewMemoryFileSystem().release();
    return *fileSystem;
}

}  // namespace

// Each component registers with the default session when it is built; SetSessionName moves that
// registration later.
TABSDatabase::TABSDatabase() : m_fileSystem(&FileSystem::Default()), m_session(&TABSSession::Default()) {
    m_session->AddDatabase(this);
}

TABSDatabase::~TABSDatabase() {
    // Close can throw when a dataset fails to close; the error is swallowed so the session
    // registration below is still removed.
    try {
        Close();
    } catch (...) {
    }
    m_session->RemoveDatabase(this);
}

void TABSDatabase::Error(const std::string& message) const {
    // Always throws, so callers may treat a call to Error as the end of the method.
    throw EDatabaseError(Name(), message);
}

void TABSDatabase::CheckClosed() const {
    if (Connected()) Error("Cannot perform this operation on an open database");
}

std::string TABSDatabase::StoreFileName() const {
    // Memory names map to a path built from the upper-cased name, so "temp" becomes "/TEMP.abs"
    // and any casing of a reserved name reaches the same store; other names use DatabaseFileName
    // exactly as given.
    if (IsMemoryName(m_databaseName)) return "/" + UpperName(m_databaseName) + ".abs";
    return m_databaseFileName;
}

FileSystem& TABSDatabase::StoreFileSystem() const {
    return IsMemoryName(m_databaseName) ? MemoryStores() : *m_fileSystem;
}

// ---- settings ----

void TABSDatabase::SetConnected(bool connected) {
    if (connected) {
        Open();
    } else {
        Close();
    }
}

void TABSDatabase::SetDatabaseFileName(const std::string& fileName) {
    if (Connected()) Close();
    m_databaseFileName = fileName;
}

void TABSDatabase::SetDatabaseName(const std::string& name) {
    // Setting the same name is allowed even while open; a new name needs a closed component and no
    // other component of the session already registered under it.
    if (name == m_databaseName) return;
    CheckClosed();
    TABSDatabase* other = m_session->FindDatabase(name);
    if (other != nullptr && other != this) Error(Format("Duplicate database name '%s'", name.c_str()));
    m_databaseName = name;
}

void TABSDatabase::SetSessionName(const std::string& sessionName) {
    CheckClosed();
    TABSSession& target = TABSSession::Named(sessionName);
    // Within the same session only the stored name changes; otherwise the name clash is checked
    // first, so a failure leaves the component registered in its old session.
    if (&target == m_session) {
        m_sessionName = sessionName;
        return;
    }
    TABSDatabase* other = target.FindDatabase(m_databaseName);
    if (other != nullptr) Error(Format("Duplicate database name '%s'", m_databaseName.c_str()));
    m_session->RemoveDatabase(this);
    m_session = &target;
    m_session->AddDatabase(this);
    m_sessionName = sessionName;
}

// ---- connecting ----

std::shared_ptr<TABSLocalSession> TABSDatabase::Connect() {
    bool memory = IsMemoryName(m_databaseName);
    TABSLocalSession::Parameters parameters;
    parameters.fileSystem = memory ? &MemoryStores() : m_fileSystem;
    parameters.fileName = StoreFileName();
    parameters.options.password = {m_password, m_cipherAlgorithm};
    parameters.options.readOnly = m_readOnly;
    parameters.options.exclusive = m_exclusive;
    parameters.options.multiUser = m_multiUser && !m_exclusive;  // an exclusive store has no other users
    if (parameters.options.multiUser) parameters.sessionName = m_session->SessionName();
    // A memory store is created on its first connect from the creation settings, so MEMORY and
    // TEMP work without CreateDatabase; disk files must already exist, which Open checks.
    if (memory && !parameters.fileSystem->Exists(parameters.fileName)) {
        StoreCreateOptions create;
        create.password = parameters.options.password;
        create.pageSize = static_cast<uint16_t>(m_pageSize);
        create.extentPageCount = static_cast<uint16_t>(m_extentPageCount);
        create.maxConnections = m_maxConnections;
        Store::CreateFile(*parameters.fileSystem, parameters.fileName, create);
    }
    return std::make_shared<TABSLocalSession>(parameters);
}

bool TABSDatabase::AskRepair(TABSLocalSession& connection) {
    EngineWindows* windows = GetEngineWindows();
    if (connection.GetStore().FileVersion() <= kOldFormatVersion) {
        if (windows != nullptr) windows->ShowInformation(kOldFormatInformation);
        return true;
    }
    if (OnNeedRepair) {
        bool doRepair = false;
        OnNeedRepair(*this, doRepair);
        return doRepair;
    }
    // With no handler, the built-in question decides; with no windows installed the answer is no,
    // and the store is opened as it is.
    return windows != nullptr && windows->AskYesNo(kRepairQuestion);
}

void TABSDatabase::Open() {
    if (Connected()) return;
    if (m_databaseName.empty() && !m_temporary) Error("Database name missing");
    if (m_handleShared) {
        // With HandleShared, the first connected component of this session under the same name
        // lends its connection; the shared_ptr keeps it alive until the last component sharing it
        // closes.
        for (TABSDatabase* other : m_session->Databases()) {
            if (other != this && other->Connected() && SameName(other->DatabaseName(), m_databaseName)) {
                m_local = other->m_local;
                CopyBackFromStore();
                return;
            }
        }
    }
    // Temporary components and memory names skip this check, because memory stores are created
    // inside Connect.
    if (!m_temporary && !IsMemoryName(m_databaseName) && !DatabaseFileExists()) {
        Error(Format("Database file '%s' does not exist", m_databaseFileName.c_str()));
    }
    std::shared_ptr<TABSLocalSession> connection;
    // Repeats until a connection is kept: a wrong password is retried when OnPassword or the
    // dialog asks for it (the dialog writes the new text into m_password, which Connect reads),
    // and a store needing repair is dropped, repaired and connected once more.
    for (;;) {
        try {
            connection = Connect();
        } catch (const EABSException& e) {
            if (e.NativeCode() != native::kIncorrectPassword) throw;
            bool retry = false;
            if (OnPassword) {
                OnPassword(*this, retry);
            } else if (!m_silentMode) {
                retry = TABSPassDialog::Execute(m_password);
            }
            if (retry) continue;
            throw;
        }
        // Silent mode never repairs, so the store is kept even when it needs repair.
        if (m_silentMode || !connection->GetStore().NeedsRepair() || !AskRepair(*connection)) break;
        // Released before repairing, because maintenance needs the component closed and replaces
        // the file.
        connection.reset();
        std::string errorText;
        bool silent = m_silentMode;
        m_silentMode = true;  // the repair asks nothing and shows no progress window
        try {
            InstalledDatabaseMaintenance().Repair(*this, errorText);
        } catch (const std::exception&) {
            m_silentMode = silent;
            // Any exception from the repair is turned into a conversion failure, and its own
            // message is dropped.
            throw EABSException(native::kConversionFailed, kConversionFailed);
        }
        m_silentMode = silent;
        if (EngineWindows* windows = GetEngineWindows(); windows != nullptr && !errorText.empty()) {
            windows->ShowWarning(errorText);
        }
        // The repaired store is not checked again; a failure here, even a wrong password,
        // propagates.
        connection = Connect();
        break;
    }
    // The component counts as connected only from here, so any throw above leaves it disconnected.
    m_local = std::move(connection);
    CopyBackFromStore();
}

void TABSDatabase::CopyBackFromStore() {
    // The settings then describe the opened store rather than the request: ReadOnly becomes true
    // when the connection was forced read only, and PageSize takes the file's own value.
    Store& store = m_local->GetStore();
    m_readOnly = m_local->ReadOnly();
    m_cipherAlgorithm = store.CipherCode();
    m_pageSize = store.PageSize();
    m_extentPageCount = store.ExtentPageCount();
    m_maxConnections = store.MaxConnections();
}

void TABSDatabase::Close() {
    // m_closing makes a nested Close during dataset closing return at once; the connection is
    // dropped even when a dataset fails, and that error is rethrown.
    if (!Connected() || m_closing) return;
    m_closing = true;
    try {
        CloseDataSets();
    } catch (...) {
        m_closing = false;
        m_local.reset();
        throw;
    }
    m_closing = false;
    m_local.reset();
}

void TABSDatabase::CloseDataSets() {
    auto firstQuery = [&]() {
        return std::find_if(m_dataSets.begin(), m_dataSets.end(), [](TABSDataSet* d) { return d->IsQueryDataSet(); });
    };
    // firstQuery is searched again after every close, because Close and DetachDataSet change the
    // vector and invalidate iterators.
    for (auto it = firstQuery(); it != m_dataSets.end(); it = firstQuery()) {
        TABSDataSet* dataSet = *it;
        dataSet->Close();
        DetachDataSet(dataSet);  // in case closing left it attached
    }
    // Each dataset is detached explicitly, so the vector shrinks on every pass and the loop ends.
    while (!m_dataSets.empty()) {
        TABSDataSet* dataSet = m_dataSets.back();
        dataSet->Close();
        DetachDataSet(dataSet);
    }
}

void TABSDatabase::AttachDataSet(TABSDataSet* dataSet) {
    // Attaching a dataset that is already in the list does nothing.
    if (std::find(m_dataSets.begin(), m_dataSets.end(), dataSet) == m_dataSets.end()) m_dataSets.push_back(dataSet);
}

void TABSDatabase::DetachDataSet(TABSDataSet* dataSet) {
    // Removes every occurrence; detaching a dataset that is not attached does nothing.
    m_dataSets.erase(std::remove(m_dataSets.begin(), m_dataSets.end(), dataSet), m_dataSets.end());
}

Store& TABSDatabase::GetStore() const {
    return LocalSession().GetStore();
}

TABSLocalSession& TABSDatabase::LocalSession() const {
    if (!Connected()) Error("Cannot perform this operation on a closed database");
    return *m_local;
}

// ---- operations ----

bool TABSDatabase::DatabaseFileExists() const {
    if (IsMemoryName(m_databaseName)) return MemoryStores().Exists(StoreFileName());
    return !m_databaseFileName.empty() && m_fileSystem->Exists(m_databaseFileName);
}

void TABSDatabase::GetTableNames(std::vector<std::string>& list) {
    list.clear();
    bool wasConnected = Connected();
    try {
        Open();
        list = GetStore().TableNames();
    } catch (...) {
        list.clear();
    }
    // Only a connection opened for this call is closed again, and an error while closing is
    // ignored.
    if (!wasConnected) {
        try {
            Close();
        } catch (...) {
        }
    }
}

bool TABSDatabase::TableExists(const std::string& tableName) {
    // A closed component is opened here and stays connected afterwards.
    Open();
    return GetStore().TableExists(tableName);
}

void TABSDatabase::CreateDatabase() {
    if (m_databaseName.empty()) Error("Database name missing");
    CheckClosed();
    FileSystem& fileSystem = IsMemoryName(m_databaseName) ? MemoryStores() : *m_fileSystem;
    std::string path = StoreFileName();
    StoreCreateOptions options;
    options.password = {m_password, m_cipherAlgorithm};
    options.pageSize = static_cast<uint16_t>(m_pageSize);
    options.extentPageCount = static_cast<uint16_t>(m_extentPageCount);
    options.maxConnections = m_maxConnections;
    try {
        Store::CreateFile(fileSystem, path, options);
    } catch (const EABSException& e) {
        // A file already in use becomes a component error; any other store error passes through
        // unchanged.
        if (e.NativeCode() == native::kDatabaseFileInUse) Error("Cannot create database. Database is already open");
        throw;
    }
}

void TABSDatabase::DeleteDatabase() {
    CheckClosed();
    FileSystem& fileSystem = IsMemoryName(m_databaseName) ? MemoryStores() : *m_fileSystem;
    std::string path = StoreFileName();
    // Removing a file another connection of this process still writes would lose its changes.
    if (StoreConnections::IsOpen(fileSystem, fileSystem.CanonicalPath(path))) {
        throw EABSException(native::kDatabaseFileInUse, Format("Error - database file %s is in use.", path.c_str()));
    }
    fileSystem.Remove(path);
}

void TABSDatabase::TruncateFreeTail() {
    if (Connected()) {
        GetStore().TruncateFreeTail();
        return;
    }
    // When closed, the component opens exclusively just for the call and closes again; Exclusive
    // gets its earlier value back on success and on failure alike.
    bool wasExclusive = m_exclusive;
    m_exclusive = true;
    try {
        Open();
        GetStore().TruncateFreeTail();
        Close();
    } catch (...) {
        m_exclusive = wasExclusive;
        Close();
        throw;
    }
    m_exclusive = wasExclusive;
}

void TABSDatabase::StartTransaction() {
    Store& store = GetStore();
    // Nested transactions are refused before the store is asked to begin one.
    if (store.InTransaction()) Error("Database already in transaction");
    store.BeginTransaction();
}

void TABSDatabase::Commit() {
    GetStore().Commit();
}

void TABSDatabase::Rollback() {
    GetStore().Rollback();
}

bool TABSDatabase::InTransaction() const {
    // A closed component reports false instead of raising the closed-database error.
    return Connected() && GetStore().InTransaction();
}

bool TABSDatabase::RepairDatabase(std::string& errorText) {
    return InstalledDatabaseMaintenance().Repair(*this, errorText);
}

bool TABSDatabase::ChangePassword(const std::string& newPassword, std::string& errorText) {
    // Keeps the current cipher and changes only the password.
    return ChangePassword(newPassword, m_cipherAlgorithm, errorText);
}

bool TABSDatabase::ChangePassword(const std::string& newPassword, uint8_t cipherCode, std::string& errorText) {
    return InstalledDatabaseMaintenance().ChangePassword(*this, newPassword, cipherCode, errorText);
}

}  // namespace quorvane
