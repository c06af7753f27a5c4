// hadr-cli lib-import DIR SOURCE [criteria] [--recno N]...: a library or another installation's register opened as the
// import window's browser opens it; the criteria make the preview; "All" of the view, or the records of the source with
// those RECNOs.
#pragma once

#include "cli/LibraryCommand.h"

namespace hadr::cli {

class LibImportCommand : public LibraryCommand {
public:
    LibImportCommand();

protected:
    int Execute(const ParsedArgs& args, CommandIo& io) override;
};

}  // namespace hadr::cli
