// The process's bookkeeping of its connections to each open store: the mode the store is open in
// (multi-user or single-user, never both in one process), the connection slots, the byte locks of
// tables and records (ByteLockTable), and how many datasets have each table open.
//
// Entries are keyed by the shared Store object and live while connections to it exist. Thread-safe.
// Throws EABSException: 20235 "Cannot open database in multi-user and signle-user mode at the same
// time", 20094 "Cannot connect session. Maximum connections quantity exceeded or database is open in
// single-user mode", and the page layer's errors when the slot file cannot be read.
#pragma once

#include <memory>
#include <string>

#include "store/components/ByteLockTable.h"

namespace quorvane {

class FileSystem;
class Store;

class StoreConnections {
public:
    struct Connection {
        int id = 0;             // owner id of the connection's locks
        bool readOnly = false;  // single-user, but another process holds a slot: read only
    };

    // Multi-user: locks one free connection slot for the new connection. Single-user: the first
    // single-user connection of the process locks every slot, which succeeds only when no other
    // process holds one; otherwise the process's single-user connections are read only. A store opened
    // read only takes no slots.
    // `fileSystem` and `canonicalPath` name the file for IsOpen.
    static Connection Connect(Store& store, bool multiUser, FileSystem& fileSystem, const std::string& canonicalPath);
    // Releases the connection's slot and every lock it still holds.
    static void Disconnect(Store& store, int connectionId);

    // A table or record lock for a connection; attempts that fail because another process holds the
    // byte are repeated (100 attempts, 25 to 49 ms apart); a holder in this process fails at once.
    static ByteLockTable::Result Lock(Store& store, const ByteLockTable::Key& key, int owner, bool exclusive);
    static void Unlock(Store& store, const ByteLockTable::Key& key, int owner, bool exclusive);
    static void SetLockAttemptsForTesting(int attempts);

    // Datasets of this process that have a table open (names without regard to case).
    static void TableOpened(Store& store, const std::string& tableName);
    static void TableClosed(Store& store, const std::string& tableName);
    static int OpenCount(Store& store, const std::string& tableName);
    // Whether this process has a connection to the store file.
    static bool IsOpen(FileSystem& fileSystem, const std::string& canonicalPath);
};

}  // namespace quorvane
