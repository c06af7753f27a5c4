// hadr-cli export STORE TABLE [--index NAME] [--filter TEXT] [--case-insensitive] [--no-partial-compare]:
// the records of a table as CSV (UTF-8, header row of field names, CR LF line ends) on standard
// output, in the order of the named index, or in physical order without one. With --filter only the
// records the filter condition shows (the language of dataset filters; the two flags are the filter
// options). The filter is compiled and evaluated on every record before the first line is written, so
// an error in it leaves standard output empty; errors print the engine's text with its native code.
#pragma once

#include "cli/StoreCommand.h"

namespace hadr::cli {

class ExportCommand : public StoreCommand {
public:
    ExportCommand();

protected:
    int Execute(const ParsedArgs& args, CommandIo& io) override;
};

}  // namespace hadr::cli
