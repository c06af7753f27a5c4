// hadr-cli tables STORE: the store's table names, one a line.
#pragma once

#include "cli/StoreCommand.h"

namespace hadr::cli {

class TablesCommand : public StoreCommand {
public:
    TablesCommand();

protected:
    int Execute(const ParsedArgs& args, CommandIo& io) override;
};

}  // namespace hadr::cli
