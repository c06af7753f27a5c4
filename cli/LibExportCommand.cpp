/*
 * Runs lib-export. It checks the options, builds the criteria and opens the exchange, then chooses
 * the library from the catalogue. After an optional preview it does one of three things: export
 * all, export the chosen RECNOs, or print the preview as CSV.
 */
#include "cli/LibExportCommand.h"

#include "library/LibraryChoice.h"
#include "library/LibraryExport.h"

namespace hadr::cli {

namespace {

// The export options follow the shared criteria options.
std::vector<OptionRule> ExportOptions() {
    std::vector<OptionRule> options = LibraryCommand::CriteriaOptions();
    options.push_back({"all", "", "\"All\": every record of the view (the whole register without criteria)"});
    options.push_back({"recno", "N", "\"Selected\": the register record with this RECNO", true});
    options.push_back({"delete", "", "\"Delete After Export\""});
    return options;
}

}  // namespace

LibExportCommand::LibExportCommand()
    : LibraryCommand("lib-export", "Exports register records to LIBRARY; criteria preview, --all or --recno export.",
                     {"DIR", "LIBRARY"}, ExportOptions()) {}

int LibExportCommand::Execute(const ParsedArgs& args, CommandIo& io) {
    const bool all = args.Option("all").has_value();
    const bool selected = !args.Values("recno").empty();
    // Checked before anything is opened, so contradictory options cost no password prompt.
    if (all && selected) throw UsageError("--all and --recno exclude each other.");
    bool criteriaGiven = false;
    const ExportCriteria criteria = Criteria(args, io, criteriaGiven);
    const std::unique_ptr<OpenedLibrary> library = OpenLibraryExchange(args, io);
    LibraryContext& context = library->context;
    if (!ChooseLibraryFromCatalogue(context, args.positionals.at(1))) return kExitRefused;
    // The preview also runs when neither --all nor --recno was given, because its result is then
    // what gets printed; with --all and no criteria, the view stays the whole register.
    if (criteriaGiven || (!all && !selected)) {
        if (!PreviewExport(context, criteria)) return kExitRefused;
    }
    quorvane::TABSTable& view = library->opened->data.RegisterTable;
    const bool deleteAfter = args.Option("delete").has_value();
    if (all) {
        ExportAll(context, deleteAfter);
    } else if (selected) {
        // RecnoSelection works on the view as the preview left it, so a RECNO the criteria
        // filtered out is reported as not found.
        ExportSelected(context, RecnoSelection(args, view), deleteAfter);
    } else {
        WriteGridView(view, io.out);
    }
    return kExitOk;
}

}  // namespace hadr::cli
