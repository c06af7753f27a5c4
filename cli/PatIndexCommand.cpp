/*
 * Implements the patindex verb. The key name is read first, then the register and dictionary are
 * opened, and the register view is shaped by the order and filter options. The pattern key is
 * selected by name, and the four switch options are turned into PatternIndexOptions.
 * GeneratePatternIndex then runs with a TerminalUserInterface over the command's streams, and its
 * three counts are printed as a two-row CSV.
 */
#include "cli/PatIndexCommand.h"

#include "analysis/PatternIndex.h"
#include "analysis/PatternKeyTable.h"
#include "cli/Csv.h"
#include "cli/StoreCommand.h"
#include "cli/TerminalUserInterface.h"
#include "cli/TextArgument.h"

namespace hadr::cli {

PatIndexCommand::PatIndexCommand()
    : RegisterCommand("patindex", "Runs a pattern key over the register and writes the pattern index.", {"DIR"},
                      {{"key", "NAME", "the name of the pattern key to run (required)"},
                       {"index", "NAME", "the register's order (physical order without it)"},
                       {"filter", "TEXT", "the register's filter"},
                       {"keep", "", "keep the rows the pattern index holds (Clear Current Index unticked)"},
                       {"no-subject", "", "leave the referred subject out"},
                       {"no-raw", "", "leave the raw data out"},
                       {"no-disposition", "", "leave the disposition out"}}) {}

int PatIndexCommand::Execute(const ParsedArgs& args, CommandIo& io) {
    // --key is checked before the register is opened, so a missing key is refused before any
    // password is asked for.
    const std::optional<std::string> keyOption = args.Option("key");
    if (!keyOption) throw UsageError("patindex needs --key NAME.");
    // The name is converted with TextArgument, but the not-found message quotes the option as the
    // user typed it.
    const std::string keyName = TextArgument(*keyOption, "key name", io);
    const std::unique_ptr<OpenedRegister> opened = OpenRegister(args, io);
    OpenDictionary(*opened);
    TDataModule1& data = opened->data;
    quorvane::TABSTable& view = data.RegisterTable;
    // The order is set whenever --index is given, even when it is empty. An empty --filter leaves
    // the view unfiltered.
    if (const std::optional<std::string> index = args.Option("index")) view.SetIndexName(EngineName(*index));
    if (const std::optional<std::string> filter = args.Option("filter"); filter && !filter->empty()) {
        view.SetFilter(EngineName(*filter));
        view.SetFiltered(true);
    }
    // PatKey has to be open before a key can be selected by name in it.
    data.PatKey.Open();
    if (!SelectPatternKeyByName(data.PatKey, keyName))
        throw std::runtime_error("Pattern key '" + *keyOption + "' not found");
    PatternIndexOptions options;
    // Each switch unticks its box: the option being present makes the field false, so with no
    // switches all four boxes are ticked.
    options.clearCurrentIndex = !args.Option("keep");
    options.referredSubject = !args.Option("no-subject");
    options.rawData = !args.Option("no-raw");
    options.dispositionData = !args.Option("no-disposition");
    TerminalUserInterface ui(io);
    const PatternIndexResult result = GeneratePatternIndex(data, args.positionals[0], io.fs, ui, options);
    // The result reports whether the run went ahead; a refused run returns without writing any
    // CSV.
    if (!result.ran) return kExitRefused;
    // Writes a header row and one data row, for example Records,Hits,NewRows followed by 120,7,5.
    io.out << CsvRecord({"Records", "Hits", "NewRows"})
           << CsvRecord(
                  {std::to_string(result.records), std::to_string(result.hits), std::to_string(result.rowsAdded)});
    return kExitOk;
}

}  // namespace hadr::cli
