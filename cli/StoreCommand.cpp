/*
 * Gives every store verb a --password option and one way to open its STORE argument. The
 * constructor prepends the option to the verb's own options. OpenStore checks the path, resolves
 * the password and opens the store with the verb's read-only flag.
 */
#include "cli/StoreCommand.h"

#include "cli/PasswordSource.h"
#include "store/common/Errors.h"
#include "store/platform/Windows1252.h"

namespace hadr::cli {

namespace {

std::vector<OptionRule> WithPassword(std::vector<OptionRule> options) {
    // Inserted at the front, so --password is listed before the verb's own options.
    options.insert(options.begin(), {"password", "P", "the store's password (else HADR_PASSWORD, else asked)"});
    return options;
}

}  // namespace

StoreCommand::StoreCommand(std::string name, std::string description, std::vector<std::string> positionals,
                           std::vector<OptionRule> options, bool readOnly)
    : Command(std::move(name), std::move(description), std::move(positionals), WithPassword(std::move(options))),
      m_readOnly(readOnly) {}

std::shared_ptr<quorvane::Store> StoreCommand::OpenStore(const ParsedArgs& args, CommandIo& io) const {
    const std::string& path = args.positionals.at(0);
    // The path is checked before ResolvePassword runs, so a missing file is reported without a
    // password prompt.
    if (!io.fs.Exists(path)) throw quorvane::EDatabaseError("", "Database file '" + path + "' does not exist");
    quorvane::StoreOpenOptions options;
    options.password.password = ResolvePassword(args, io);
    options.readOnly = m_readOnly;
    return quorvane::Store::Open(io.fs, path, options);
}

std::string EngineName(const std::string& utf8) {
    return quorvane::Utf8ToWindows1252(utf8);
}

}  // namespace hadr::cli
