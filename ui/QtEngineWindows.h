// The Qt implementation of the engine's windows (store/components/EngineWindows.h), installed by the
// program for the whole run: the password prompt ("Database authentication", masked), the repair
// question, information and warning boxes, and the progress window TfrmWait.
//
// Texts arrive as Windows-1252 bytes and are converted here. The parent (may be null) is not owned.
#pragma once

#include <QPointer>
#include <memory>

#include "store/components/EngineWindows.h"

class QWidget;

namespace hadr::ui {

class TfrmWait;

class QtEngineWindows : public quorvane::EngineWindows {
public:
    explicit QtEngineWindows(QWidget* parent = nullptr);
    ~QtEngineWindows() override;

    void SetParent(QWidget* parent) { m_parent = parent; }

    PasswordAnswer AskPassword(const PasswordPrompt& prompt) override;
    bool AskYesNo(const std::string& question) override;
    void ShowInformation(const std::string& text) override;
    void ShowWarning(const std::string& text) override;
    void BeginProgress(const std::string& text) override;
    bool Progress(int percentDone) override;
    void EndProgress() override;

    // The progress window while an operation runs, null otherwise.
    TfrmWait* WaitWindow() const { return m_wait.get(); }

private:
    QPointer<QWidget> m_parent;
    std::unique_ptr<TfrmWait> m_wait;
};

// Installs the windows for the engine for a scope and takes them away at its end.
class EngineWindowsInstalled {
public:
    explicit EngineWindowsInstalled(quorvane::EngineWindows& windows);
    ~EngineWindowsInstalled();
    EngineWindowsInstalled(const EngineWindowsInstalled&) = delete;
    EngineWindowsInstalled& operator=(const EngineWindowsInstalled&) = delete;

private:
    quorvane::EngineWindows* m_previous;
};

}  // namespace hadr::ui
