/*
 * Keeps one StoreState per shared Store in a process-wide map guarded by one mutex; the first
 * Connect creates it and the last Disconnect erases it. Connect fixes the store's mode, hands out
 * a connection id and takes connection-slot bytes through the state's ByteLockTable. Lock and
 * Unlock route table and record locks through that same table, and Disconnect frees a connection's
 * locks before its slot. The open-table counts and IsOpen read the same map and do nothing, or
 * answer 0 or false, for a store that has no entry.
 */
#include "store/components/StoreConnections.h"

#include <atomic>
#include <map>
#include <mutex>
#include <vector>

#include "store/common/Errors.h"
#include "store/components/LockFileBytes.h"
#include "store/components/NameLists.h"
#include "store/file/PageManager.h"
#include "store/file/Store.h"
#include "store/platform/System.h"

namespace quorvane {

namespace {

// Connection ids start at 1, so owner 0 never collides with a connection's own locks.
constexpr int kWholeProcess = 0;  // owner of the slots a single-user process holds
constexpr int kDefaultLockAttempts = 100;

struct StoreState {
    explicit StoreState(Store& s) : store(s), locks(s.Pages().GetFile()) {}
    Store& store;
    FileSystem* fileSystem = nullptr;
    std::string canonicalPath;
    bool multiUser = false;
    int connections = 0;
    std::map<int, uint64_t> slotOf;      // multi-user: connection -> slot byte
    std::vector<uint64_t> processSlots;  // single-user: every slot byte, held by the whole process
    bool singleUserReadOnly = false;
    ByteLockTable locks;
    std::map<std::string, int> openTables;  // upper-case name -> datasets
};

std::mutex g_mutex;
std::map<Store*, std::unique_ptr<StoreState>> g_stores;
std::atomic<int> g_nextConnection{1};
std::atomic<int> g_lockAttempts{kDefaultLockAttempts};

[[noreturn]] void NoFreeSlot() {
    throw EABSException(native::kMaxConnectionsExceeded,
                        "Cannot connect session. Maximum connections quantity exceeded or database is open in "
                        "single-user mode");
}

void LockOneSlot(StoreState& state, const LockFileBytes& slots, int id) {
    // Scans from byte 0 and takes the first byte nobody holds, so slot bytes do not follow
    // connection ids. A slot file with no bytes always throws.
    for (uint32_t i = 0; i < slots.Length(); ++i) {
        uint64_t offset = slots.Offset(i);
        if (state.locks.TryLock({offset, 0}, id, true) == ByteLockTable::Result::kLocked) {
            state.slotOf[id] = offset;
            return;
        }
    }
    NoFreeSlot();
}

// True when every slot could be locked; otherwise nothing stays locked.
bool LockEverySlot(StoreState& state, const LockFileBytes& slots) {
    std::vector<uint64_t> taken;
    for (uint32_t i = 0; i < slots.Length(); ++i) {
        uint64_t offset = slots.Offset(i);
        if (state.locks.TryLock({offset, 0}, kWholeProcess, true) != ByteLockTable::Result::kLocked) {
            // Releasing what was already taken keeps the result all-or-nothing, so a failed
            // attempt leaves the slots free for other processes.
            for (uint64_t t : taken) state.locks.Unlock({t, 0}, kWholeProcess, true);
            return false;
        }
        taken.push_back(offset);
    }
    state.processSlots = std::move(taken);
    return true;
}

}  // namespace

StoreConnections::Connection StoreConnections::Connect(Store& store, bool multiUser, FileSystem& fileSystem,
                                                       const std::string& canonicalPath) {
    std::lock_guard<std::mutex> guard(g_mutex);
    auto& entry = g_stores[&store];
    // Only the first connection records the mode, file system and path; later connections are
    // checked against that mode.
    bool fresh = entry == nullptr;
    if (fresh) {
        entry = std::make_unique<StoreState>(store);
        entry->multiUser = multiUser;
        entry->fileSystem = &fileSystem;
        entry->canonicalPath = canonicalPath;
    }
    StoreState& state = *entry;
    try {
        if (state.multiUser != multiUser) {
            throw EABSException(native::kMultiAndSingleUser,
                                "Cannot open database in multi-user and signle-user mode at the same time");
        }
        Connection connection;
        connection.id = g_nextConnection++;
        if (!store.IsReadOnly()) {
            if (multiUser) {
                if (auto slots = LockFileBytes::ConnectionSlots(store)) LockOneSlot(state, *slots, connection.id);
            } else if (state.connections == 0) {
                auto slots = LockFileBytes::ConnectionSlots(store);
                // A store without a slot file counts as writable. Failing to lock every slot makes
                // this and every later single-user connection read only.
                state.singleUserReadOnly = slots && !LockEverySlot(state, *slots);
            }
        }
        connection.readOnly = !multiUser && state.singleUserReadOnly;
        ++state.connections;
        return connection;
    } catch (...) {
        // A failed first connection removes the entry it created, so no store stays registered
        // without connections.
        if (fresh) g_stores.erase(&store);
        throw;
    }
}

void StoreConnections::Disconnect(Store& store, int connectionId) {
    std::lock_guard<std::mutex> guard(g_mutex);
    auto it = g_stores.find(&store);
    if (it == g_stores.end()) return;
    StoreState& state = *it->second;
    state.locks.UnlockAll(connectionId);
    if (auto slot = state.slotOf.find(connectionId); slot != state.slotOf.end()) {
        state.locks.Unlock({slot->second, 0}, connectionId, true);
        state.slotOf.erase(slot);
    }
    if (--state.connections <= 0) g_stores.erase(it);  // the lock table lets go of every byte
}

ByteLockTable::Result StoreConnections::Lock(Store& store, const ByteLockTable::Key& key, int owner, bool exclusive) {
    int attempts = g_lockAttempts.load();
    for (int attempt = 1;; ++attempt) {
        ByteLockTable::Result result;
        {
            std::lock_guard<std::mutex> guard(g_mutex);
            auto it = g_stores.find(&store);
            // A store with no entry has no connections here; it reports kHeldInProcess so that the
            // caller fails at once without waiting.
            if (it == g_stores.end()) return ByteLockTable::Result::kHeldInProcess;
            result = it->second->locks.TryLock(key, owner, exclusive);
        }
        // Only kHeldElsewhere is retried, and the mutex is released before sleeping so other
        // threads can unlock meanwhile. With the default 100 attempts, the loop sleeps at most 99
        // times.
        if (result != ByteLockTable::Result::kHeldElsewhere || attempt >= attempts) return result;
        // Half of 50 ms plus a random share of the other half, so that waiting processes spread out.
        SleepMilliseconds(25 + static_cast<int>(RandomBelow(25)));
    }
}

void StoreConnections::Unlock(Store& store, const ByteLockTable::Key& key, int owner, bool exclusive) {
    std::lock_guard<std::mutex> guard(g_mutex);
    auto it = g_stores.find(&store);
    if (it != g_stores.end()) it->second->locks.Unlock(key, owner, exclusive);
}

void StoreConnections::SetLockAttemptsForTesting(int attempts) {
    // Zero or a negative count restores the default of 100.
    g_lockAttempts = attempts > 0 ? attempts : kDefaultLockAttempts;
}

void StoreConnections::TableOpened(Store& store, const std::string& tableName) {
    std::lock_guard<std::mutex> guard(g_mutex);
    auto it = g_stores.find(&store);
    // Keys are upper-cased, so "Orders" and "ORDERS" share one count.
    if (it != g_stores.end()) ++it->second->openTables[UpperName(tableName)];
}

void StoreConnections::TableClosed(Store& store, const std::string& tableName) {
    std::lock_guard<std::mutex> guard(g_mutex);
    auto it = g_stores.find(&store);
    if (it == g_stores.end()) return;
    auto t = it->second->openTables.find(UpperName(tableName));
    // The entry is erased when its count reaches zero, so OpenCount then reports 0; closing a name
    // that was never opened does nothing.
    if (t != it->second->openTables.end() && --t->second <= 0) it->second->openTables.erase(t);
}

int StoreConnections::OpenCount(Store& store, const std::string& tableName) {
    std::lock_guard<std::mutex> guard(g_mutex);
    auto it = g_stores.find(&store);
    if (it == g_stores.end()) return 0;
    auto t = it->second->openTables.find(UpperName(tableName));
    return t == it->second->openTables.end() ? 0 : t->second;
}

bool StoreConnections::IsOpen(FileSystem& fileSystem, const std::string& canonicalPath) {
    std::lock_guard<std::mutex> guard(g_mutex);
    for (const auto& [store, state] : g_stores) {
        // A match needs the same FileSystem object and exactly the same path text.
        if (state->fileSystem == &fileSystem && state->canonicalPath == canonicalPath) return true;
    }
    return false;
}

}  // namespace quorvane
