/*
 * Runs lib-add: it opens the library exchange for DIR and hands LIBRARY to
 * ChooseLibraryFromBrowser, and a false result becomes kExitRefused.
 */
#include "cli/LibAddCommand.h"

#include "library/LibraryChoice.h"
#include "store/platform/Windows1252.h"

namespace hadr::cli {

LibAddCommand::LibAddCommand()
    : LibraryCommand("lib-add", "Chooses a library as the file browser does: opened, and catalogued when new.",
                     {"DIR", "LIBRARY"}, {}) {}

int LibAddCommand::Execute(const ParsedArgs& args, CommandIo& io) {
    const std::unique_ptr<OpenedLibrary> library = OpenLibraryExchange(args, io);
    // Execute prints nothing itself; any output comes from the interface's ShowMessage.
    return ChooseLibraryFromBrowser(library->context, args.positionals.at(1)) ? kExitOk : kExitRefused;
}

}  // namespace hadr::cli
