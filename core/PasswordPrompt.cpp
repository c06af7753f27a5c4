/*
 * Keeps the state of the password prompt in a model that has no window. Show resets the text,
 * outcome and focus for a new showing. Editing calls change only the hidden text, and PressOk or
 * PressAbort fixes the outcome that Answer reads. RunPasswordPrompt is the path the rooms use: it
 * records the prompt line, asks through the UserInterface and keeps an accepted answer.
 */
#include "core/PasswordPrompt.h"

namespace hadr {

PasswordPromptModel::PasswordPromptModel(const PasswordPromptRequest& request, const Platform& platform)
    : m_request(request), m_platform(platform) {}

std::string PasswordPromptModel::MachinesLine() const {
    return PromptText::kMachineIdPrefix + m_request.machinesList;
}

void PasswordPromptModel::CheckCapsLock() {
    m_capsWarning = m_platform.CapsLockOn();
}

void PasswordPromptModel::Show() {
    CheckCapsLock();
    m_text.clear();
    // Resetting the outcome means a second showing gives no answer until Ok is pressed again.
    m_outcome = Outcome::kOpen;
    m_focus = Focus::kPassword;
}

void PasswordPromptModel::EnterPasswordField() {
    m_focus = Focus::kPassword;
    CheckCapsLock();
}

void PasswordPromptModel::LeavePasswordField() {
    m_focus = Focus::kOk;
}

void PasswordPromptModel::TypeCharacter(char c) {
    m_text += c;
}

void PasswordPromptModel::Backspace() {
    // Backspace on an empty field does nothing.
    if (!m_text.empty()) m_text.pop_back();
}

void PasswordPromptModel::SetText(const std::string& text) {
    m_text = text;
}

void PasswordPromptModel::PressOk() {
    m_outcome = Outcome::kAccepted;
}

void PasswordPromptModel::PressAbort() {
    m_outcome = Outcome::kAborted;
}

std::optional<std::string> PasswordPromptModel::Answer() const {
    // An open or aborted prompt yields nothing, even when text was typed.
    if (m_outcome != Outcome::kAccepted) return std::nullopt;
    return m_text;
}

std::optional<std::string> RunPasswordPrompt(UserInterface& ui, RunTimeValues& values, const std::string& promptLine,
                                             const std::string& machinesList) {
    // The prompt line is stored before asking, even if the prompt is later aborted;
    // lastEnteredPassword changes only on an accepted answer.
    values.promptLine = promptLine;
    std::optional<std::string> answer = ui.AskPassword({promptLine, machinesList});
    if (answer) values.lastEnteredPassword = *answer;
    return answer;
}

}  // namespace hadr
