// hadr-cli lib-delete DIR LIBRARY: removes the catalogue rows whose path equals LIBRARY in upper case (the file stays,
// and need not exist); prints how many.
#pragma once

#include "cli/LibraryCommand.h"

namespace hadr::cli {

class LibDeleteCommand : public LibraryCommand {
public:
    LibDeleteCommand();

protected:
    int Execute(const ParsedArgs& args, CommandIo& io) override;
};

}  // namespace hadr::cli
