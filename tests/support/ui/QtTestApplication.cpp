#include "tests/support/ui/QtTestApplication.h"

#include <QApplication>

namespace hadr::ui::test {

QApplication& TestApplication() {
    static int argc = 1;
    static char name[] = "test_app_ui";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* application = [] {
        auto* made = new QApplication(argc, argv);
        // A test closes many main windows; the last one closing must not post a quit that would end the
        // next modal window's loop at once.
        QApplication::setQuitOnLastWindowClosed(false);
        return made;
    }();
    return *application;
}

}  // namespace hadr::ui::test

// Fontconfig keeps its configuration cache for the life of the process; under the leak checker of the
// sanitizer build that is not a leak of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}
