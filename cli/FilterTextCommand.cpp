/*
 * Parses the steps and runs each one on a TextFilterRegister, with a terminal user interface
 * standing in for the windows' message boxes. It then prints the composed filter text and the
 * Services caption, both converted to UTF-8. No store is opened.
 */
#include "cli/FilterTextCommand.h"

#include "cli/FilterStepOption.h"
#include "cli/TerminalUserInterface.h"
#include "store/platform/Windows1252.h"
#include "views/FilterSteps.h"

namespace hadr::cli {

FilterTextCommand::FilterTextCommand()
    : Command("filter-text", "Prints the register filter the steps compose and its caption (no store).", {},
              {FilterStepOption()}) {}

int FilterTextCommand::Execute(const ParsedArgs& args, CommandIo& io) {
    const std::vector<FilterStep> steps = FilterStepsOf(args, io);
    TerminalUserInterface ui(io);
    TextFilterRegister composed;
    // The steps run in the order given, and each one works on the filter the earlier steps
    // composed.
    for (const FilterStep& step : steps) RunFilterStep(step, composed, ui);
    io.out << quorvane::Windows1252ToUtf8(composed.Filter().text) << "\n"
           << quorvane::Windows1252ToUtf8(composed.Captions().services) << "\n";
    return kExitOk;
}

}  // namespace hadr::cli
