/*
 * Creates an offscreen QGuiApplication once per process so reports can use Qt fonts without a
 * display.
 */
#include "reports/render/OffscreenGui.h"

#include <QGuiApplication>

namespace hadr::report {

void EnsureOffscreenGui() {
    if (QCoreApplication::instance()) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "hadr";
    static char* argv[] = {name, nullptr};
    // Lives until the process ends.
    new QGuiApplication(argc, argv);
}

}  // namespace hadr::report
