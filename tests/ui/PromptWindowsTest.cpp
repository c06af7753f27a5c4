// The password prompt and the challenge window, driven through their widgets.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "tests/support/core/TestDoubles.h"
#include "tests/support/ui/FindChild.h"
#include "tests/support/ui/QtTestApplication.h"
#include "ui/TAddPassWordForm.h"
#include "ui/TNewComputer.h"

namespace hadr::ui {
namespace {

class PromptWindowsTest : public ::testing::Test {
protected:
    // Every widget needs the application, so the fixture makes it before any form.
    PromptWindowsTest() { test::TestApplication(); }
    // Supplies the caps lock state the password prompt reads; a test sets capsLock before Prepare.
    hadr::test::FixedPlatform m_platform;
};

TEST_F(PromptWindowsTest, PasswordPromptShowsOnlyPlusSignsAndAnswersWhatWasTyped) {
    struct Case {
        const char* typed;
        const char* button;
        std::optional<std::string> answer;
    };
    const Case cases[] = {
        {"Secret pass", "OkButton", "Secret pass"},
        {"Secret", "AbortButton", std::nullopt},
        {"", "OkButton", ""},
    };
    for (const Case& c : cases) {
        // A fresh form per case, so typed text and the answer never carry over.
        TAddPassWordForm form({" Program access PASSWORD: /data", "1A2B-3C4D1|"}, m_platform);
        form.Prepare();
        auto* field = &test::FindChild<QLineEdit>(form, "PasswordEdit");
        QTest::keyClicks(field, c.typed);
        // The field echoes one '+' per character typed: "Secret pass" shows eleven, the empty case
        // none.
        EXPECT_EQ(field->text(), QString(static_cast<int>(strlen(c.typed)), QLatin1Char('+'))) << c.typed;
        test::FindChild<QPushButton>(form, c.button).click();
        // Abort answers nullopt while OK on an empty field answers "", so cancelling differs from
        // an empty password.
        EXPECT_EQ(form.Model().Answer(), c.answer) << c.typed;
    }
}

TEST_F(PromptWindowsTest, PasswordPromptShowsItsTextsAndBackspaceRemovesACharacter) {
    TAddPassWordForm form({" Program access PASSWORD: /data", "1A2B-3C4D1|"}, m_platform);
    form.Prepare();
    EXPECT_EQ(form.windowTitle(), "Enter Control Password");
    // The machine line prefixes "Machine ID: " to the second text given to the form.
    EXPECT_EQ(test::FindChild<QLineEdit>(form, "MachinesLine").text(), "Machine ID: 1A2B-3C4D1|");
    EXPECT_EQ(test::FindChild<QLabel>(form, "PromptLineLabel").text(), " Program access PASSWORD: /data");
    auto* field = &test::FindChild<QLineEdit>(form, "PasswordEdit");
    QTest::keyClicks(field, "abc");
    QTest::keyClick(field, Qt::Key_Backspace);
    // Backspace removed the c, and Return submits like OK, answering "ab".
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(form.Model().Answer(), "ab");
}

TEST_F(PromptWindowsTest, CapsLockWarningFollowsThePlatformWhenThePromptIsShown) {
    for (bool capsLock : {true, false}) {
        m_platform.capsLock = capsLock;
        TAddPassWordForm form({"line", ""}, m_platform);
        form.Prepare();
        auto* warning = &test::FindChild<QLabel>(form, "CapsLockLabel");
        EXPECT_EQ(warning->text(), "CAPS lock key is on!");
        // The label always carries its text; only its visibility follows the caps lock state read
        // at Prepare.
        EXPECT_EQ(!warning->isHidden(), capsLock);
    }
}

TEST_F(PromptWindowsTest, ChallengeAnswersTheTypedTextOnlyForOk) {
    for (const char* button : {"OkButton", "AbortButton"}) {
        TNewComputer window("Name of the first ship?");
        EXPECT_EQ(window.windowTitle(), "Unfamiliar System");
        EXPECT_EQ(test::FindChild<QLineEdit>(window, "QuestionEdit").text(), "Name of the first ship?");
        QTest::keyClicks(&test::FindChild<QLineEdit>(window, "AnswerEdit"), "Vega");
        test::FindChild<QPushButton>(window, button).click();
        // Abort leaves an empty answer even after text was typed; only OK answers "Vega".
        EXPECT_EQ(window.Answer(), std::string(button) == "OkButton" ? "Vega" : "") << button;
    }
}

}  // namespace
}  // namespace hadr::ui
