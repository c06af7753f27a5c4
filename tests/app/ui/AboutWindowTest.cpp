// The About window, driven through its widgets: the fades in and out.
#include <gtest/gtest.h>

#include <QPushButton>

#include "app/ui/TAboutProgram.h"
#include "tests/support/ui/FindChild.h"
#include "tests/support/ui/QtTestApplication.h"

namespace hadr::ui {
namespace {

class AboutWindowTest : public ::testing::Test {
protected:
    // Runs before each test builds its window, so every test gets the same test application setup.
    AboutWindowTest() { test::TestApplication(); }
};

TEST_F(AboutWindowTest, AboutWindowFadesInAndFadesOutBeforeClosing) {
    TAboutProgram about;
    EXPECT_EQ(about.windowTitle(), "About MV: HADR");
    about.show();
    EXPECT_EQ(about.Opacity(), 0);
    EXPECT_TRUE(about.TimerRunning());
    std::vector<int> fadeIn;
    while (about.TimerRunning()) {
        about.Tick();
        fadeIn.push_back(about.Opacity());
    }
    // Fade-in climbs by 25 per tick from 0, ten ticks up to 250, and the timer stops there rather
    // than at 255.
    EXPECT_EQ(fadeIn, (std::vector<int>{25, 50, 75, 100, 125, 150, 175, 200, 225, 250}));

    test::FindChild<QPushButton>(about, "OKButton").click();
    // The OK click first sets full opacity (255), so the fade-out starts from there and not from
    // 250.
    EXPECT_EQ(about.Opacity(), 255);
    EXPECT_TRUE(about.isVisible());
    std::vector<int> fadeOut;
    while (about.TimerRunning()) {
        about.Tick();
        fadeOut.push_back(about.Opacity());
    }
    // Fade-out falls by 50 per tick: 255 gives 205, 155, 105, 55, 5, then clamps to 0, with one
    // more tick at 0 before the timer stops.
    EXPECT_EQ(fadeOut, (std::vector<int>{205, 155, 105, 55, 5, 0, 0}));
    EXPECT_FALSE(about.isVisible());
}

TEST_F(AboutWindowTest, ClosingTheAboutWindowFadesItOutFirst) {
    TAboutProgram about;
    about.show();
    about.close();
    // close() does not hide the window at once; it starts the fade-out and the window stays
    // visible until the timer ends.
    EXPECT_TRUE(about.isVisible());
    EXPECT_TRUE(about.FadingOut());
    while (about.TimerRunning()) about.Tick();
    EXPECT_FALSE(about.isVisible());
}

}  // namespace
}  // namespace hadr::ui
