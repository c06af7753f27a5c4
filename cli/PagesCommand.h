// hadr-cli pages STORE [PAGE]: without a page, the file header and one line per page (its header and
// what it holds); with one, that page's header fields and its content decoded (cli/PageDump.h).
#pragma once

#include "cli/StoreCommand.h"

namespace hadr::cli {

class PagesCommand : public StoreCommand {
public:
    PagesCommand();

protected:
    int Execute(const ParsedArgs& args, CommandIo& io) override;
};

}  // namespace hadr::cli
