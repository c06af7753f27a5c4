/*
 * Maps prompts and messages to the terminal, converting from the engine's Windows-1252 to the
 * terminal's UTF-8 and back.
 */
#include "cli/TerminalUserInterface.h"

#include "store/platform/Windows1252.h"

namespace hadr::cli {

std::optional<std::string> TerminalUserInterface::AskPassword(const PasswordPromptRequest& request) {
    // Without a readSecret function there is no terminal to ask, so the password is absent; a
    // challenge gets an empty answer.
    if (!m_io.readSecret) return std::nullopt;
    std::optional<std::string> answer = m_io.readSecret(quorvane::Windows1252ToUtf8(request.promptLine));
    if (!answer) return std::nullopt;
    return quorvane::Utf8ToWindows1252(*answer);
}

std::string TerminalUserInterface::AskChallenge(const std::string& question) {
    if (!m_io.readSecret) return {};
    // A declined read also becomes an empty answer rather than an absent one.
    return quorvane::Utf8ToWindows1252(m_io.readSecret(quorvane::Windows1252ToUtf8(question)).value_or(""));
}

void TerminalUserInterface::ShowMessage(const std::string& text) {
    m_io.err << TerminalLine(quorvane::Windows1252ToUtf8(text)) << "\n";
}

void TerminalUserInterface::ShowTitledMessage(const std::string&, const std::string& text) {
    ShowMessage(text);
}

bool TerminalUserInterface::Confirm(const std::string& text) {
    // The question is still shown so that a log records what was declined.
    ShowMessage(text);
    return false;
}

}  // namespace hadr::cli
