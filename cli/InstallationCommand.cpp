/*
 * Gives the installation verbs their PROGDIR positional and a leading --password option.
 * OpenInstallation reads the installation through a new data module whose databases all go through
 * the command's file system.
 */
#include "cli/InstallationCommand.h"

#include "admin/InstallationValues.h"
#include "cli/PasswordSource.h"
#include "core/StoreFiles.h"
#include "store/common/Errors.h"

namespace hadr::cli {

namespace {

// Inserted at the front, so --password comes before the verb's own options in the option rules.
std::vector<OptionRule> WithPassword(std::vector<OptionRule> options) {
    options.insert(options.begin(), {"password", "P", "the program access password (else HADR_PASSWORD, else asked)"});
    return options;
}

}  // namespace

InstallationCommand::InstallationCommand(std::string name, std::string description, std::vector<OptionRule> options)
    : Command(std::move(name), std::move(description), {"PROGDIR"}, WithPassword(std::move(options))) {}

std::unique_ptr<Installation> InstallationCommand::OpenInstallation(const ParsedArgs& args, CommandIo& io) const {
    const std::string& folder = args.positionals.at(0);
    const std::string configuration = JoinPath(folder, kDataStoreFileName);
    if (!io.fs.Exists(configuration)) {
        throw quorvane::EDatabaseError("", "Database file '" + configuration + "' does not exist");
    }
    const std::string password = ResolvePassword(args, io);
    auto installation = std::make_unique<Installation>();
    // This must happen before ReadInstallation opens anything, so that every store is read through
    // io.fs and not the real disk.
    for (quorvane::TABSDatabase* database : installation->data.Databases()) database->SetFileSystem(io.fs);
    ReadInstallation(installation->data, installation->values, folder, password);
    return installation;
}

}  // namespace hadr::cli
