// hadr-cli addkey DIR NAME KEY: "Add Key" of the key entry panel on the data folder's dictionary store:
// the key check, then a PatKey row with the name and the key (names need not be unique). Prints the row
// as CSV PatName,PatChar. A refused key prints the check's messages on standard error, one a line, and
// exits 2 with nothing stored.
#pragma once

#include "cli/RegisterCommand.h"

namespace hadr::cli {

class AddKeyCommand : public RegisterCommand {
public:
    AddKeyCommand();

protected:
    int Execute(const ParsedArgs& args, CommandIo& io) override;
};

}  // namespace hadr::cli
