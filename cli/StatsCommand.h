// hadr-cli stats DIR (--quarter DATE | --from DATE --to DATE): the activity statistics of the period as
// "Quarter: Do Report" or "By Dates Report" makes them, replacing the rows of STATS, which it prints
// as `export` does.
#pragma once

#include "cli/RegisterCommand.h"

namespace hadr::cli {

class StatsCommand : public RegisterCommand {
public:
    StatsCommand();

protected:
    int Execute(const ParsedArgs& args, CommandIo& io) override;
};

}  // namespace hadr::cli
