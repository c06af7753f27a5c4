/*
 * Implements UserInterface with Qt. The password goes to TAddPassWordForm and the challenge to
 * TNewComputer. Messages and questions go to QMessageBox boxes run modally with exec over
 * m_parent, and all but the titled message use the program's caption. Progress is a
 * QProgressDialog held in m_progress from BeginProgress until EndProgress.
 */
#include "ui/QtUserInterface.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProgressDialog>

#include "ui/QtText.h"
#include "ui/TAddPassWordForm.h"
#include "ui/TNewComputer.h"

namespace hadr::ui {

QtUserInterface::QtUserInterface(const Platform& platform, QWidget* parent) : m_platform(platform), m_parent(parent) {}

QtUserInterface::~QtUserInterface() = default;

std::optional<std::string> QtUserInterface::AskPassword(const PasswordPromptRequest& request) {
    TAddPassWordForm form(request, m_platform, m_parent);
    return form.Ask();
}

std::string QtUserInterface::AskChallenge(const std::string& question) {
    TNewComputer window(question, m_parent);
    return window.Ask();
}

void QtUserInterface::ShowMessage(const std::string& text) {
    // Plain messages always use the program's fixed caption.
    ShowTitledMessage(kMessageCaption, text);
}

void QtUserInterface::ShowTitledMessage(const std::string& caption, const std::string& text) {
    QMessageBox box(QMessageBox::Information, ToQt(caption), ToQt(text), QMessageBox::Ok, m_parent);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.exec();
}

bool QtUserInterface::Confirm(const std::string& text) {
    // The caption is a constant, so fromLatin1 is enough; the question text goes through ToQt like
    // all engine text.
    QMessageBox box(QMessageBox::Question, QString::fromLatin1(kMessageCaption), ToQt(text),
                    QMessageBox::Yes | QMessageBox::No, m_parent);
    box.setObjectName(QStringLiteral("ConfirmBox"));
    return box.exec() == QMessageBox::Yes;
}

ConfirmAnswer QtUserInterface::AskYesNoCancel(const std::string& text) {
    QMessageBox box(QMessageBox::Question, QString::fromLatin1(kMessageCaption), ToQt(text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, m_parent);
    box.setObjectName(QStringLiteral("ConfirmBox"));
    // Escape answers Cancel, and the default branch maps any result other than Yes or No (closing
    // the box included) to kCancel.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
        case QMessageBox::Yes:
            return ConfirmAnswer::kYes;
        case QMessageBox::No:
            return ConfirmAnswer::kNo;
        default:
            return ConfirmAnswer::kCancel;
    }
}

void QtUserInterface::BeginProgress(const std::string& text) {
    // A new BeginProgress replaces, and so destroys, any earlier dialog. The range 0–100 matches
    // percentDone, and the "Stop" button cancels.
    m_progress = std::make_unique<QProgressDialog>(ToQt(text), QStringLiteral("Stop"), 0, 100, m_parent);
    m_progress->setObjectName(QStringLiteral("ProgressPanel"));
    // WindowModal blocks input only to the parent's window, not to the whole application.
    m_progress->setWindowModality(Qt::WindowModal);
    // With a minimum duration of 0, setValue(0) shows the dialog at once instead of after Qt's
    // default delay.
    m_progress->setMinimumDuration(0);
    m_progress->setValue(0);
}

bool QtUserInterface::Progress(int percentDone) {
    if (!m_progress) return true;
    m_progress->setValue(percentDone);
    QApplication::processEvents();
    // Once Stop was pressed, Progress keeps returning false until a new BeginProgress.
    return !m_progress->wasCanceled();
}

void QtUserInterface::EndProgress() {
    // This does nothing when no progress dialog exists.
    m_progress.reset();
}

}  // namespace hadr::ui
