/*
 * Runs either Clear Source or Fill Source on an opened register and prints one summary line with
 * the changed count the walk reports. Options are validated before the register opens, so a usage
 * error leaves the data untouched. The view filter is applied next, and then the chosen operation
 * walks the register context. Clear Source gets a user interface that shows nothing; Fill Source
 * takes none.
 */
#include "cli/SourceCommand.h"

#include "cli/FilterStepOption.h"
#include "register/TextTools.h"

namespace hadr::cli {

namespace {

// The message box the window shows when the codes are cleared says nothing a script needs: the verb
// prints its own line.
class QuietUserInterface : public UserInterface {
public:
    // Password and challenge prompts get no answer, Confirm answers No and Progress always returns
    // true, so a run never waits on input.
    std::optional<std::string> AskPassword(const PasswordPromptRequest&) override { return std::nullopt; }
    std::string AskChallenge(const std::string&) override { return {}; }
    void ShowMessage(const std::string&) override {}
    bool Confirm(const std::string&) override { return false; }
    void BeginProgress(const std::string&) override {}
    bool Progress(int) override { return true; }
    void EndProgress() override {}
};

}  // namespace

SourceCommand::SourceCommand()
    : RegisterCommand("source", "Clears a source code from the register or fills empty sources of the view.", {"DIR"},
                      {{"clear", "CODE", "Clear Source: the records whose source is exactly CODE"},
                       {"replace-with", "NEW", "what Clear Source puts in place of CODE (empty without it)"},
                       {"fill", "VALUE", "Fill Source: the records of the view without a source get VALUE"},
                       {"filter", "TEXT", "the view's filter (the whole register without it)"},
                       FilterStepOption()}) {}

int SourceCommand::Execute(const ParsedArgs& args, CommandIo& io) {
    const std::optional<std::string> clear = args.Option("clear");
    const std::optional<std::string> fill = args.Option("fill");
    // Exactly one of the two must be given; both or neither is refused.
    if (clear.has_value() == fill.has_value()) throw UsageError("Give either --clear CODE or --fill VALUE.");
    if (args.Option("replace-with") && !clear) throw UsageError("--replace-with goes with --clear.");
    const std::unique_ptr<OpenedRegister> opened = OpenRegister(args, io);
    ApplyFilterOption(args, *opened, io);
    if (clear) {
        QuietUserInterface ui;
        // Code and replacement are converted to engine names; without --replace-with the
        // replacement is the empty string, so matching sources are blanked.
        const BulkWalkResult result =
            ClearSource(opened->context, ui, EngineName(*clear), EngineName(args.Option("replace-with").value_or("")));
        // The message echoes the code as typed (UTF-8), not the converted engine name.
        io.out << "Cleared source code '" << *clear << "' from " << result.changed << " records.\n";
    } else {
        const BulkWalkResult result = FillSource(opened->context, EngineName(*fill));
        io.out << "Filled " << result.changed << " records with source '" << *fill << "'.\n";
    }
    return kExitOk;
}

}  // namespace hadr::cli
