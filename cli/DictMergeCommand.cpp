/*
 * Opens DIR for a library exchange, opens its dictionary and merges the lists of the given
 * dictionary into it. When MergeDictionary returns false, the command exits with status 2.
 */
#include "cli/DictMergeCommand.h"

#include "library/LibraryImport.h"

namespace hadr::cli {

DictMergeCommand::DictMergeCommand()
    : LibraryCommand("dict-merge", "Merges another installation's e-mail and word lists into DIR's dictionary.",
                     {"DIR", "DICTIONARY"}, {}) {}

int DictMergeCommand::Execute(const ParsedArgs& args, CommandIo& io) {
    const std::unique_ptr<OpenedLibrary> library = OpenLibraryExchange(args, io);
    OpenDictionary(*library->opened);
    return MergeDictionary(library->context, args.positionals.at(1)) ? kExitOk : kExitRefused;
}

}  // namespace hadr::cli
