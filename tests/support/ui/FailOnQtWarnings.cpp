/*
 * Installs a Qt message handler that turns warning, critical and fatal messages into gtest
 * failures, dropping all other kinds, and keeps the handler it replaced so the destructor can put
 * that one back.
 */
#include "tests/support/ui/FailOnQtWarnings.h"

#include <gtest/gtest.h>

#include <QString>

namespace hadr::ui::test {

namespace {

const char* KindOf(QtMsgType type) {
    switch (type) {
        case QtWarningMsg:
            return "warning";
        case QtCriticalMsg:
            return "critical";
        case QtFatalMsg:
            return "fatal";
        default:
            return nullptr;
    }
}

void FailTheTest(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const char* kind = KindOf(type);
    if (!kind) return;
    ADD_FAILURE() << "Qt " << kind << " (" << (context.category ? context.category : "default")
                  << "): " << message.toStdString();
}

}  // namespace

FailOnQtWarnings::FailOnQtWarnings() : m_previous(qInstallMessageHandler(FailTheTest)) {}

FailOnQtWarnings::~FailOnQtWarnings() {
    // Puts back the handler found at construction, so objects must end in the reverse order of
    // their creation for the first handler to return.
    qInstallMessageHandler(m_previous);
}

}  // namespace hadr::ui::test
