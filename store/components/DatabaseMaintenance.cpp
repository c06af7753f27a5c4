#include "store/components/DatabaseMaintenance.h"

#include <atomic>

namespace quorvane {

namespace {
std::atomic<DatabaseMaintenance*> g_maintenance{nullptr};
}  // namespace

void SetDatabaseMaintenance(DatabaseMaintenance* maintenance) {
    g_maintenance.store(maintenance);
}

DatabaseMaintenance* GetDatabaseMaintenance() {
    return g_maintenance.load();
}

}  // namespace quorvane
