// The password prompt window ("Enter Control Password"). A thin view over PasswordPromptModel, which
// holds the behaviour: this window forwards key presses, focus changes and the buttons to the model
// and draws the masked text and the Caps Lock warning it answers. The typed text never reaches a
// widget; the field shows one "+" per character.
//
// Object names: PasswordEdit, OkButton, AbortButton, CapsLockLabel, MachinesLine, PromptLineLabel.
#pragma once

#include <QDialog>
#include <optional>
#include <string>

#include "core/PasswordPrompt.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace hadr::ui {

class TAddPassWordForm : public QDialog {
    Q_OBJECT
public:
    TAddPassWordForm(const PasswordPromptRequest& request, const Platform& platform, QWidget* parent = nullptr);

    // Shows the window modally; the entered text for "Ok", nothing for "Abort/Exit" or closing it.
    std::optional<std::string> Ask();
    PasswordPromptModel& Model() { return m_model; }
    // Runs the model's showing step and draws it (Ask does this itself).
    void Prepare();
    // Types the text into the field as keys would (for scripted runs).
    void TypeText(const std::string& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Redraw();
    bool HandleKey(QKeyEvent* event);

    PasswordPromptModel m_model;
    QLineEdit* m_passwordEdit = nullptr;
    QLabel* m_capsLockLabel = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_abortButton = nullptr;
};

}  // namespace hadr::ui
