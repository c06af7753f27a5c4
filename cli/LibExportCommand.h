// hadr-cli lib-export DIR LIBRARY [criteria] [--all] [--recno N]... [--delete]: the library chosen from the catalogue's
// way (no row added); criteria make the preview; --all exports the view (the whole register without criteria), --recno
// the records with those RECNOs in view order; with neither, the preview is printed as CSV.
#pragma once

#include "cli/LibraryCommand.h"

namespace hadr::cli {

class LibExportCommand : public LibraryCommand {
public:
    LibExportCommand();

protected:
    int Execute(const ParsedArgs& args, CommandIo& io) override;
};

}  // namespace hadr::cli
