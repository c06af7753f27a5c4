/*
 * Implements the engine's windows with Qt. Each prompt or box is a modal dialog built on the stack
 * over m_parent and run with exec. Progress is one TfrmWait held in m_wait from BeginProgress
 * until EndProgress. EngineWindowsInstalled swaps the engine's current windows for a scope and
 * puts the previous ones back when destroyed.
 */
#include "ui/QtEngineWindows.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

#include "ui/QtText.h"
#include "ui/TfrmWait.h"

namespace hadr::ui {

QtEngineWindows::QtEngineWindows(QWidget* parent) : m_parent(parent) {}

QtEngineWindows::~QtEngineWindows() = default;

QtEngineWindows::PasswordAnswer QtEngineWindows::AskPassword(const PasswordPrompt& prompt) {
    QInputDialog dialog(m_parent);
    dialog.setObjectName(QStringLiteral("TABSPassDialog"));
    dialog.setWindowTitle(ToQt(prompt.title));
    dialog.setLabelText(ToQt(prompt.label));
    dialog.setTextEchoMode(QLineEdit::Password);
    PasswordAnswer answer;
    // The password is filled in only when the dialog is accepted; a cancel leaves ok false and the
    // password empty.
    answer.ok = dialog.exec() == QDialog::Accepted;
    if (answer.ok) answer.password = FromQt(dialog.textValue());
    return answer;
}

bool QtEngineWindows::AskYesNo(const std::string& question) {
    QMessageBox box(QMessageBox::Question, QString(), ToQt(question), QMessageBox::Yes | QMessageBox::No, m_parent);
    box.setObjectName(QStringLiteral("EngineQuestion"));
    return box.exec() == QMessageBox::Yes;
}

void QtEngineWindows::ShowInformation(const std::string& text) {
    QMessageBox box(QMessageBox::Information, QString(), ToQt(text), QMessageBox::Ok, m_parent);
    box.setObjectName(QStringLiteral("EngineInformation"));
    box.exec();
}

void QtEngineWindows::ShowWarning(const std::string& text) {
    QMessageBox box(QMessageBox::Warning, QString(), ToQt(text), QMessageBox::Ok, m_parent);
    box.setObjectName(QStringLiteral("EngineWarning"));
    box.exec();
}

void QtEngineWindows::BeginProgress(const std::string& text) {
    // A second BeginProgress without an EndProgress first finishes the old window, so its input
    // blocker and disabled windows are released before the new one starts.
    if (m_wait) m_wait->Finish();
    m_wait = std::make_unique<TfrmWait>(m_parent);
    m_wait->SetPosition(0);
    m_wait->Start(ToQt(text));
}

bool QtEngineWindows::Progress(int percentDone) {
    // Without a running progress window, Progress answers that the operation may go on.
    if (!m_wait) return true;
    m_wait->SetPosition(percentDone);
    // processEvents lets the show timer and the Abort button run while the operation holds the
    // thread; the call returns false once Abort was clicked.
    QApplication::processEvents();
    return !m_wait->Aborted();
}

void QtEngineWindows::EndProgress() {
    if (!m_wait) return;
    m_wait->Finish();
    m_wait.reset();
}

// The previous windows are remembered so that nested scopes restore them in reverse order.
EngineWindowsInstalled::EngineWindowsInstalled(quorvane::EngineWindows& windows)
    : m_previous(quorvane::GetEngineWindows()) {
    quorvane::SetEngineWindows(&windows);
}

EngineWindowsInstalled::~EngineWindowsInstalled() {
    quorvane::SetEngineWindows(m_previous);
}

}  // namespace hadr::ui
