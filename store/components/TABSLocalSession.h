// The connection of a connected TABSDatabase to its store: the store object (shared by every connection
// of the process to that file), the connection's registration with StoreConnections (its slot and its
// lock owner id) and its mode. Made by TABSDatabase::Open; components with HandleShared share one.
//
// The constructor connects and throws what opening the store throws (30445 wrong password, 20298,
// 10470, 20235, 20094, file errors); the destructor releases the slot and every lock.
#pragma once

#include <memory>
#include <string>

#include "store/file/Store.h"

namespace quorvane {

class FileSystem;

class TABSLocalSession {
public:
    struct Parameters {
        FileSystem* fileSystem = nullptr;
        std::string fileName;
        StoreOpenOptions options;
        std::string sessionName;  // carried in multi-user mode
    };

    explicit TABSLocalSession(const Parameters& parameters);
    ~TABSLocalSession();
    TABSLocalSession(const TABSLocalSession&) = delete;
    TABSLocalSession& operator=(const TABSLocalSession&) = delete;

    Store& GetStore() const { return *m_store; }
    const std::shared_ptr<Store>& StorePtr() const { return m_store; }
    int ConnectionId() const { return m_connectionId; }
    bool MultiUser() const { return m_multiUser; }
    // Read only was asked for, the store is read only, or this single-user connection could not take
    // every slot.
    bool ReadOnly() const { return m_readOnly; }
    const std::string& SessionName() const { return m_sessionName; }

private:
    std::shared_ptr<Store> m_store;
    int m_connectionId = 0;
    bool m_multiUser = false;
    bool m_readOnly = false;
    std::string m_sessionName;
};

}  // namespace quorvane
