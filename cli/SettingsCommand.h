// hadr-cli settings PROGDIR [--location PATH]: the settings row of the configuration store in PROGDIR,
// one "field: value" line per field that is not a secret (no password, no control answer), the data
// store location (EDBLocation) among them. --location sets the data store location by the Admin tab's
// rule (a file name with a "." names the LedgroD.abs of its folder) when a store file is there, and
// prints the row as it now is; otherwise the location is refused with the Admin tab's message (exit
// status 2) and nothing is written. --password is the program access password.
#pragma once

#include "cli/InstallationCommand.h"

namespace hadr::cli {

class SettingsCommand : public InstallationCommand {
public:
    SettingsCommand();

protected:
    int Execute(const ParsedArgs& args, CommandIo& io) override;
};

}  // namespace hadr::cli
