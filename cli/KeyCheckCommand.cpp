/*
 * Runs keycheck: TextArgument reads the key, PatternKeyFaults lists the reasons it is refused,
 * each reason is printed, and any reason means kExitFaults.
 */
#include "cli/KeyCheckCommand.h"

#include "analysis/PatternKey.h"
#include "cli/TextArgument.h"

namespace hadr::cli {

KeyCheckCommand::KeyCheckCommand()
    : Command("keycheck", "Checks a pattern key: the messages that refuse it, one a line (exit 1).", {"KEY"}, {}) {}

int KeyCheckCommand::Execute(const ParsedArgs& args, CommandIo& io) {
    const std::vector<std::string> faults = PatternKeyFaults(TextArgument(args.positionals[0], "key", io));
    for (const std::string& message : faults) io.out << message << "\n";
    return faults.empty() ? kExitOk : kExitFaults;
}

}  // namespace hadr::cli
