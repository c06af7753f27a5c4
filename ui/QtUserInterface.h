// The Qt implementation of UserInterface: the password prompt and the challenge through their real
// windows, message boxes and confirmations through QMessageBox, the progress display through a
// QProgressDialog. Texts arrive as Windows-1252 bytes and are converted here.
//
// The parent window (may be null) and the platform are not owned and must outlive this object.
#pragma once

#include <QPointer>
#include <memory>

#include "core/Platform.h"
#include "core/UserInterface.h"

class QProgressDialog;
class QWidget;

namespace hadr::ui {

class QtUserInterface : public UserInterface {
public:
    static constexpr const char* kMessageCaption = "Halvek Data Analysis Research";

    explicit QtUserInterface(const Platform& platform, QWidget* parent = nullptr);
    ~QtUserInterface() override;

    void SetParent(QWidget* parent) { m_parent = parent; }

    std::optional<std::string> AskPassword(const PasswordPromptRequest& request) override;
    std::string AskChallenge(const std::string& question) override;
    void ShowMessage(const std::string& text) override;
    void ShowTitledMessage(const std::string& caption, const std::string& text) override;
    bool Confirm(const std::string& text) override;
    // The same box with Yes, No and Cancel (ConfirmBox); closing it answers Cancel.
    ConfirmAnswer AskYesNoCancel(const std::string& text) override;
    void BeginProgress(const std::string& text) override;
    bool Progress(int percentDone) override;
    void EndProgress() override;

private:
    const Platform& m_platform;
    QPointer<QWidget> m_parent;
    std::unique_ptr<QProgressDialog> m_progress;
};

}  // namespace hadr::ui
