/*
 * Dispatches the hadr-cli command line. AllCommands builds a fresh instance of every command, and
 * RunCli looks the first argument up by name and hands the remaining arguments to that command's
 * Run. The words help, --help and -h print either one command's help or the general usage, which
 * lists the commands in the order AllCommands adds them. No arguments, or an unknown command,
 * print the usage on standard error and give kExitRefused.
 */
#include "cli/Cli.h"

#include <algorithm>

#include "cli/AddCommand.h"
#include "cli/AddKeyCommand.h"
#include "cli/BackupCommand.h"
#include "cli/ChangePasswordCommand.h"
#include "cli/CheckCommand.h"
#include "cli/CompactCommand.h"
#include "cli/ContinueCommand.h"
#include "cli/DeleteCommand.h"
#include "cli/DictMergeCommand.h"
#include "cli/DissemCommand.h"
#include "cli/DuplicatesCommand.h"
#include "cli/EditCommand.h"
#include "cli/ExportCommand.h"
#include "cli/ExtractCommand.h"
#include "cli/FilterTextCommand.h"
#include "cli/FlagsCommand.h"
#include "cli/ImportCommand.h"
#include "cli/InitCommand.h"
#include "cli/KeyCheckCommand.h"
#include "cli/LibAddCommand.h"
#include "cli/LibCreateCommand.h"
#include "cli/LibDeleteCommand.h"
#include "cli/LibExportCommand.h"
#include "cli/LibImportCommand.h"
#include "cli/LibListCommand.h"
#include "cli/MatchCommand.h"
#include "cli/PagesCommand.h"
#include "cli/PasswdCommand.h"
#include "cli/PatIndexCommand.h"
#include "cli/QueryCommand.h"
#include "cli/RepairCommand.h"
#include "cli/ReportCommand.h"
#include "cli/RestampCommand.h"
#include "cli/SchemaCommand.h"
#include "cli/SearchCommand.h"
#include "cli/SettingsCommand.h"
#include "cli/SourceCommand.h"
#include "cli/StatsCommand.h"
#include "cli/StoreWordsCommand.h"
#include "cli/SyncEmailCommand.h"
#include "cli/TablesCommand.h"
#include "cli/ViewCommand.h"
#include "cli/WordListCommand.h"

namespace hadr::cli {

namespace {

std::string GeneralUsage() {
    std::string text = "Usage: hadr-cli COMMAND [ARGUMENTS] (hadr-cli help COMMAND for its options)\nCommands:\n";
    for (const std::unique_ptr<Command>& command : AllCommands()) {
        // Pads each name to column 8, capped so that at least one space follows: "add" gets 5
        // spaces and "change-password" gets 1.
        text += "  " + command->Name() + std::string(8 - std::min<size_t>(7, command->Name().size()), ' ') +
                command->Description() + "\n";
    }
    return text;
}

// A linear search by exact name; the first match wins.
Command* Find(const std::vector<std::unique_ptr<Command>>& commands, const std::string& name) {
    for (const std::unique_ptr<Command>& command : commands) {
        if (command->Name() == name) return command.get();
    }
    return nullptr;
}

}  // namespace

// Every call builds new command objects, and a command can be run or listed only once it is added
// here; its position sets its place in the usage listing.
std::vector<std::unique_ptr<Command>> AllCommands() {
    std::vector<std::unique_ptr<Command>> commands;
    commands.push_back(std::make_unique<InitCommand>());
    commands.push_back(std::make_unique<TablesCommand>());
    commands.push_back(std::make_unique<SchemaCommand>());
    commands.push_back(std::make_unique<ImportCommand>());
    commands.push_back(std::make_unique<ExportCommand>());
    commands.push_back(std::make_unique<QueryCommand>());
    commands.push_back(std::make_unique<CheckCommand>());
    commands.push_back(std::make_unique<PagesCommand>());
    commands.push_back(std::make_unique<RepairCommand>());
    commands.push_back(std::make_unique<CompactCommand>());
    commands.push_back(std::make_unique<PasswdCommand>());
    commands.push_back(std::make_unique<BackupCommand>());
    commands.push_back(std::make_unique<ChangePasswordCommand>());
    commands.push_back(std::make_unique<SettingsCommand>());
    commands.push_back(std::make_unique<AddCommand>());
    commands.push_back(std::make_unique<ContinueCommand>());
    commands.push_back(std::make_unique<EditCommand>());
    commands.push_back(std::make_unique<DeleteCommand>());
    commands.push_back(std::make_unique<RestampCommand>());
    commands.push_back(std::make_unique<SourceCommand>());
    commands.push_back(std::make_unique<KeyCheckCommand>());
    commands.push_back(std::make_unique<MatchCommand>());
    commands.push_back(std::make_unique<ExtractCommand>());
    commands.push_back(std::make_unique<AddKeyCommand>());
    commands.push_back(std::make_unique<PatIndexCommand>());
    commands.push_back(std::make_unique<WordListCommand>());
    commands.push_back(std::make_unique<StoreWordsCommand>());
    commands.push_back(std::make_unique<FilterTextCommand>());
    commands.push_back(std::make_unique<ViewCommand>());
    commands.push_back(std::make_unique<SearchCommand>());
    commands.push_back(std::make_unique<FlagsCommand>());
    commands.push_back(std::make_unique<DuplicatesCommand>());
    commands.push_back(std::make_unique<SyncEmailCommand>());
    commands.push_back(std::make_unique<StatsCommand>());
    commands.push_back(std::make_unique<ReportCommand>());
    commands.push_back(std::make_unique<DissemCommand>());
    commands.push_back(std::make_unique<LibListCommand>());
    commands.push_back(std::make_unique<LibCreateCommand>());
    commands.push_back(std::make_unique<LibAddCommand>());
    commands.push_back(std::make_unique<LibDeleteCommand>());
    commands.push_back(std::make_unique<LibExportCommand>());
    commands.push_back(std::make_unique<LibImportCommand>());
    commands.push_back(std::make_unique<DictMergeCommand>());
    return commands;
}

int RunCli(const std::vector<std::string>& args, CommandIo& io) {
    const std::vector<std::unique_ptr<Command>> commands = AllCommands();
    // Running with no command at all is a refusal, and the usage goes to standard error.
    if (args.empty()) {
        io.err << GeneralUsage();
        return kExitRefused;
    }
    if (args[0] == "help" || args[0] == "--help" || args[0] == "-h") {
        // Help for an unknown name falls through to the general usage and still exits 0; any
        // arguments after the name are ignored.
        if (args.size() > 1) {
            if (Command* command = Find(commands, args[1])) {
                io.out << command->Help();
                return kExitOk;
            }
        }
        io.out << GeneralUsage();
        return kExitOk;
    }
    Command* command = Find(commands, args[0]);
    if (!command) {
        io.err << "Unknown command '" << args[0] << "'.\n" << GeneralUsage();
        return kExitRefused;
    }
    // The command name is dropped, so the command sees only its own arguments, and its exit status
    // is returned as it is.
    return command->Run(std::vector<std::string>(args.begin() + 1, args.end()), io);
}

}  // namespace hadr::cli
