// The base of the library exchange's verbs (lib-list, lib-create, lib-add, lib-delete, lib-export,
// lib-import, dict-merge): the register of DIR opened as the register verbs open it, with its library
// catalogue, the run-time values the library core reads (DIR's stores, its library folder and its
// activity log), and a user interface for the command line: the messages on standard output, every
// library password prompt answered with --library-password (else the stores' password), the Yes/No/Cancel
// question answered Yes (the verb is the user's answer).
//
// The verbs run the same core as the windows (library/). Exit 0 when the command ran (a count of 0
// included), 2 when it was refused with one of the program's messages or failed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cli/RegisterCommand.h"
#include "library/LibraryContext.h"
#include "library/LibraryExport.h"
#include "store/file/Store.h"

namespace hadr::cli {

class LibraryCommandInterface : public UserInterface {
public:
    LibraryCommandInterface(CommandIo& io, std::string password) : m_io(io), m_password(std::move(password)) {}
    std::optional<std::string> AskPassword(const PasswordPromptRequest&) override { return m_password; }
    std::string AskChallenge(const std::string&) override { return {}; }
    void ShowMessage(const std::string& text) override;
    bool Confirm(const std::string&) override { return true; }
    ConfirmAnswer AskYesNoCancel(const std::string&) override { return ConfirmAnswer::kYes; }
    void BeginProgress(const std::string&) override {}
    bool Progress(int) override { return true; }
    void EndProgress() override {}
    int MessagesShown() const { return m_shown; }

private:
    CommandIo& m_io;
    std::string m_password;
    int m_shown = 0;
};

// The command's day with the time of day of the machine, for the log lines.
class CommandClock : public Clock {
public:
    explicit CommandClock(int32_t today) : m_today(today) {}
    LocalDateTime Now() const override;

private:
    int32_t m_today;
};

struct OpenedLibrary {
    OpenedLibrary(CommandIo& io, std::unique_ptr<OpenedRegister> opened, const std::string& dir,
                  const std::string& password, const std::string& libraryPassword);
    ~OpenedLibrary();

    std::unique_ptr<OpenedRegister> opened;
    CommandClock clock;
    LibraryCommandInterface ui;
    LibraryState state;
    LibraryContext context;
};

class LibraryCommand : public RegisterCommand {
protected:
    LibraryCommand(std::string name, std::string description, std::vector<std::string> positionals,
                   std::vector<OptionRule> options);

    std::unique_ptr<OpenedLibrary> OpenLibraryExchange(const ParsedArgs& args, CommandIo& io) const;

public:
    // The criteria options (--start-date, --end-date, --from, --to, --source) and whether any was given.
    static std::vector<OptionRule> CriteriaOptions();

protected:
    static ExportCriteria Criteria(const ParsedArgs& args, CommandIo& io, bool& given);
    // The bookmarks of the records with the RECNOs of --recno that the dataset's view shows, in view
    // order; "Record RECNO N not found" for one it does not show.
    static std::vector<quorvane::RecordRef> RecnoSelection(const ParsedArgs& args, quorvane::TABSTable& view);
    // The view's records as CSV with the fields the export and import grids show.
    static void WriteGridView(quorvane::TABSTable& view, std::ostream& out);
};

}  // namespace hadr::cli
