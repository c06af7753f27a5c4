// A UserInterface for tests: answers come from a script set up in advance ("the next prompt answers
// 'secret'", "the next confirmation answers Yes"), and everything shown is recorded with its exact text.
// A prompt, challenge or confirmation with no scripted answer fails the running test and answers as the
// user's abort would.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "core/UserInterface.h"

namespace hadr::test {

class ScriptedUserInterface : public UserInterface {
public:
    // Script.
    void AnswerNextPrompt(const std::string& text) { m_promptAnswers.emplace_back(text); }
    void AbortNextPrompt() { m_promptAnswers.emplace_back(std::nullopt); }
    void AnswerNextChallenge(const std::string& text) { m_challengeAnswers.push_back(text); }
    void AnswerNextConfirmation(bool yes) { m_confirmationAnswers.push_back(yes); }
    // The next Yes/No/Cancel question.
    void AnswerNextThreeWay(ConfirmAnswer answer) { m_threeWayAnswers.push_back(answer); }
    // Answers not used yet.
    size_t PendingAnswers() const {
        return m_promptAnswers.size() + m_challengeAnswers.size() + m_confirmationAnswers.size() +
               m_threeWayAnswers.size();
    }

    // Record.
    const std::vector<PasswordPromptRequest>& Prompts() const { return m_prompts; }
    std::vector<std::string> PromptLines() const;
    const std::vector<std::string>& Challenges() const { return m_challenges; }  // the questions shown
    const std::vector<std::string>& Messages() const { return m_messages; }
    // The caption of each message, empty for one shown without a caption of its own.
    const std::vector<std::string>& MessageCaptions() const { return m_messageCaptions; }
    const std::vector<std::string>& Confirmations() const { return m_confirmations; }
    const std::vector<std::string>& ProgressTexts() const { return m_progressTexts; }

    std::optional<std::string> AskPassword(const PasswordPromptRequest& request) override;
    std::string AskChallenge(const std::string& question) override;
    void ShowMessage(const std::string& text) override { ShowTitledMessage({}, text); }
    void ShowTitledMessage(const std::string& caption, const std::string& text) override {
        m_messages.push_back(text);
        m_messageCaptions.push_back(caption);
    }
    bool Confirm(const std::string& text) override;
    // Recorded with the two-button questions in Confirmations(); unscripted, it fails the test and
    // answers Cancel.
    ConfirmAnswer AskYesNoCancel(const std::string& text) override;
    void BeginProgress(const std::string& text) override { m_progressTexts.push_back(text); }
    bool Progress(int) override { return true; }
    void EndProgress() override {}

private:
    std::deque<std::optional<std::string>> m_promptAnswers;
    std::deque<std::string> m_challengeAnswers;
    std::deque<bool> m_confirmationAnswers;
    std::deque<ConfirmAnswer> m_threeWayAnswers;
    std::vector<PasswordPromptRequest> m_prompts;
    std::vector<std::string> m_challenges;
    std::vector<std::string> m_messages;
    std::vector<std::string> m_messageCaptions;
    std::vector<std::string> m_confirmations;
    std::vector<std::string> m_progressTexts;
};

}  // namespace hadr::test
