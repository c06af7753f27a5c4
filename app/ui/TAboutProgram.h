// The About window ("About MV: HADR"): product title, version and "OK". It fades in when shown (opacity
// from 0, raised by 25 every 500 ms until it passes 249) and fades out before it closes (from 255,
// lowered by 50 a tick, a value below 51 becoming 0; the tick that finds 0 closes it).
//
// Opacity is kept as the 0-255 value the steps are stated in and given to Qt as a fraction. Tick() is
// the timer's step, public so that tests can run the fades without waiting.
#pragma once

#include <QDialog>

class QTimer;

namespace hadr::ui {

class TAboutProgram : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTickMilliseconds = 500;
    static constexpr const char* kCaption = "About MV: HADR";
    static constexpr const char* kVersion = "Version 1.6 (February 2008)";

    explicit TAboutProgram(QWidget* parent = nullptr);

    int Opacity() const { return m_opacity; }
    bool FadingOut() const { return m_fadingOut; }
    bool TimerRunning() const;
    // Starts the fade-out; the window closes when it ends.
    void StartClosing();
    void Tick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void SetOpacity(int value);

    QTimer* m_timer = nullptr;
    int m_opacity = 0;
    bool m_fadingOut = false;
    bool m_closing = false;  // the fade-out has ended; the close may go through
};

}  // namespace hadr::ui
