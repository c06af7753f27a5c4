/*
 * Runs lib-delete: it opens the library exchange, has DeleteCatalogueRows remove the matching
 * LibList rows, and prints the count it returns; a count of 0 still exits 0.
 */
#include "cli/LibDeleteCommand.h"

#include "library/LibraryCatalogue.h"

namespace hadr::cli {

LibDeleteCommand::LibDeleteCommand()
    : LibraryCommand("lib-delete", "Removes the catalogue rows of LIBRARY (upper case compared); the file stays.",
                     {"DIR", "LIBRARY"}, {}) {}

int LibDeleteCommand::Execute(const ParsedArgs& args, CommandIo& io) {
    const std::unique_ptr<OpenedLibrary> library = OpenLibraryExchange(args, io);
    io.out << DeleteCatalogueRows(library->opened->data.LibList, args.positionals.at(1)) << "\n";
    return kExitOk;
}

}  // namespace hadr::cli
