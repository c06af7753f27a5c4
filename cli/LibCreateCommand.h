// hadr-cli lib-create DIR NAME: Create Library from DIR's template library (LedgroDLIBRARY.abs), which is opened first
// with the library password; prints the new library's path.
#pragma once

#include "cli/LibraryCommand.h"

namespace hadr::cli {

class LibCreateCommand : public LibraryCommand {
public:
    LibCreateCommand();

protected:
    int Execute(const ParsedArgs& args, CommandIo& io) override;
};

}  // namespace hadr::cli
