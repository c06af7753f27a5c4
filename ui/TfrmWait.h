// The engine's progress window of long maintenance ("Please Wait..."): a small always-on-top dialog
// with the hourglass cursor, centred on the screen, showing a word-wrapping message, a bar from 0 to
// 100, "Abort" (the default and cancel button) and "Background Mode".
//
//  - Start(text) shows the text, clears the aborted flag, gives "Abort" the focus, remembers how the
//    program is restored, clears the shown and finished flags and starts the one-shot 500 ms show
//    timer. From Start to Finish the program's other windows take no input (InputBlocker.h), so that
//    nothing can be started in the middle of the operation, shown window or not.
//  - When the timer fires, the window shows only if the operation is not finished and its bar stands
//    at 50 or less: short operations, and those past half-way by then, never show it. While shown, the
//    other windows are also disabled; hiding enables them again and gives the focus back to the
//    window that had it.
//  - "Abort" sets the aborted flag: the engine's next progress call answers Continue = false.
//  - "Background Mode" hides the window and minimises the program; when the user restores a program
//    window, the window starts again with its current text.
//  - Finish puts the restoring back as it was, hides the window, restores the program and sets the
//    finished flag. The owner deletes the window afterwards.
//
// The window given at construction only owns this one's place on the screen (it stays above it); it is
// not the Qt parent, since disabling it would disable "Abort" with it.
//
// Object names: TfrmWait, WaitLabel, WaitProgressBar, AbortButton, BackgroundModeButton.
#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;

namespace hadr::ui {

class InputBlocker;

class TfrmWait : public QDialog {
    Q_OBJECT
public:
    static constexpr int kShowDelayMs = 500;
    static constexpr int kShowLimit = 50;

    explicit TfrmWait(QWidget* owner = nullptr);
    ~TfrmWait() override;

    void Start(const QString& text);
    void SetPosition(int percentDone);
    void Finish();

    bool Aborted() const { return m_aborted; }
    bool Shown() const { return m_shown; }
    bool Finished() const { return m_finished; }
    bool InBackground() const { return m_inBackground; }
    QString Text() const;
    int Position() const;

    // What the show timer does when it fires (called by the timer; tests and the screenshot tour call
    // it to take the 500 ms as passed).
    void ShowTimerFired();
    const QTimer& ShowTimer() const { return m_showTimer; }

    void AbortClick();
    void BackgroundModeClick();

protected:
    void reject() override;  // Escape and the title bar's close are "Abort"
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowWindow();
    void HideWindow();
    void WatchForRestore();
    void StopWatchingForRestore();

    QLabel* m_label = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_abortButton = nullptr;
    QPushButton* m_backgroundButton = nullptr;
    QTimer m_showTimer;
    bool m_aborted = false;
    bool m_finished = false;
    bool m_shown = false;
    bool m_inBackground = false;
    std::unique_ptr<InputBlocker> m_blocker;
    QList<QPointer<QWidget>> m_disabled;   // the windows disabled while this one shows
    QList<QPointer<QWidget>> m_minimised;  // the windows Background Mode minimised
    QPointer<QWidget> m_previousActive;
    QPointer<QWidget> m_owner;
};

}  // namespace hadr::ui
