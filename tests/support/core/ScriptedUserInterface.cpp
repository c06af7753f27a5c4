/*
 * Implements the scripted answers of the UserInterface double. Each ask method records what was
 * shown and then pops the front of its own answer queue, so answers are used in the order they
 * were scripted. An empty queue adds a non-fatal test failure and returns the abort-like answer:
 * nullopt, empty text, false or Cancel. The code under test keeps running, so the test's later
 * checks still report.
 */
#include "tests/support/core/ScriptedUserInterface.h"

#include <gtest/gtest.h>

namespace hadr::test {

// Builds a fresh copy holding only the prompt line of each recorded request, in the order the
// prompts were asked.
std::vector<std::string> ScriptedUserInterface::PromptLines() const {
    std::vector<std::string> lines;
    for (const PasswordPromptRequest& prompt : m_prompts) lines.push_back(prompt.promptLine);
    return lines;
}

std::optional<std::string> ScriptedUserInterface::AskPassword(const PasswordPromptRequest& request) {
    // Recording comes before the queue check, so even an unexpected prompt shows up in Prompts().
    m_prompts.push_back(request);
    if (m_promptAnswers.empty()) {
        ADD_FAILURE() << "unexpected password prompt: " << request.promptLine;
        return std::nullopt;
    }
    // An answer queued by AbortNextPrompt is nullopt, so it returns what the empty-queue case
    // returns, but without failing the test.
    std::optional<std::string> answer = m_promptAnswers.front();
    m_promptAnswers.pop_front();
    return answer;
}

std::string ScriptedUserInterface::AskChallenge(const std::string& question) {
    m_challenges.push_back(question);
    if (m_challengeAnswers.empty()) {
        ADD_FAILURE() << "unexpected challenge: " << question;
        return {};
    }
    std::string answer = m_challengeAnswers.front();
    m_challengeAnswers.pop_front();
    return answer;
}

bool ScriptedUserInterface::Confirm(const std::string& text) {
    m_confirmations.push_back(text);
    if (m_confirmationAnswers.empty()) {
        ADD_FAILURE() << "unexpected confirmation: " << text;
        return false;
    }
    bool answer = m_confirmationAnswers.front();
    m_confirmationAnswers.pop_front();
    return answer;
}

ConfirmAnswer ScriptedUserInterface::AskYesNoCancel(const std::string& text) {
    // Shares the confirmation record with Confirm but draws from its own queue, so a scripted
    // two-button answer is never used for a three-way question.
    m_confirmations.push_back(text);
    if (m_threeWayAnswers.empty()) {
        ADD_FAILURE() << "unexpected Yes/No/Cancel question: " << text;
        return ConfirmAnswer::kCancel;
    }
    const ConfirmAnswer answer = m_threeWayAnswers.front();
    m_threeWayAnswers.pop_front();
    return answer;
}

}  // namespace hadr::test
