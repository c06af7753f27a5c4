// A scripted stand-in for the engine's windows: tests queue the answers of the password prompt and of
// yes/no questions, and read back every window the engine asked for, in order. Installed for the life
// of a ScopedEngineWindows.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "store/components/EngineWindows.h"

namespace quorvane::test {

class ScriptedEngineWindows : public quorvane::EngineWindows {
public:
    // Answers for the next prompts; an empty queue answers Cancel / No.
    std::deque<PasswordAnswer> passwordAnswers;
    std::deque<bool> yesNoAnswers;
    std::deque<bool> progressAnswers;  // empty: continue
    // One line per window: "password: <title> | <label>", "question: <text>", "information: <text>",
    // "warning: <text>", "progress begin: <text>", "progress: <percent>", "progress end".
    std::vector<std::string> shown;

    PasswordAnswer AskPassword(const PasswordPrompt& prompt) override;
    bool AskYesNo(const std::string& question) override;
    void ShowInformation(const std::string& text) override;
    void ShowWarning(const std::string& text) override;
    void BeginProgress(const std::string& text) override;
    bool Progress(int percentDone) override;
    void EndProgress() override;
};

class ScopedEngineWindows {
public:
    explicit ScopedEngineWindows(quorvane::EngineWindows& windows);
    ~ScopedEngineWindows();
    ScopedEngineWindows(const ScopedEngineWindows&) = delete;
    ScopedEngineWindows& operator=(const ScopedEngineWindows&) = delete;

private:
    quorvane::EngineWindows* m_previous;
};

}  // namespace quorvane::test
