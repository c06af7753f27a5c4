/*
 * Runs the init verb. It checks --sample and refuses a folder that already holds a store, both
 * before any password is asked for. Then it creates the folder and has InstallStores write the
 * stores and the generated records.
 */
#include "cli/InitCommand.h"

#include <charconv>
#include <filesystem>

#include "cli/PasswordSource.h"
#include "register/Installation.h"

namespace hadr::cli {

namespace {

// from_chars has to consume the whole text, so "12x" is refused, as are negative counts and values
// too large for int; no option means 0 records.
int SampleCount(const ParsedArgs& args) {
    const std::optional<std::string> text = args.Option("sample");
    if (!text) return 0;
    int count = 0;
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), count);
    if (ec != std::errc() || end != text->data() + text->size() || count < 0) {
        throw UsageError("--sample takes a number of records (0 or more).");
    }
    return count;
}

}  // namespace

InitCommand::InitCommand()
    : Command("init", "Creates LedgroD.abs, ExDict.abs and LedgroDLIBRARY.abs of a fresh installation in DIR.", {"DIR"},
              {{"password", "P", "the password of the stores (else HADR_PASSWORD, else asked twice)"},
               {"sample", "N", "adds N generated register records"}}) {}

int InitCommand::Execute(const ParsedArgs& args, CommandIo& io) {
    const std::string& dir = args.positionals[0];
    // Parsed first, so a bad --sample fails before any store check or password prompt.
    const int samples = SampleCount(args);
    // Refuse before asking for a password that would not be used.
    if (const std::optional<std::string> existing = FirstExistingStore(dir, io.fs)) {
        throw InstallationError("Store file '" + *existing + "' already exists; it is left as it is.");
    }
    const std::string password = ResolvePassword(args, io, true);
    std::error_code error;
    // create_directories also creates missing parents and succeeds on an existing folder; the
    // error_code overload reports failure without throwing.
    std::filesystem::create_directories(dir, error);
    if (error) throw std::runtime_error("Cannot create folder '" + dir + "': " + error.message());

    InstallStores(dir, password, samples, io.today, io.fs);
    io.out << "Created LedgroD.abs, ExDict.abs and LedgroDLIBRARY.abs in " << dir << " with " << samples
           << " sample records.\n";
    return kExitOk;
}

}  // namespace hadr::cli
