// The program `hadr`: the application title, the data module with every store closed, the main window
// whose creation runs the start-up, then the message loop. The program folder is the current
// directory.
//
// HADR_SCREENSHOT_DIR set: the screenshot tour (ScreenshotTour.h) answers the prompts with
// HADR_SCREENSHOT_PASSWORD, saves pictures of the windows there and ends the program.
#include <QApplication>
#include <cstdlib>

#include "app/Clock.h"
#include "app/Platform.h"
#include "app/Startup.h"
#include "app/ui/QtUserInterface.h"
#include "app/ui/ScreenshotTour.h"
#include "app/ui/TLedgraWindow.h"
#include "app/ui/X11CapsLock.h"
#include "register/DataModule.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(hadr::kApplicationTitle));
    QApplication::setApplicationDisplayName(QString::fromLatin1(hadr::kApplicationTitle));

    hadr::LinuxPlatform platform;
    platform.SetCapsLockProbe(hadr::ui::X11CapsLockOn);
    hadr::TDataModule1 dataModule;

    const char* screenshotDir = std::getenv("HADR_SCREENSHOT_DIR");
    if (screenshotDir && *screenshotDir) {
        const char* password = std::getenv("HADR_SCREENSHOT_PASSWORD");
        return hadr::ui::RunScreenshotTour(dataModule, platform, screenshotDir, password ? password : "");
    }

    hadr::ui::QtUserInterface ui(platform);
    hadr::ApplicationShell shell(dataModule, ui, hadr::SystemClock::Instance(), platform);
    hadr::ui::TLedgraWindow window(shell, ui);
    ui.SetParent(&window);
    if (window.RunStartup() == hadr::StartupOutcome::kEnded) return 0;
    window.show();
    return application.exec();
}
