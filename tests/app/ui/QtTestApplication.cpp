/*
 * Keeps one QApplication for the whole test process, built on the first call from static
 * arguments, on the offscreen platform unless one is already set.
 */
#include "tests/app/ui/QtTestApplication.h"

#include <QApplication>

namespace hadr::ui::test {

QApplication& TestApplication() {
    static int argc = 1;
    static char name[] = "test_app_ui";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* application = new QApplication(argc, argv);
    return *application;
}

}  // namespace hadr::ui::test
