/*
 * Runs lib-list: it opens the library exchange and writes a CSV header, then one CSV record for
 * each catalogue row that ReadCatalogue returns, with the text converted from Windows-1252 to
 * UTF-8.
 */
#include "cli/LibListCommand.h"

#include "cli/Csv.h"
#include "library/LibraryCatalogue.h"
#include "store/components/FieldText.h"
#include "store/platform/Windows1252.h"

namespace hadr::cli {

LibListCommand::LibListCommand()
    : LibraryCommand("lib-list", "The library catalogue as CSV: path, name, date.", {"DIR"}, {}) {}

int LibListCommand::Execute(const ParsedArgs& args, CommandIo& io) {
    const std::unique_ptr<OpenedLibrary> library = OpenLibraryExchange(args, io);
    io.out << CsvRecord({"Service", "UserName", "DateSet"});
    for (const CatalogueRow& row : ReadCatalogue(library->opened->data.LibList)) {
        // A dateSet of 0 becomes an empty cell; any other value is written as a short date.
        io.out << CsvRecord({quorvane::Windows1252ToUtf8(row.service), quorvane::Windows1252ToUtf8(row.userName),
                             row.dateSet ? quorvane::FormatShortDate(row.dateSet) : ""});
    }
    return kExitOk;
}

}  // namespace hadr::cli
