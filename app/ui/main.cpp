// The program `hadr`: the application title, the data module with every store closed, the main window
// whose creation runs the start-up, then the message loop. The program folder is the current
// directory.
#include <QApplication>

#include "app/Startup.h"
#include "app/ui/TLedgraWindow.h"
#include "core/Clock.h"
#include "core/Platform.h"
#include "register/DataModule.h"
#include "ui/QtEngineWindows.h"
#include "ui/QtUserInterface.h"
#include "ui/X11CapsLock.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(hadr::kApplicationTitle));
    QApplication::setApplicationDisplayName(QString::fromLatin1(hadr::kApplicationTitle));

    hadr::LinuxPlatform platform;
    platform.SetCapsLockProbe(hadr::ui::X11CapsLockOn);
    hadr::TDataModule1 dataModule;

    hadr::ui::QtUserInterface ui(platform);
    // The engine's own windows (its password prompt, repair question and progress window).
    hadr::ui::QtEngineWindows engineWindows;
    hadr::ui::EngineWindowsInstalled engineWindowsInstalled(engineWindows);
    hadr::ApplicationShell shell(dataModule, ui, hadr::SystemClock::Instance(), platform);
    hadr::ui::TLedgraWindow window(shell, ui);
    ui.SetParent(&window);
    engineWindows.SetParent(&window);
    if (window.RunStartup() == hadr::StartupOutcome::kEnded) return 0;
    window.show();
    return application.exec();
}
