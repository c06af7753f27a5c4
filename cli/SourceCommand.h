// hadr-cli source DIR --clear CODE [--replace-with NEW] | --fill VALUE [--filter TEXT]
// Clear Source: every record of the register whose source is exactly CODE gets NEW (empty without
// it). Fill Source: every record of the view the filter makes (the whole register without one) that
// has no source gets VALUE. Prints how many records changed.
#pragma once

#include "cli/RegisterCommand.h"

namespace hadr::cli {

class SourceCommand : public RegisterCommand {
public:
    SourceCommand();

protected:
    int Execute(const ParsedArgs& args, CommandIo& io) override;
};

}  // namespace hadr::cli
