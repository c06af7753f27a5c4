/*
 * Changes a store's password. The new password comes from --new-password or ResolveNewPassword, is
 * converted to Windows-1252, and is passed to the database component's ChangePassword, together
 * with a cipher code when --cipher is set. Any error text the component fills in is printed, and
 * then the result decides the exit status.
 */
#include "cli/PasswdCommand.h"

#include <optional>

#include "cli/PasswordSource.h"
#include "cli/RepairCommand.h"
#include "store/crypto/CipherCodes.h"
#include "store/platform/Windows1252.h"

namespace hadr::cli {

namespace {

std::optional<uint8_t> CipherOption(const ParsedArgs& args) {
    const std::optional<std::string> text = args.Option("cipher");
    if (!text) return std::nullopt;
    // Exactly one character from '0' to '0' + kMaxCipherCode is accepted; "10" fails the length
    // test and "a" fails the range test.
    if (text->size() != 1 || (*text)[0] < '0' || (*text)[0] > '0' + quorvane::kMaxCipherCode) {
        throw UsageError("The cipher code must be a number from 0 to 7.");
    }
    return static_cast<uint8_t>((*text)[0] - '0');
}

}  // namespace

PasswdCommand::PasswdCommand()
    : StoreCommand("passwd", "Changes the password (and cipher) a store is encrypted under.", {"STORE"},
                   {{"new-password", "NEW",
                     "the new password; an empty one makes a plain store (seen in the process list: scripts "
                     "should prefer the next two ways)"},
                    {"new-password-fd", "N",
                     "read the new password from file descriptor N (one line); without either option "
                     "HADR_NEW_PASSWORD, else asked twice"},
                    {"cipher", "CODE", "cipher code 0-7 of the new file (default: the store's own)"}},
                   false) {}

int PasswdCommand::Execute(const ParsedArgs& args, CommandIo& io) {
    const std::optional<std::string> given = args.Option("new-password");
    // --new-password takes precedence; otherwise ResolveNewPassword tries the descriptor, then the
    // environment, then the prompt.
    const std::string newPassword = given ? *given : ResolveNewPassword(args, io);
    const std::optional<uint8_t> cipher = CipherOption(args);
    bool lossy = false;
    // Converting before the component is created means a password outside Windows-1252 fails
    // before the store is touched.
    const std::string newBytes = quorvane::Utf8ToWindows1252(newPassword, &lossy);
    if (lossy) throw std::runtime_error("The new password holds characters outside Windows-1252.");

    std::unique_ptr<quorvane::TABSDatabase> database = MaintenanceComponent(args, io);
    std::string errorText;
    bool changed = false;
    if (cipher) {
        changed = database->ChangePassword(newBytes, *cipher, errorText);
    } else {
        // Connecting once makes CipherAlgorithm the store's own (and checks the current password).
        database->Open();
        database->Close();
        changed = database->ChangePassword(newBytes, errorText);
    }
    // Printed whether or not the change succeeded.
    PrintLines(errorText, io.out);
    if (!changed) return kExitFaults;
    io.out << "The password was changed.\n";
    return kExitOk;
}

}  // namespace hadr::cli
