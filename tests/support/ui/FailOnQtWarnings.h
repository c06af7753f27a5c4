// Fails the running test on every warning, critical or fatal message Qt gives while an object of this
// class lives. QAbstractItemModelTester reports a broken model through such warnings (category
// "qt.modeltest"), which would otherwise only be printed.
#pragma once

#include <QtGlobal>

namespace hadr::ui::test {

class FailOnQtWarnings {
public:
    FailOnQtWarnings();
    ~FailOnQtWarnings();
    FailOnQtWarnings(const FailOnQtWarnings&) = delete;
    FailOnQtWarnings& operator=(const FailOnQtWarnings&) = delete;

private:
    QtMessageHandler m_previous;
};

}  // namespace hadr::ui::test
