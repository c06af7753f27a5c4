// The UserInterface of the command line: message boxes are lines on standard error (UTF-8, the
// caption left out), password prompts read a secret from the terminal, confirmations answer No (a
// script is never asked), progress shows nothing.
#pragma once

#include "cli/Command.h"
#include "core/UserInterface.h"

namespace hadr::cli {

class TerminalUserInterface : public UserInterface {
public:
    explicit TerminalUserInterface(CommandIo& io) : m_io(io) {}

    std::optional<std::string> AskPassword(const PasswordPromptRequest& request) override;
    std::string AskChallenge(const std::string& question) override;
    void ShowMessage(const std::string& text) override;
    void ShowTitledMessage(const std::string& caption, const std::string& text) override;
    bool Confirm(const std::string& text) override;
    void BeginProgress(const std::string&) override {}
    bool Progress(int) override { return true; }
    void EndProgress() override {}

private:
    CommandIo& m_io;
};

}  // namespace hadr::cli
