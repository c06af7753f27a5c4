// The seam through which the maintenance layer (rebuild, repair, password change) serves
// TABSDatabase::RepairDatabase and ChangePassword. That layer sits above the components (it copies
// tables through them), so it installs itself here; until it does, both operations refuse with
// "... not available yet" and a repair agreed to on opening leaves the store as it is.
#pragma once

#include <cstdint>
#include <string>

namespace quorvane {

class TABSDatabase;

class DatabaseMaintenance {
public:
    virtual ~DatabaseMaintenance() = default;
    virtual void RepairDatabase(TABSDatabase& database, std::string& errorText) = 0;
    virtual void ChangePassword(TABSDatabase& database, const std::string& newPassword, uint8_t cipherCode,
                                std::string& errorText) = 0;
};

// The installer owns the object and keeps it alive while installed; nullptr uninstalls.
void SetDatabaseMaintenance(DatabaseMaintenance* maintenance);
DatabaseMaintenance* GetDatabaseMaintenance();

}  // namespace quorvane
