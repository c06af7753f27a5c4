// The one door through which the application core talks to the user: every password prompt, message
// box, confirmation, challenge and progress display. The Qt program shows dialogs, the command line
// uses the terminal, tests script the answers and record what was shown. The core never opens a window
// itself.
//
// Texts are Windows-1252 bytes, exactly as the user must see them; an implementation converts them at
// its edge. Every call is modal: it returns once the user has answered. Implementations must not throw
// for a user's answer (an abort is a result, not an error).
#pragma once

#include <optional>
#include <string>

namespace hadr {

// The answer to a question with the buttons Yes, No and Cancel.
enum class ConfirmAnswer { kYes, kNo, kCancel };

// What the password prompt shows besides its fixed texts.
struct PasswordPromptRequest {
    std::string promptLine;    // " Program access PASSWORD: /home/user/hadr" ...
    std::string machinesList;  // the known-machines list as last read, shown after "Machine ID: "
};

class UserInterface {
public:
    virtual ~UserInterface() = default;

    // The password prompt (TAddPassWordForm, PasswordPrompt.h has its behaviour). The entered text when
    // the user pressed "Ok"; nothing for "Abort/Exit".
    virtual std::optional<std::string> AskPassword(const PasswordPromptRequest& request) = 0;
    // The challenge window (TNewComputer) showing the control question; the answer typed, empty for
    // "Abort/Exit".
    virtual std::string AskChallenge(const std::string& question) = 0;
    // A message box with one "OK" button.
    virtual void ShowMessage(const std::string& text) = 0;
    // The same under a caption of its own; without one of its own an implementation shows the text as
    // ShowMessage does.
    virtual void ShowTitledMessage(const std::string& caption, const std::string& text) {
        (void)caption;
        ShowMessage(text);
    }
    // A question with the buttons Yes and No; true for Yes.
    virtual bool Confirm(const std::string& text) = 0;
    // A question with the buttons Yes, No and Cancel. Without a three-button box of its own an
    // implementation asks Yes/No, and No stands for both No and Cancel.
    virtual ConfirmAnswer AskYesNoCancel(const std::string& text) {
        return Confirm(text) ? ConfirmAnswer::kYes : ConfirmAnswer::kNo;
    }

    // The progress display of a long operation: started with its text, moved from 0 to 100, ended.
    // Progress answers false once the user asked to stop.
    virtual void BeginProgress(const std::string& text) = 0;
    virtual bool Progress(int percentDone) = 0;
    virtual void EndProgress() = 0;
};

}  // namespace hadr
