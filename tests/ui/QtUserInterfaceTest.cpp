// The Qt user interface answers through its real, modal windows: a timer plays the user.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "tests/support/core/TestDoubles.h"
#include "tests/support/ui/FindChild.h"
#include "tests/support/ui/QtTestApplication.h"
#include "ui/QtUserInterface.h"

namespace hadr::ui {
namespace {

class QtUserInterfaceTest : public ::testing::Test {
protected:
    QtUserInterfaceTest() { test::TestApplication(); }

    // Runs `user` on the dialog once it is up (looked for every few milliseconds).
    void WhenModalShows(std::function<void(QWidget&)> user) {
        // The timer has no parent and polls every 5 ms because each m_ui call below blocks in its
        // window's own modal loop until the window closes, so the simulated user can only act from
        // events handled inside that loop; the timer must be armed before the call.
        auto* timer = new QTimer;
        timer->setInterval(5);
        // `user` is captured by value because this lambda runs after WhenModalShows has returned.
        QObject::connect(timer, &QTimer::timeout, [this, timer, user] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                // Top-level widgets that are not dialogs, or are not yet visible, are skipped; a
                // QMessageBox is a QDialog, so message boxes match too.
                if (!qobject_cast<QDialog*>(widget) || !widget->isVisible()) continue;
                // The timer is stopped before `user` runs so that a tick during the clicks cannot
                // act on the same dialog twice; deleteLater is used because the timer is still
                // inside its own timeout signal.
                timer->stop();
                timer->deleteLater();
                // The title is read before `user` closes the window, and the tests compare it
                // after the blocking call returns.
                m_seenTitle = widget->windowTitle();
                user(*widget);
                return;
            }
        });
        timer->start();
    }

    hadr::test::FixedPlatform m_platform;
    QtUserInterface m_ui{m_platform};
    QString m_seenTitle;
};

TEST_F(QtUserInterfaceTest, PasswordPromptAnswersTheTypedTextOrNothingForAbort) {
    WhenModalShows([](QWidget& prompt) {
        auto* field = test::FindChildOrClose<QLineEdit>(prompt, "PasswordEdit");
        // The OK button is looked up only if the field was found; if either is missing nothing is
        // typed or clicked.
        auto* ok = field ? test::FindChildOrClose<QPushButton>(prompt, "OkButton") : nullptr;
        if (!ok) return;
        QTest::keyClicks(field, "Secret 1");
        ok->click();
    });
    EXPECT_EQ(m_ui.AskPassword({" Program access PASSWORD: /data", ""}), "Secret 1");
    EXPECT_EQ(m_seenTitle, "Enter Control Password");

    WhenModalShows([](QWidget& prompt) {
        if (auto* abort = test::FindChildOrClose<QPushButton>(prompt, "AbortButton")) abort->click();
    });
    // Abort gives std::nullopt, not an empty string, so the caller can tell an abort from an empty
    // password.
    EXPECT_EQ(m_ui.AskPassword({" Program access PASSWORD: /data", ""}), std::nullopt);
}

TEST_F(QtUserInterfaceTest, ChallengeAnswersTheTypedText) {
    WhenModalShows([](QWidget& window) {
        auto* answer = test::FindChildOrClose<QLineEdit>(window, "AnswerEdit");
        auto* ok = answer ? test::FindChildOrClose<QPushButton>(window, "OkButton") : nullptr;
        if (!ok) return;
        QTest::keyClicks(answer, "blue");
        ok->click();
    });
    EXPECT_EQ(m_ui.AskChallenge("Colour?"), "blue");
    EXPECT_EQ(m_seenTitle, "Unfamiliar System");
}

TEST_F(QtUserInterfaceTest, MessagesShowTheTextAsGivenAndConfirmationsAnswerTheButton) {
    QString shown;
    WhenModalShows([&shown](QWidget& box) {
        // The cast relies on ShowMessage and Confirm showing a QMessageBox; the Ok, Yes and No
        // buttons are reached through the standard-button lookup.
        auto& messageBox = static_cast<QMessageBox&>(box);
        shown = messageBox.text();
        messageBox.button(QMessageBox::Ok)->click();
    });
    m_ui.ShowMessage("BAD CONFIGURATION:  Can not locate your data. Caf\xe9");  // Windows-1252 e acute
    // The single byte 0xE9 must come out as the one character é, so the text is decoded as
    // Windows-1252 rather than as UTF-8 or Latin-1 alone.
    EXPECT_EQ(shown, QString::fromUtf8("BAD CONFIGURATION:  Can not locate your data. Café"));

    // Each pass arms a fresh timer for its own Confirm call; Yes must answer true and No false.
    for (QMessageBox::StandardButton button : {QMessageBox::Yes, QMessageBox::No}) {
        WhenModalShows([button](QWidget& box) { static_cast<QMessageBox&>(box).button(button)->click(); });
        EXPECT_EQ(m_ui.Confirm("Sure?"), button == QMessageBox::Yes);
    }
}

TEST_F(QtUserInterfaceTest, ATitledMessageShowsItsOwnCaption) {
    QString shown;
    WhenModalShows([&shown](QWidget& box) {
        auto& messageBox = static_cast<QMessageBox&>(box);
        shown = messageBox.text();
        messageBox.button(QMessageBox::Ok)->click();
    });
    m_ui.ShowTitledMessage("Source clode cleared", "Records cleared of source code ");
    EXPECT_EQ(m_seenTitle, "Source clode cleared");
    EXPECT_EQ(shown, "Records cleared of source code ");
}

}  // namespace
}  // namespace hadr::ui
