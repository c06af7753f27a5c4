#include "store/components/DatabaseMaintenance.h"

#include <atomic>
#include <stdexcept>

namespace quorvane {

namespace {
// Constant-initialised, so that an installer running during static initialisation finds it ready.
std::atomic<DatabaseMaintenance*> g_maintenance{nullptr};
}  // namespace

void SetDatabaseMaintenance(DatabaseMaintenance* maintenance) {
    g_maintenance.store(maintenance);
}

DatabaseMaintenance& InstalledDatabaseMaintenance() {
    DatabaseMaintenance* maintenance = g_maintenance.load();
    if (maintenance == nullptr) throw std::logic_error("No database maintenance is installed");
    return *maintenance;
}

}  // namespace quorvane
