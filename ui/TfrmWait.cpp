/*
 * Progress window for long engine operations. Start resets the state, blocks input to the
 * program's other windows through an InputBlocker, and arms a single-shot timer. The window
 * appears only if, when the timer fires, the run is unfinished and the bar is no further than
 * kShowLimit. While shown, it disables the other windows and re-enables them on hide. Background
 * Mode hides it and minimises the others, and restoring one restarts the wait through eventFilter;
 * Finish undoes all of this.
 */
#include "ui/TfrmWait.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "store/components/EngineWindows.h"
#include "ui/InputBlocker.h"

namespace hadr::ui {

// The dialog has no Qt parent and stays on top. The owner is used only to set the transient parent
// once the window is shown.
TfrmWait::TfrmWait(QWidget* owner) : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint), m_owner(owner) {
    setObjectName(QStringLiteral("TfrmWait"));
    setWindowTitle(QString::fromLatin1(quorvane::kWaitCaption));
    setCursor(Qt::WaitCursor);
    setModal(false);

    auto* layout = new QVBoxLayout(this);
    m_label = new QLabel(QString::fromLatin1(quorvane::kWaitDefaultText), this);
    m_label->setObjectName(QStringLiteral("WaitLabel"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    layout->addWidget(m_label);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("WaitProgressBar"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    layout->addWidget(m_bar);
    auto* buttons = new QHBoxLayout;
    m_abortButton = new QPushButton(QStringLiteral("Abort"), this);
    m_abortButton->setObjectName(QStringLiteral("AbortButton"));
    m_abortButton->setDefault(true);
    m_backgroundButton = new QPushButton(QStringLiteral("Background Mode"), this);
    m_backgroundButton->setObjectName(QStringLiteral("BackgroundModeButton"));
    buttons->addStretch();
    buttons->addWidget(m_abortButton);
    buttons->addWidget(m_backgroundButton);
    buttons->addStretch();
    layout->addLayout(buttons);
    setMinimumWidth(340);

    m_showTimer.setSingleShot(true);
    m_showTimer.setInterval(kShowDelayMs);
    connect(&m_showTimer, &QTimer::timeout, this, &TfrmWait::ShowTimerFired);
    connect(m_abortButton, &QPushButton::clicked, this, &TfrmWait::AbortClick);
    connect(m_backgroundButton, &QPushButton::clicked, this, &TfrmWait::BackgroundModeClick);
}

TfrmWait::~TfrmWait() {
    // This re-enables any windows the dialog disabled and reactivates the window that was active
    // before.
    StopWatchingForRestore();
    HideWindow();
}

QString TfrmWait::Text() const {
    return m_label->text();
}

int TfrmWait::Position() const {
    return m_bar->value();
}

void TfrmWait::Start(const QString& text) {
    m_label->setText(text);
    // The abort flag is cleared so a new run does not see an Abort left from the last one.
    m_aborted = false;
    m_abortButton->setFocus();
    // The restoring of Background Mode goes back to the program's own until the next Background Mode.
    StopWatchingForRestore();
    m_shown = false;
    m_finished = false;
    m_inBackground = false;
    // The blocker is made only once per run. A restart from Background Mode keeps the existing
    // one, and Finish releases it.
    if (!m_blocker) m_blocker = std::make_unique<InputBlocker>(InputBlocker::OtherWindows(this));
    m_showTimer.start();
}

void TfrmWait::SetPosition(int percentDone) {
    // Out-of-range values are clamped: 130 shows as 100 and -5 as 0.
    m_bar->setValue(std::clamp(percentDone, 0, 100));
}

void TfrmWait::ShowTimerFired() {
    m_showTimer.stop();
    // A run already finished, or one whose bar has passed kShowLimit when the delay runs out,
    // never shows the window.
    if (!m_finished && m_bar->value() <= kShowLimit) ShowWindow();
    QApplication::processEvents();
}

void TfrmWait::ShowWindow() {
    if (m_shown) return;
    // The window that was active is remembered, so HideWindow can give it back focus.
    m_previousActive = QApplication::activeWindow();
    for (QWidget* window : InputBlocker::OtherWindows(this)) {
        // Only windows that were enabled are disabled and listed, so HideWindow never enables a
        // window that something else had disabled.
        if (window->isEnabled()) {
            window->setEnabled(false);
            m_disabled.append(window);
        }
    }
    adjustSize();
    if (QScreen* screen = QApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
    show();
    // The transient parent needs native windows on both sides, which exist only after show; the
    // check guards both.
    if (m_owner && m_owner->window()->windowHandle() && windowHandle())
        windowHandle()->setTransientParent(m_owner->window()->windowHandle());
    raise();
    m_abortButton->setFocus();
    m_shown = true;
}

void TfrmWait::HideWindow() {
    if (isVisible()) hide();
    // QPointer entries become null for windows destroyed meanwhile, and those are skipped.
    for (const QPointer<QWidget>& window : m_disabled) {
        if (window) window->setEnabled(true);
    }
    m_disabled.clear();
    // The previous window is reactivated only if this window was actually shown.
    if (m_shown && m_previousActive) m_previousActive->activateWindow();
    m_shown = false;
}

void TfrmWait::AbortClick() {
    m_aborted = true;
}

// Escape or closing the window counts as Abort. QDialog::reject is not called, so the window stays
// open until Finish.
void TfrmWait::reject() {
    AbortClick();
}

void TfrmWait::BackgroundModeClick() {
    // The timer is stopped so the hidden window does not reappear while in the background.
    m_showTimer.stop();
    HideWindow();
    m_inBackground = true;
    for (QWidget* window : InputBlocker::OtherWindows(this)) m_minimised.append(window);
    // The filter is installed before minimising. The state change caused by minimising is then
    // seen with the window minimised, and eventFilter ignores it.
    WatchForRestore();
    for (const QPointer<QWidget>& window : m_minimised) window->showMinimized();
}

void TfrmWait::WatchForRestore() {
    for (const QPointer<QWidget>& window : m_minimised) {
        if (window) window->installEventFilter(this);
    }
}

void TfrmWait::StopWatchingForRestore() {
    for (const QPointer<QWidget>& window : m_minimised) {
        if (window) window->removeEventFilter(this);
    }
}

bool TfrmWait::eventFilter(QObject* watched, QEvent* event) {
    auto* window = qobject_cast<QWidget*>(watched);
    // A listed window that is restored from minimised ends Background Mode. Watching stops, the
    // list is cleared, and Start runs again with the same text, which re-arms the timer and clears
    // the abort flag.
    if (m_inBackground && window && event->type() == QEvent::WindowStateChange && !window->isMinimized()) {
        StopWatchingForRestore();
        m_minimised.clear();
        Start(m_label->text());
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmWait::Finish() {
    m_showTimer.stop();
    StopWatchingForRestore();
    HideWindow();
    // Windows still minimised by Background Mode are returned to their normal state.
    for (const QPointer<QWidget>& window : m_minimised) {
        if (window && window->isMinimized()) window->showNormal();
    }
    m_minimised.clear();
    m_inBackground = false;
    // Releasing the blocker lets input reach the other windows again; m_finished keeps a late
    // timer from showing the window.
    m_blocker.reset();
    m_finished = true;
}

}  // namespace hadr::ui
