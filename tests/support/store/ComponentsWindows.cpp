/*
 * Implements the scripted engine windows. Each window appends one tagged line to `shown`. An
 * asking window then pops the front of its queue. An empty queue gives a default answer without
 * failing the test: a value-initialized PasswordAnswer, No, or continue. ScopedEngineWindows swaps
 * the engine's global windows pointer for its scope and puts the previous one back.
 */
#include "tests/support/store/ComponentsWindows.h"

namespace quorvane::test {

using quorvane::EngineWindows;

EngineWindows::PasswordAnswer ScriptedEngineWindows::AskPassword(const PasswordPrompt& prompt) {
    shown.push_back("password: " + prompt.title + " | " + prompt.label);
    // An empty queue returns a value-initialized PasswordAnswer, which the header's contract
    // treats as Cancel.
    if (passwordAnswers.empty()) return {};
    PasswordAnswer answer = passwordAnswers.front();
    passwordAnswers.pop_front();
    return answer;
}

bool ScriptedEngineWindows::AskYesNo(const std::string& question) {
    shown.push_back("question: " + question);
    if (yesNoAnswers.empty()) return false;
    bool answer = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return answer;
}

void ScriptedEngineWindows::ShowInformation(const std::string& text) {
    shown.push_back("information: " + text);
}
void ScriptedEngineWindows::ShowWarning(const std::string& text) {
    shown.push_back("warning: " + text);
}
void ScriptedEngineWindows::BeginProgress(const std::string& text) {
    shown.push_back("progress begin: " + text);
}

bool ScriptedEngineWindows::Progress(int percentDone) {
    shown.push_back("progress: " + std::to_string(percentDone));
    // An empty progress queue keeps the operation going. Queueing false lets a test stop it at a
    // chosen step.
    if (progressAnswers.empty()) return true;
    bool answer = progressAnswers.front();
    progressAnswers.pop_front();
    return answer;
}

void ScriptedEngineWindows::EndProgress() {
    shown.push_back("progress end");
}

// Saves whatever was installed before, which may be another scoped set, so nested scopes restore
// in reverse order.
ScopedEngineWindows::ScopedEngineWindows(EngineWindows& windows) : m_previous(quorvane::GetEngineWindows()) {
    quorvane::SetEngineWindows(&windows);
}

ScopedEngineWindows::~ScopedEngineWindows() {
    quorvane::SetEngineWindows(m_previous);
}

}  // namespace quorvane::test
