// The password prompt, the challenge and the About window, driven through their widgets.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/ui/TAboutProgram.h"
#include "app/ui/TAddPassWordForm.h"
#include "app/ui/TNewComputer.h"
#include "tests/app/ui/QtTestApplication.h"
#include "tests/support/AppTestDoubles.h"

namespace hadr::ui {
namespace {

// The Qt application is created before any widget. m_platform is the platform double whose
// capsLock flag the prompt reads when prepared.
class SmallWindowsTest : public ::testing::Test {
protected:
    SmallWindowsTest() { test::TestApplication(); }
    hadr::test::AppFixedPlatform m_platform;
};

TEST_F(SmallWindowsTest, PasswordPromptShowsOnlyPlusSignsAndAnswersWhatWasTyped) {
    struct Case {
        const char* typed;
        const char* button;
        std::optional<std::string> answer;
    };
    // OK answers the typed text, even an empty one, while Abort gives nullopt, so an empty answer
    // and a cancelled prompt stay distinct.
    const Case cases[] = {
        {"Secret pass", "OkButton", "Secret pass"},
        {"Secret", "AbortButton", std::nullopt},
        {"", "OkButton", ""},
    };
    for (const Case& c : cases) {
        // A fresh form per case keeps typed text from carrying over.
        TAddPassWordForm form({" Program access PASSWORD: /data", "1A2B-3C4D1|"}, m_platform);
        form.Prepare();
        auto* field = form.findChild<QLineEdit*>("PasswordEdit");
        ASSERT_NE(field, nullptr);
        QTest::keyClicks(field, c.typed);
        // The field shows one '+' per typed character: "Secret pass" has 11 characters and shows
        // 11 plus signs, while the answer keeps the real text.
        EXPECT_EQ(field->text(), QString(static_cast<int>(strlen(c.typed)), QLatin1Char('+'))) << c.typed;
        form.findChild<QPushButton*>(c.button)->click();
        EXPECT_EQ(form.Model().Answer(), c.answer) << c.typed;
    }
}

TEST_F(SmallWindowsTest, PasswordPromptShowsItsTextsAndBackspaceRemovesACharacter) {
    TAddPassWordForm form({" Program access PASSWORD: /data", "1A2B-3C4D1|"}, m_platform);
    form.Prepare();
    EXPECT_EQ(form.windowTitle(), "Enter Control Password");
    EXPECT_EQ(form.findChild<QLineEdit*>("MachinesLine")->text(), "Machine ID: 1A2B-3C4D1|");
    EXPECT_EQ(form.findChild<QLabel*>("PromptLineLabel")->text(), " Program access PASSWORD: /data");
    auto* field = form.findChild<QLineEdit*>("PasswordEdit");
    QTest::keyClicks(field, "abc");
    // Backspace drops the last typed character and Return acts as OK, so "abc" becomes "ab".
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(form.Model().Answer(), "ab");
}

TEST_F(SmallWindowsTest, CapsLockWarningFollowsThePlatformWhenThePromptIsShown) {
    for (bool capsLock : {true, false}) {
        m_platform.capsLock = capsLock;
        TAddPassWordForm form({"line", ""}, m_platform);
        form.Prepare();
        auto* warning = form.findChild<QLabel*>("CapsLockLabel");
        // The warning text is set either way; only its visibility follows the flag as it stood at
        // Prepare.
        EXPECT_EQ(warning->text(), "CAPS lock key is on!");
        // isHidden is used because the form is never shown, so isVisible would be false in both
        // cases.
        EXPECT_EQ(!warning->isHidden(), capsLock);
    }
}

TEST_F(SmallWindowsTest, ChallengeAnswersTheTypedTextOnlyForOk) {
    for (const char* button : {"OkButton", "AbortButton"}) {
        TNewComputer window("Name of the first ship?");
        EXPECT_EQ(window.windowTitle(), "Unfamiliar System");
        EXPECT_EQ(window.findChild<QLineEdit*>("QuestionEdit")->text(), "Name of the first ship?");
        QTest::keyClicks(window.findChild<QLineEdit*>("AnswerEdit"), "Vega");
        window.findChild<QPushButton*>(button)->click();
        // Abort yields an empty string here, not an empty optional.
        EXPECT_EQ(window.Answer(), std::string(button) == "OkButton" ? "Vega" : "") << button;
    }
}

TEST_F(SmallWindowsTest, AboutWindowFadesInAndFadesOutBeforeClosing) {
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
    // Each Tick adds 25 to the opacity until it reaches 250, where the timer stops, which takes
    // ten ticks.
    EXPECT_EQ(fadeIn, (std::vector<int>{25, 50, 75, 100, 125, 150, 175, 200, 225, 250}));

    about.findChild<QPushButton*>("OKButton")->click();
    // The OK click jumps to full opacity and starts the fade-out while the window stays visible.
    EXPECT_EQ(about.Opacity(), 255);
    EXPECT_TRUE(about.isVisible());
    std::vector<int> fadeOut;
    while (about.TimerRunning()) {
        about.Tick();
        fadeOut.push_back(about.Opacity());
    }
    // Each tick takes 50 off, from 255 down to 5. The next step gives 0 rather than a negative
    // value, and one more tick at 0 comes before the timer stops and the window hides.
    EXPECT_EQ(fadeOut, (std::vector<int>{205, 155, 105, 55, 5, 0, 0}));
    EXPECT_FALSE(about.isVisible());
}

TEST_F(SmallWindowsTest, ClosingTheAboutWindowFadesItOutFirst) {
    TAboutProgram about;
    about.show();
    // close does not hide the window at once; it starts the fade-out, and the window hides only
    // when the ticks finish.
    about.close();
    EXPECT_TRUE(about.isVisible());
    EXPECT_TRUE(about.FadingOut());
    while (about.TimerRunning()) about.Tick();
    EXPECT_FALSE(about.isVisible());
}

}  // namespace
}  // namespace hadr::ui
