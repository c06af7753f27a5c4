/*
 * Keeps a process-wide map from upper-cased session names to sessions, which are created on first
 * request and never deleted. Each session keeps the database components registered with it and
 * owns the temporary ones it creates. Datasets call OpenDatabase, which finds a component by name
 * or makes a temporary one whose file name is that name, connects it and raises its use count.
 * CloseDatabase lowers the count and, at zero, frees a temporary component or closes one without
 * KeepConnection.
 */
#include "store/components/TABSSession.h"

#include <algorithm>
#include <map>

#include "store/components/NameLists.h"
#include "store/components/TABSDatabase.h"

namespace quorvane {

namespace {

// The process-wide session list. Sessions are never freed: components kept in static storage by the
// program may unregister from them at any point of the exit.
std::mutex g_sessionsMutex;
// The map is allocated once and never destroyed, so a component torn down late in the exit still
// finds it and its sessions.
std::map<std::string, TABSSession*>& Sessions() {
    static auto* sessions = new std::map<std::string, TABSSession*>();
    return *sessions;
}

}  // namespace

TABSSession::TABSSession(std::string sessionName) : m_sessionName(std::move(sessionName)) {
    SetName(m_sessionName);
}

TABSSession& TABSSession::Named(const std::string& sessionName) {
    // The key is the upper-cased name, so "main" and "MAIN" share one session, which keeps the
    // spelling first asked for.
    std::string name = sessionName.empty() ? std::string(kDefaultSessionName) : sessionName;
    std::lock_guard<std::mutex> guard(g_sessionsMutex);
    // For an unknown name, operator[] inserts a null entry, which is filled on the next line while
    // the mutex is still held.
    TABSSession*& session = Sessions()[UpperName(name)];
    if (session == nullptr) session = new TABSSession(name);
    return *session;
}

TABSDatabase* TABSSession::FindDatabase(const std::string& databaseName) const {
    // An empty name never matches, not even a component whose DatabaseName is empty.
    if (databaseName.empty()) return nullptr;
    for (TABSDatabase* database : m_databases) {
        if (SameName(database->DatabaseName(), databaseName)) return database;
    }
    return nullptr;
}

std::vector<std::string> TABSSession::GetDatabaseNames() const {
    std::vector<std::string> names;
    for (TABSDatabase* database : m_databases) {
        if (!database->DatabaseName().empty()) names.push_back(database->DatabaseName());
    }
    return names;
}

TABSDatabase& TABSSession::OpenDatabase(const std::string& databaseName) {
    TABSDatabase* database = FindDatabase(databaseName);
    bool temporary = database == nullptr;
    if (temporary) {
        auto made = std::make_unique<TABSDatabase>();
        made->SetSessionName(m_sessionName);
        made->SetTemporary(true);
        made->SetDatabaseName(databaseName);
        // A dataset that names an unknown database names its file directly.
        made->SetDatabaseFileName(databaseName);
        made->SetSilentMode(true);
        made->SetKeepConnection(m_keepConnections);
        database = made.get();
        m_temporary.push_back(std::move(made));
    }
    try {
        database->Open();
    } catch (...) {
        // Only a component created by this call is dropped; a registered one stays registered
        // after a failed Open, with its use count unchanged.
        if (temporary) {
            m_temporary.erase(std::find_if(m_temporary.begin(), m_temporary.end(),
                                           [&](const auto& owned) { return owned.get() == database; }));
        }
        throw;
    }
    // The use count is raised only after Open succeeded, so each successful call needs exactly one
    // CloseDatabase.
    database->AddUse();
    return *database;
}

void TABSSession::CloseDatabase(TABSDatabase& database) {
    // ReleaseUse gives the remaining count; while other users remain, nothing else happens.
    if (database.ReleaseUse() > 0) return;
    if (database.IsTemporary()) {
        auto it = std::find_if(m_temporary.begin(), m_temporary.end(),
                               [&](const auto& owned) { return owned.get() == &database; });
        if (it != m_temporary.end()) {
            // The component leaves the list before Close runs and is destroyed when doomed goes
            // out of scope, even if Close throws.
            std::unique_ptr<TABSDatabase> doomed = std::move(*it);
            m_temporary.erase(it);
            doomed->Close();
        }
        return;
    }
    // A registered component with KeepConnection stays connected at zero uses.
    if (!database.KeepConnection()) database.Close();
}

void TABSSession::AddDatabase(TABSDatabase* database) {
    // Registering the same component twice keeps one entry.
    if (std::find(m_databases.begin(), m_databases.end(), database) == m_databases.end()) {
        m_databases.push_back(database);
    }
}

void TABSSession::RemoveDatabase(TABSDatabase* database) {
    m_databases.erase(std::remove(m_databases.begin(), m_databases.end(), database), m_databases.end());
}

}  // namespace quorvane
