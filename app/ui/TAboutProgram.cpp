/*
 * An About dialog that fades in when shown and fades out before it closes, with a single QTimer
 * driving both directions. showEvent resets the state and starts the fade-in, while OK or any
 * close request starts the fade-out. Tick steps the opacity; the fade-out's last tick sets
 * m_closing and calls close, which closeEvent then lets through.
 */
#include "app/ui/TAboutProgram.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/Startup.h"

namespace hadr::ui {

namespace {
constexpr int kFadeInStep = 25;
constexpr int kFadeInEnd = 249;
constexpr int kFadeOutStep = 50;
constexpr int kOpaque = 255;
}  // namespace

TAboutProgram::TAboutProgram(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TAboutProgram"));
    setWindowTitle(QString::fromLatin1(kCaption));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QString::fromLatin1(kApplicationTitle), this);
    title->setObjectName(QStringLiteral("ProductTitleLabel"));
    QFont font = title->font();
    font.setPointSize(font.pointSize() + 5);
    font.setBold(true);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto* version = new QLabel(QString::fromLatin1(kVersion), this);
    version->setObjectName(QStringLiteral("VersionLabel"));
    version->setAlignment(Qt::AlignCenter);
    layout->addWidget(version);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addStretch();
    layout->addLayout(buttons);
    setMinimumWidth(360);

    m_timer = new QTimer(this);
    // The single timer serves both fades; m_fadingOut selects the direction on each tick.
    m_timer->setInterval(kTickMilliseconds);
    connect(m_timer, &QTimer::timeout, this, &TAboutProgram::Tick);
    connect(ok, &QPushButton::clicked, this, &TAboutProgram::StartClosing);
}

bool TAboutProgram::TimerRunning() const {
    return m_timer->isActive();
}

void TAboutProgram::showEvent(QShowEvent* event) {
    m_fadingOut = false;
    m_closing = false;
    SetOpacity(0);
    m_timer->start();
    QDialog::showEvent(event);
}

void TAboutProgram::closeEvent(QCloseEvent* event) {
    // A close request is first ignored and turned into a fade-out; only the close issued by Tick
    // once opacity reaches 0 goes through.
    if (m_closing) {
        QDialog::closeEvent(event);
        return;
    }
    event->ignore();
    StartClosing();
}

void TAboutProgram::StartClosing() {
    m_fadingOut = true;
    SetOpacity(kOpaque);
    m_timer->start();
}

void TAboutProgram::Tick() {
    if (!m_fadingOut) {
        SetOpacity(m_opacity + kFadeInStep);
        // Fade-in from 0 gives 25, 50 … 250 over ten ticks; 250 > 249 stops the timer.
        if (m_opacity > kFadeInEnd) m_timer->stop();
        return;
    }
    if (m_opacity == 0) {
        m_timer->stop();
        m_closing = true;
        close();
        return;
    }
    // Fade-out from 255 gives 205, 155, 105, 55, then 5, and then 0 because 5 < 51; the tick after
    // that finds 0 and closes, seven ticks in all.
    SetOpacity(m_opacity < kFadeOutStep + 1 ? 0 : m_opacity - kFadeOutStep);
}

void TAboutProgram::SetOpacity(int value) {
    m_opacity = value;
    // qMin caps the fraction at 1.0, so no value above 255 reaches Qt.
    setWindowOpacity(qMin(value, kOpaque) / double(kOpaque));
}

}  // namespace hadr::ui
