/*
 * Runs lib-import. SOURCE must be classified as a source, and it is opened the way the import
 * browser opens it. Criteria, when given, make the preview. Then the whole view is imported, or
 * only the records named by --recno.
 */
#include "cli/LibImportCommand.h"

#include "library/LibraryImport.h"
#include "library/LibraryTexts.h"

namespace hadr::cli {

namespace {

std::vector<OptionRule> ImportOptions() {
    std::vector<OptionRule> options = LibraryCommand::CriteriaOptions();
    options.push_back({"recno", "N", "\"Selected\": the source's record with this RECNO", true});
    return options;
}

}  // namespace

LibImportCommand::LibImportCommand()
    : LibraryCommand("lib-import", "Imports the records of a library or another installation's register.",
                     {"DIR", "SOURCE"}, ImportOptions()) {}

int LibImportCommand::Execute(const ParsedArgs& args, CommandIo& io) {
    bool criteriaGiven = false;
    const ExportCriteria criteria = Criteria(args, io, criteriaGiven);
    const std::unique_ptr<OpenedLibrary> library = OpenLibraryExchange(args, io);
    LibraryContext& context = library->context;
    TDataModule1& data = library->opened->data;
    const std::string& source = args.positionals.at(1);
    // Any pick not classified as kSource shows the program's no-library message and refuses,
    // before anything is opened.
    if (ClassifyImportPick(context.values, data.LibraryData.GetFileSystem(), source) != ImportPick::kSource) {
        context.ui.ShowMessage(LibraryText::kNoLibrarySelected);
        return kExitRefused;
    }
    if (!ChooseImportFromBrowser(context, source)) return kExitRefused;
    // Set before the preview and the import, so the LibraryTable view, and the order
    // RecnoSelection returns, follows this index.
    data.LibraryTable.SetIndexName("ReferDate");
    // Unlike lib-export, no preview runs without criteria, so the view stays the whole source.
    if (criteriaGiven) PreviewImport(context, criteria);
    if (args.Values("recno").empty()) {
        ImportAll(context);
    } else {
        ImportSelected(context, RecnoSelection(args, data.LibraryTable));
    }
    return kExitOk;
}

}  // namespace hadr::cli
