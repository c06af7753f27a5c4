// Sessions: named groups of database components. A dataset names its database by DatabaseName; the
// session named by the dataset's SessionName resolves that name (without regard to case) to one of its
// database components, creating a temporary one (SilentMode on, file name = the name) when none exists.
//
// The process-wide session list owns the sessions ("Default" always exists) and never frees them, so
// components may be destroyed in any order at exit. Database components register themselves in their
// session and unregister when destroyed; the session owns only its temporary components.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "store/components/TComponent.h"

namespace quorvane {

class TABSDatabase;

class TABSSession : public TComponent {
public:
    static constexpr char kDefaultSessionName[] = "Default";

    // The session of that name (created on first use); an empty name is "Default".
    static TABSSession& Named(const std::string& sessionName);
    static TABSSession& Default() { return Named(kDefaultSessionName); }

    const std::string& SessionName() const { return m_sessionName; }
    bool KeepConnections() const { return m_keepConnections; }
    void SetKeepConnections(bool keep) { m_keepConnections = keep; }

    // The registered component with that DatabaseName (any letter case), or nullptr.
    TABSDatabase* FindDatabase(const std::string& databaseName) const;
    std::vector<std::string> GetDatabaseNames() const;
    const std::vector<TABSDatabase*>& Databases() const { return m_databases; }

    // For datasets: the component of that name (a temporary one when none is registered), connected,
    // with its use count raised. Throws what opening throws; a temporary component that failed to open
    // is freed again.
    TABSDatabase& OpenDatabase(const std::string& databaseName);
    // Lowers the use count; at zero a component without KeepConnection is closed and a temporary one
    // freed.
    void CloseDatabase(TABSDatabase& database);

    // Registry of components; called by TABSDatabase.
    void AddDatabase(TABSDatabase* database);
    void RemoveDatabase(TABSDatabase* database);

private:
    explicit TABSSession(std::string sessionName);

    std::string m_sessionName;
    bool m_keepConnections = true;
    std::vector<TABSDatabase*> m_databases;
    std::vector<std::unique_ptr<TABSDatabase>> m_temporary;
};

}  // namespace quorvane
