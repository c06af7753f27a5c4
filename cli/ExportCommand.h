// hadr-cli export STORE TABLE [--index NAME]: every record of the table as CSV (UTF-8, header row of
// field names, CR LF line ends) on standard output, in the order of the named index, or in physical
// order without one.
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
