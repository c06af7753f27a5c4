// hadr-cli lib-add DIR LIBRARY: the file browser's choice of a library: opened with its password and catalogued when no
// row names it.
#pragma once

#include "cli/LibraryCommand.h"

namespace hadr::cli {

class LibAddCommand : public LibraryCommand {
public:
    LibAddCommand();

protected:
    int Execute(const ParsedArgs& args, CommandIo& io) override;
};

}  // namespace hadr::cli
