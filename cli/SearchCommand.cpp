/*
 * Runs Find over the register view the filter steps build, and with --all runs Find Next until it
 * fails. It prints the RECNO of each record the search stops on. The one RegisterSearch object
 * serves Find, every FindNext and the closing filter expression.
 */
#include "cli/SearchCommand.h"

#include "cli/FilterStepOption.h"
#include "cli/TerminalUserInterface.h"
#include "cli/TextArgument.h"
#include "cli/ViewOutput.h"
#include "store/components/TABSTable.h"
#include "store/platform/Windows1252.h"
#include "views/RegisterSearch.h"

namespace hadr::cli {

namespace {

// "?" at the end of --all: that it finds no more is the answer, not a message.
class NoMessages : public TerminalUserInterface {
public:
    using TerminalUserInterface::TerminalUserInterface;
    // Drops only titled messages, so the --all loop ends quietly; plain messages still reach
    // standard error through the base class.
    void ShowTitledMessage(const std::string&, const std::string&) override {}
};

}  // namespace

SearchCommand::SearchCommand()
    : RegisterCommand("search", "Find (and with --all Find Next until the end) over the view: RECNO a line.",
                      {"DIR", "TEXT"},
                      {FilterStepOption(),
                       {"all", "", "go on with \"?\" until nothing more is found"},
                       {"filter", "", "also print the filter \"X\" sets, as the last line"}}) {}

int SearchCommand::Execute(const ParsedArgs& args, CommandIo& io) {
    // The text is read and checked for Windows-1252 before the register opens, so bad text fails
    // without touching the data.
    const std::string text = TextArgument(args.positionals[1], "search text", io);
    const std::unique_ptr<OpenedRegister> opened = OpenRegister(args, io);
    ApplyViewOrder(args, *opened);
    // --filter is this verb's own flag: the steps alone make the view.
    TerminalUserInterface ui(io);
    for (const FilterStep& step : FilterStepsOf(args, io)) RunFilterStep(step, opened->view, ui);

    quorvane::TABSTable& view = opened->data.RegisterTable;
    RegisterSearch search;
    // A first miss returns the faults status, with the message shown through ui; on a hit, RECNO
    // is read from the record where Find left the view.
    if (!search.Find(view, text, ui)) return kExitFaults;
    io.out << view.FieldByName("RECNO").AsInteger() << "\n";
    if (args.Option("all")) {
        NoMessages quiet(io);
        while (search.FindNext(view, text, quiet)) io.out << view.FieldByName("RECNO").AsInteger() << "\n";
    }
    // This line prints whether or not --all ran, so it reflects the search as it stands after the
    // last Find or FindNext.
    if (args.Option("filter")) io.out << quorvane::Windows1252ToUtf8(SearchFilterExpression(search.Filter())) << "\n";
    return kExitOk;
}

}  // namespace hadr::cli
