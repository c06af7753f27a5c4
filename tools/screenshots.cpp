// hadr-screenshots OUTPUT_DIR: the screenshot tour of `make screenshots` (ScreenshotTour.h). Run it in a
// program folder, as `hadr` runs; the password prompts are answered with HADR_SCREENSHOT_PASSWORD (the
// demo folder's password, so it is not taken from the command line, where other users could read it).
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "app/Startup.h"
#include "core/Platform.h"
#include "register/DataModule.h"
#include "tools/ScreenshotTour.h"
#include "ui/X11CapsLock.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr,
                     "usage: hadr-screenshots OUTPUT_DIR (in a program folder; HADR_SCREENSHOT_PASSWORD "
                     "answers the password prompts)\n");
        return 2;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(hadr::kApplicationTitle));
    QApplication::setApplicationDisplayName(QString::fromLatin1(hadr::kApplicationTitle));

    hadr::LinuxPlatform platform;
    platform.SetCapsLockProbe(hadr::ui::X11CapsLockOn);
    hadr::TDataModule1 dataModule;
    const char* password = std::getenv("HADR_SCREENSHOT_PASSWORD");
    return hadr::ui::RunScreenshotTour(dataModule, platform, argv[1], password ? password : "");
}
