/*
 * Offers one option per bulk flag command, plus --step. It requires exactly one flag option, opens
 * the register, applies the steps, runs the chosen command over the view and prints how many
 * records it changed.
 */
#include "cli/FlagsCommand.h"

#include "cli/FilterStepOption.h"

namespace hadr::cli {

namespace {

struct FlagOption {
    const char* name;
    FlagCommand command;
    const char* description;
};

// This table drives both the option list and the lookup in Execute, so a new row adds both. The
// usage message, however, names the flags by hand.
constexpr FlagOption kFlagOptions[] = {
    {"mark-todo", FlagCommand::kMarkToDo, "Mark To Do: CheckThis set"},
    {"unmark-todo", FlagCommand::kUnMarkToDo, "UnMark To Do: CheckThis cleared"},
    {"clear-library", FlagCommand::kClearLibrary, "Clear Library: LibOut cleared"},
    {"clear-import", FlagCommand::kClearImport, "Clear Import: ImportIn cleared"},
};

std::vector<OptionRule> Options() {
    std::vector<OptionRule> options;
    for (const FlagOption& flag : kFlagOptions) options.push_back({flag.name, "", flag.description});
    options.push_back(FilterStepOption());
    return options;
}

}  // namespace

FlagsCommand::FlagsCommand()
    : RegisterCommand("flags", "Sets or clears a flag on every record of the view (the Edit menu's commands).", {"DIR"},
                      Options()) {}

int FlagsCommand::Execute(const ParsedArgs& args, CommandIo& io) {
    const FlagOption* chosen = nullptr;
    // Every option is scanned, so giving two flags is a usage error rather than the first one
    // winning.
    for (const FlagOption& flag : kFlagOptions) {
        if (!args.Option(flag.name)) continue;
        if (chosen) throw UsageError("Give one of --mark-todo, --unmark-todo, --clear-library, --clear-import.");
        chosen = &flag;
    }
    if (!chosen) throw UsageError("Give one of --mark-todo, --unmark-todo, --clear-library, --clear-import.");
    // The flag choice is settled before the register is opened, so a usage error never opens the
    // store.
    const std::unique_ptr<OpenedRegister> opened = OpenRegister(args, io);
    ApplyFilterOption(args, *opened, io);
    // Only the number of changed records is printed.
    io.out << opened->view.RunFlagCommand(chosen->command).changed << "\n";
    return kExitOk;
}

}  // namespace hadr::cli
