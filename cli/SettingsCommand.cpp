/*
 * Prints the installation's non-secret settings, optionally after changing the data store
 * location. A typed location is checked and tested for existence before the installation opens, so
 * a refusal costs no password prompt. The edit is posted to the admin row before the listing, so
 * the printed lines show the new value.
 */
#include "cli/SettingsCommand.h"

#include "admin/AdminRecord.h"
#include "admin/AdminTexts.h"
#include "admin/DataLocation.h"
#include "store/components/TABSTable.h"

namespace hadr::cli {

SettingsCommand::SettingsCommand()
    : InstallationCommand("settings",
                          "Prints the settings of the installation in PROGDIR (no secrets); --location sets the data "
                          "store location.",
                          {{"location", "PATH", "the data store (or a file in its folder) to use from now on"}}) {}

int SettingsCommand::Execute(const ParsedArgs& args, CommandIo& io) {
    std::optional<std::string> checked;
    if (const std::optional<std::string> typed = args.Option("location")) {
        // Only the checked form of the path is tested and stored, never the text as typed.
        checked = CheckedDataLocation(*typed);
        // Refused before the password is asked for: nothing would be written.
        if (!DataLocationExists(*checked)) throw std::runtime_error(AdminText::kIncorrectLocation + *checked);
    }
    std::unique_ptr<Installation> installation = OpenInstallation(args, io);
    quorvane::TABSTable& row = installation->data.lcAdminD;
    if (checked) {
        row.Edit();
        row.FieldByName("EDBLocation").SetAsString(*checked);
        row.Post();
    }
    // Each value passes through TerminalLine before it is printed.
    for (const auto& [field, value] : NonSecretSettings(row)) io.out << field << ": " << TerminalLine(value) << "\n";
    return kExitOk;
}

}  // namespace hadr::cli
