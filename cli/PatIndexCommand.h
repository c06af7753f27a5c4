// hadr-cli patindex DIR --key NAME [--index NAME] [--filter TEXT] [--keep] [--no-subject] [--no-raw]
// [--no-disposition]: "Generate Index" over the register view that --index (physical order without
// it) and --filter make, as `export` makes it; the saved order and filter play no part. The keys named
// NAME are selected (every other key's selection is cleared) and the last of them runs. --keep unticks
// "Clear Current Index"; the --no- options untick "Referred Subject", "Raw Data" and "Disposition Data".
// Writes DIR/PatternText.txt and prints CSV Records,Hits,NewRows: the records walked, the hits (the
// file's lines) and the rows added to the pattern index.
//
// Refusals, exit 2 with nothing changed: an unknown key name ("Pattern key 'NAME' not found"), and the
// run's own messages (an empty key) on standard error.
#pragma once

#include "cli/RegisterCommand.h"

namespace hadr::cli {

class PatIndexCommand : public RegisterCommand {
public:
    PatIndexCommand();

protected:
    int Execute(const ParsedArgs& args, CommandIo& io) override;
};

}  // namespace hadr::cli
