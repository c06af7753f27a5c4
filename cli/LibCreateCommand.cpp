/*
 * Runs lib-create. It opens the library exchange, converts NAME to the library list's encoding,
 * opens the template store and asks CreateLibrary for the new file. On success it prints the path
 * left in the state's pathBox.
 */
#include "cli/LibCreateCommand.h"

#include "library/LibraryChoice.h"
#include "store/platform/Windows1252.h"

namespace hadr::cli {

LibCreateCommand::LibCreateCommand()
    : LibraryCommand("lib-create", "Creates NAMEdLibrary.abs in DIR, empty, from DIR's template library.",
                     {"DIR", "NAME"}, {}) {}

int LibCreateCommand::Execute(const ParsedArgs& args, CommandIo& io) {
    const std::unique_ptr<OpenedLibrary> library = OpenLibraryExchange(args, io);
    bool lossy = false;
    // lossy is set when a character of the UTF-8 name has no Windows-1252 form, and the command
    // then stops before the template store is opened.
    const std::string name = quorvane::Utf8ToWindows1252(args.positionals.at(1), &lossy);
    if (lossy) throw std::runtime_error("The name holds characters the library list cannot keep.");
    OpenLibraryStore(library->context, library->opened->values.libraryTemplatePath);
    if (!CreateLibrary(library->context, name)) return kExitRefused;
    io.out << quorvane::Windows1252ToUtf8(library->state.pathBox) << "\n";
    return kExitOk;
}

}  // namespace hadr::cli
