// The run-time values of an installation read from its program folder, for the administration commands
// run without the program's start-up (hadr-cli): no prompt, no machine check, nothing written.
//
// The configuration store is opened on RegisterData with the given password, which it carries, and
// stays open with lcAdminD active. Its settings row gives the program access password, the data store
// (EDBLocation) and its folder with the dictionary and the library template; without a data store there
// (the bad configuration of start-up) the configuration store serves as the data store. The data stores
// are taken to carry the data access password when one is set, else the given password (the program
// password the stores were last given, whatever a Save not yet followed by Change Password left in the
// row). The given password is also the saved password a change records as the previous one.
//
// Throws the engine's errors (a wrong password, a missing or damaged store).
#pragma once

#include <string>

#include "core/RunTimeValues.h"
#include "register/DataModule.h"

namespace hadr {

void ReadInstallation(TDataModule1& data, RunTimeValues& values, const std::string& programFolder,
                      const std::string& password);

}  // namespace hadr
