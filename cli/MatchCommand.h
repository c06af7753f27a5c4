// hadr-cli match KEY TEXT [--show hits|cleaned|coded|mode]: scans TEXT ("-" for all of standard input)
// for the pattern key as the pattern index does, without the key check, and prints the hits one a line
// as found (an empty hit is an empty line). --show prints instead the cleaned text, the coded text (of
// the cleaned text, for the key's first 50 characters) or the number of the scan's mode, 1, 2 or 3.
//
// An empty key aborts with "No Character Pattern template selected. Operation aborted." on standard
// error and exit status 2, as do keys and texts that Windows-1252 cannot hold.
#pragma once

#include "cli/Command.h"

namespace hadr::cli {

class MatchCommand : public Command {
public:
    MatchCommand();

protected:
    int Execute(const ParsedArgs& args, CommandIo& io) override;
};

}  // namespace hadr::cli
