// The few windows the engine owns: the password prompt, the repair question, information and warning
// boxes, and the progress window of long operations.
//
// The application installs one implementation for the whole process (dialogs in the program, the
// terminal in the command line, a scripted double in tests) with SetEngineWindows; the installer owns
// it and must keep it alive while installed. With nothing installed the engine is silent: a prompt or
// question answers "no", boxes and progress are not shown and progress never aborts.
#pragma once

#include <string>

namespace quorvane {

// Texts of the password prompt (TABSPassDialog).
inline constexpr char kPassDialogTitle[] = "Database authentication";
inline constexpr char kPassDialogLabel[] = "Password:";
// The built-in question asked when a store was not closed correctly.
inline constexpr char kRepairQuestion[] = "Database file was not correctly closed last time. Do you want to repair it?";
// The progress window's caption and default message, and the messages of the operations that show it.
inline constexpr char kWaitCaption[] = "Please Wait...";
inline constexpr char kWaitDefaultText[] = "Wait...";
inline constexpr char kRepairingDatabaseText[] = "Repairing Database...";
inline constexpr char kChangingPasswordText[] = "Changing Database Password...";

class EngineWindows {
public:
    struct PasswordPrompt {
        std::string title;      // "Database authentication"
        std::string label;      // "Password:"
        std::string nameLabel;  // blank
    };
    struct PasswordAnswer {
        bool ok = false;       // "OK" pressed; "Cancel" answers false
        std::string password;  // the typed text (the edit box starts empty)
    };

    virtual ~EngineWindows() = default;

    virtual PasswordAnswer AskPassword(const PasswordPrompt& prompt) = 0;
    // A question with the buttons Yes and No; true for Yes.
    virtual bool AskYesNo(const std::string& question) = 0;
    virtual void ShowInformation(const std::string& text) = 0;
    virtual void ShowWarning(const std::string& text) = 0;

    // The progress window of long operations (repair, password change): a small always-on-top dialog
    // captioned kWaitCaption with a word-wrapping message (kWaitDefaultText until started), a bar from 0
    // to 100, an "Abort" button and a "Background Mode" button.
    //  - BeginProgress starts it with the message and the bar at 0; the window shows only when, 500 ms
    //    later, the operation is not finished and the bar stands at 50 or less. While shown, the
    //    program's other windows are disabled.
    //  - Progress moves the bar, lets pending window events run, and answers false once the user
    //    pressed "Abort" (the operation then stops). "Background Mode" hides the window and minimises
    //    the program until the user restores it.
    //  - EndProgress hides and closes it and restores the program.
    virtual void BeginProgress(const std::string& text) = 0;
    virtual bool Progress(int percentDone) = 0;
    virtual void EndProgress() = 0;
};

// Installs the windows for the whole process; nullptr makes the engine silent again.
void SetEngineWindows(EngineWindows* windows);
EngineWindows* GetEngineWindows();

}  // namespace quorvane
