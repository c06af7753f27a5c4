/*
 * Runs the `view` verb: opens the register named by DIR, sets the view's order, applies the filter
 * steps, then writes either the count strip or the visible records as CSV. Its options are built
 * once here from the step option, the shared order and field options, and a plain --counts flag.
 */
#include "cli/ViewCommand.h"

#include "cli/FilterStepOption.h"
#include "cli/ViewOutput.h"

namespace hadr::cli {

namespace {

std::vector<OptionRule> Options() {
    std::vector<OptionRule> options = {FilterStepOption()};
    for (const OptionRule& option : ViewOrderOptions()) options.push_back(option);
    options.push_back(ViewFieldsOption());
    options.push_back({"counts", "", "the counts and percentages of the view instead of its records"});
    return options;
}

}  // namespace

ViewCommand::ViewCommand()
    : RegisterCommand("view", "Writes the register view the filter steps make, in its order, as CSV.", {"DIR"},
                      Options()) {}

// The order is set before the filter steps are applied. With --counts the records are never
// written, so --fields is read only on the CSV path.
int ViewCommand::Execute(const ParsedArgs& args, CommandIo& io) {
    const std::unique_ptr<OpenedRegister> opened = OpenRegister(args, io);
    ApplyViewOrder(args, *opened);
    ApplyFilterOption(args, *opened, io);
    if (args.Option("counts")) {
        WriteCounts(*opened, io.out);
        return kExitOk;
    }
    WriteView(*opened, ViewFields(args, *opened), io.out);
    return kExitOk;
}

}  // namespace hadr::cli
