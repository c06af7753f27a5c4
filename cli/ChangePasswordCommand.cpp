/*
 * Runs change-password. It opens the installation with the current password, then gets the new
 * one, converts it to Windows-1252 and trims it. A password that cannot be converted, or that ends
 * up blank, is refused by a throw before Administration is built, so no store is touched.
 * Otherwise Administration changes the stores, showing a progress panel and sending every message
 * it shows to standard output.
 */
#include "cli/ChangePasswordCommand.h"

#include "admin/AdminTexts.h"
#include "admin/Administration.h"
#include "cli/PasswordSource.h"
#include "cli/RepairCommand.h"
#include "cli/TerminalProgressPanel.h"
#include "cli/TerminalUserInterface.h"
#include "store/platform/Windows1252.h"

namespace hadr::cli {

namespace {

// The change's messages are its result: on standard output, line by line.
class ResultMessages : public TerminalUserInterface {
public:
    explicit ResultMessages(CommandIo& io) : TerminalUserInterface(io), m_out(io.out) {}
    // ShowMessage is the only override, so other prompts keep the base terminal behaviour.
    void ShowMessage(const std::string& text) override { PrintLines(text, m_out); }

private:
    std::ostream& m_out;
};

}  // namespace

ChangePasswordCommand::ChangePasswordCommand()
    : InstallationCommand("change-password",
                          "Re-encrypts every store of the installation in PROGDIR under a new password, all or "
                          "nothing.",
                          {{"new-password-fd", "N",
                            "read the new program access password from file descriptor N (one line; else "
                            "HADR_NEW_PASSWORD, else asked twice); blanks around it are dropped"},
                           {"library", "LIBRARY", "a library store to re-encrypt as well", true}}) {}

int ChangePasswordCommand::Execute(const ParsedArgs& args, CommandIo& io) {
    std::unique_ptr<Installation> installation = OpenInstallation(args, io);
    bool lossy = false;
    // The conversion reports through lossy whether any character had no Windows-1252 form; such a
    // password is refused rather than stored altered.
    const std::string newPassword = TrimPassword(quorvane::Utf8ToWindows1252(ResolveNewPassword(args, io), &lossy));
    if (lossy) throw std::runtime_error("The new password holds characters outside Windows-1252.");
    // Refused before anything changes: a blank password would leave every store unencrypted.
    if (newPassword.empty()) throw std::runtime_error(AdminText::kBlankPassword);

    ResultMessages ui(io);
    TerminalProgressPanel panel(io);
    InstallationClock clock(io.today);
    Administration administration(installation->data, installation->values, ui, clock);
    administration.AttachPanel(panel);
    PasswordChangeRequest request;
    request.newProgramPassword = newPassword;
    // Each --library value is passed on, so every library named is re-encrypted along with the
    // installation's stores.
    request.libraries = args.Values("library");
    // The stores are left closed once the change is over.
    request.after = StoresAfter::kClosed;
    // A false result means the change stopped, which gives exit status 1.
    return administration.ChangePassword(request) ? kExitOk : kExitFaults;
}

}  // namespace hadr::cli
