// The one QApplication of the widget test program, made on first use with the offscreen platform
// unless the environment names another.
#pragma once

class QApplication;

namespace hadr::ui::test {

QApplication& TestApplication();

// A fixture's first member when later members are widgets: the application exists before them.
struct TestApplicationFirst {
    TestApplicationFirst() { TestApplication(); }
};

}  // namespace hadr::ui::test
