// The password prompt, which every room that opens a store uses: the prompt lines, RunPasswordPrompt,
// and the prompt's behaviour (TAddPassWordForm, caption "Enter Control Password") without a
// window: its texts, the masked echo ("+" per typed character), the Caps Lock warning, the focus moves
// and the Ok/Abort outcome. The Qt window owns one model per showing, forwards its events to it and
// draws what the model says.
//
// The model never shows the typed password: MaskedText is all a window may display.
#pragma once

#include <optional>
#include <string>

#include "core/Platform.h"
#include "core/RunTimeValues.h"
#include "core/UserInterface.h"

namespace hadr {

// The prompt lines, each followed by a folder or path.
namespace PromptLine {
inline constexpr const char* kProgramAccess = " Program access PASSWORD: ";            // + program folder
inline constexpr const char* kDataAccess = " Data access PASSWORD for: ";              // + data store path
inline constexpr const char* kAdministrative = "Program Aministrative Password: ";     // + program folder
inline constexpr const char* kChangeDataStore = "Change data store:  password for: ";  // + new data path
inline constexpr const char* kExternalData = " External Data access PASSWORD: ";       // + program folder
inline constexpr const char* kLibraryData = " LIBRARY Data Access PASSWORD: ";         // + library path
inline constexpr const char* kDictionary = " Program Access PASSWORD: ";               // + dictionary path
}  // namespace PromptLine

namespace PromptText {
inline constexpr const char* kCaption = "Enter Control Password";
inline constexpr const char* kProductTitle = "Halvek Data Analysis Research";
inline constexpr const char* kSubtitle = "A Mirevault Information Management Program";
inline constexpr const char* kHeading = "Password Check";
inline constexpr const char* kMachinesPassed = "Machines passed . . . . .";
inline constexpr const char* kMachineIdPrefix = "Machine ID: ";
inline constexpr const char* kEnterBelow = "Enter your password below";
inline constexpr const char* kCapsLockWarning = "CAPS lock key is on!";
inline constexpr const char* kOk = "Ok";
inline constexpr const char* kAbort = "Abort/Exit";
}  // namespace PromptText

class PasswordPromptModel {
public:
    enum class Focus { kNone, kPassword, kOk, kAbort };
    enum class Outcome { kOpen, kAccepted, kAborted };

    // `platform` answers the Caps Lock state; it must outlive the model.
    PasswordPromptModel(const PasswordPromptRequest& request, const Platform& platform);

    // The read-only machines line: "Machine ID: " followed by the list.
    std::string MachinesLine() const;
    const std::string& PromptLine() const { return m_request.promptLine; }

    // Showing: checks Caps Lock, clears the field and puts the focus in it.
    void Show();
    // Entering the field re-checks Caps Lock; leaving it moves the focus to "Ok".
    void EnterPasswordField();
    void LeavePasswordField();

    // Editing the field.
    void TypeCharacter(char c);
    void Backspace();
    void SetText(const std::string& text);
    std::string MaskedText() const { return std::string(m_text.size(), '+'); }

    bool CapsLockWarningVisible() const { return m_capsWarning; }
    Focus CurrentFocus() const { return m_focus; }

    // "Ok" closes as accepted with the text; "Abort/Exit" closes as aborted.
    void PressOk();
    void PressAbort();
    Outcome Result() const { return m_outcome; }
    // The entered text when accepted, nothing otherwise.
    std::optional<std::string> Answer() const;

private:
    void CheckCapsLock();

    PasswordPromptRequest m_request;
    const Platform& m_platform;
    std::string m_text;
    bool m_capsWarning = false;
    Focus m_focus = Focus::kNone;
    Outcome m_outcome = Outcome::kOpen;
};

// The password prompt: sets the prompt line, asks, and on "Ok" stores the answer as the last entered
// password. Nothing for "Abort/Exit".
std::optional<std::string> RunPasswordPrompt(UserInterface& ui, RunTimeValues& values, const std::string& promptLine,
                                             const std::string& machinesList);

}  // namespace hadr
