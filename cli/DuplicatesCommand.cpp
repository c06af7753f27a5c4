/*
 * Builds the option list, opens the register, applies the view order and then the filter steps. It
 * then either checks for duplicates or only shows the marks already present. Last, it writes the
 * resulting view with the chosen fields as CSV.
 */
#include "cli/DuplicatesCommand.h"

#include "cli/FilterStepOption.h"
#include "cli/ViewOutput.h"
#include "views/DuplicateCheck.h"

namespace hadr::cli {

namespace {

// The options run in this order: the repeatable step option, --view-only, each view-order option,
// then the fields option.
std::vector<OptionRule> Options() {
    std::vector<OptionRule> options = {FilterStepOption(),
                                       {"view-only", "", "View Duplicates: the marks as they are, no check"}};
    for (const OptionRule& option : ViewOrderOptions()) options.push_back(option);
    options.push_back(ViewFieldsOption());
    return options;
}

}  // namespace

DuplicatesCommand::DuplicatesCommand()
    : RegisterCommand("duplicates", "Marks the view's duplicates (Check Duplicates) and writes them as CSV.", {"DIR"},
                      Options()) {}

int DuplicatesCommand::Execute(const ParsedArgs& args, CommandIo& io) {
    const std::unique_ptr<OpenedRegister> opened = OpenRegister(args, io);
    // The order is applied before the filter steps narrow the view.
    ApplyViewOrder(args, *opened);
    ApplyFilterOption(args, *opened, io);
    // With --view-only the existing marks are left as they are. Otherwise CheckDuplicates receives
    // the register data as well as the view and marks them afresh.
    if (args.Option("view-only")) {
        ViewDuplicates(opened->view);
    } else {
        CheckDuplicates(opened->data, opened->view);
    }
    WriteView(*opened, ViewFields(args, *opened), io.out);
    return kExitOk;
}

}  // namespace hadr::cli
