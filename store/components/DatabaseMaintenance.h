// The maintenance work a database component hands on: RepairDatabase, ChangePassword and the repair
// a store that needs one gets on opening. The component model knows this interface only; the
// maintenance layer (store/maintenance/), which rebuilds a store through components and so sits above
// them, installs the implementation when the program is linked (StoreMaintenance.cpp), so every
// program that links the engine has it before main runs.
//
// The installed object is not owned; it must stay alive while installed.
#pragma once

#include <cstdint>
#include <string>

namespace quorvane {

class TABSDatabase;

class DatabaseMaintenance {
public:
    virtual ~DatabaseMaintenance() = default;
    // Rebuilds the store of the closed component in place; true when the store was replaced. The error
    // text gets one line per problem met.
    virtual bool Repair(TABSDatabase& database, std::string& errorText) = 0;
    // Re-encrypts the store of the closed component under the new password and cipher; true when the
    // store was replaced.
    virtual bool ChangePassword(TABSDatabase& database, const std::string& newPassword, uint8_t cipherCode,
                                std::string& errorText) = 0;
};

void SetDatabaseMaintenance(DatabaseMaintenance* maintenance);
// The installed maintenance. Throws std::logic_error when none is (a program built without
// store/maintenance/).
DatabaseMaintenance& InstalledDatabaseMaintenance();

}  // namespace quorvane
