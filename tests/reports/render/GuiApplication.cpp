/*
 * Makes sure a QGuiApplication exists before the render tests run, using the offscreen platform
 * when none is set. A global gtest environment calls it once at start-up, and it returns at once
 * if an application already exists.
 */
#include "tests/reports/render/GuiApplication.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdlib>

namespace hadr::report::test {

void EnsureGuiApplication() {
    if (QGuiApplication::instance()) return;
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Static because QGuiApplication keeps references to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "test_reports_render";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
}

namespace {

class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override { EnsureGuiApplication(); }
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

}  // namespace

}  // namespace hadr::report::test
