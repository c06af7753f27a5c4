// The Admin tab of the real main window: the unlocked fields with the passwords masked (shown only while
// "Show" is held) and emptied when the tab locks, the buttons driving the administration commands with
// the window's input blocked meanwhile, the progress panel, and the File menu's "Compact".
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>

#include "admin/AdminTexts.h"
#include "app/ui/MaintenancePanel.h"
#include "app/ui/TLedgraWindow.h"
#include "store/common/Dates.h"
#include "tests/support/app/AppStoresFixture.h"
#include "tests/support/ui/FindChild.h"
#include "tests/support/ui/QtTestApplication.h"

namespace hadr::ui {
namespace {

using hadr::test::kAppPassword;

// Index of the Admin page in PageControl; switching to it asks for the password, which Unlock
// answers in advance.
constexpr int kAdminTab = 2;

class AdminTabTest : public hadr::test::AppStoresFixture {
protected:
    // Every test starts with the clock on 24 Feb 2008, 9:30, thirty register records installed and
    // a normal startup done. The expected "2/24/2008" in the Save test comes from this clock.
    AdminTabTest() {
        test::TestApplication();
        m_clock.SetCivil(2008, 2, 24, 9, 30);
        Install(m_programFolder.Path(), kAppPassword, 30, quorvane::DayNumberFromCivil(2008, 2, 20));
        AdmitMachine(ConfigPath(), kAppPassword);
        ApplicationShell& shell = NewShell();
        m_window = std::make_unique<TLedgraWindow>(shell, m_ui);
        m_ui.AnswerNextPrompt(kAppPassword);
        EXPECT_EQ(m_window->RunStartup(), StartupOutcome::kNormal);
        m_window->show();
    }
    // Destroys the window before dropping the shell it was built from.
    ~AdminTabTest() override {
        m_window.reset();
        DropShell();
    }

    // The answer must be queued before the tab switch, because the switch itself raises the
    // password prompt. A failed ASSERT here only leaves this helper, so the test body goes on.
    void Unlock() {
        m_ui.AnswerNextPrompt(kAppPassword);
        m_window->PageControl()->setCurrentIndex(kAdminTab);
        ASSERT_TRUE(m_shell->Values().adminUnlocked);
    }
    template <typename T>
    T& Find(const char* name) {
        return test::FindChild<T>(*m_window, name);
    }
    QLineEdit& Edit(const char* name) { return Find<QLineEdit>(name); }
    void Press(const char* button) { Find<QPushButton>(button).click(); }
    // Gives an empty string when no message was shown, so tests can compare without checking the
    // list first.
    std::string LastMessage() const { return m_ui.Messages().empty() ? std::string() : m_ui.Messages().back(); }

    std::unique_ptr<TLedgraWindow> m_window;
};

TEST_F(AdminTabTest, TheUnlockedTabShowsTheRowWithTheSecretsMasked) {
    // Before unlocking, the fields are hidden and only the locked label applies.
    EXPECT_TRUE(Find<QWidget>("AdminFields").isHidden());
    Unlock();
    EXPECT_FALSE(Find<QWidget>("AdminFields").isHidden());
    EXPECT_TRUE(Find<QLabel>("AdminLockedLabel").isHidden());
    for (const char* secret : {"ProgramPassword", "DataPassword", "ControlAnswer"}) {
        EXPECT_EQ(Edit(secret).echoMode(), QLineEdit::Password) << secret;
    }
    EXPECT_EQ(Edit("ProgramPassword").text(), QString::fromLatin1(kAppPassword));
    EXPECT_EQ(Edit("DataLocation").text(), QString::fromStdString(ConfigPath()));
    EXPECT_TRUE(Edit("Machines").isReadOnly());
    EXPECT_TRUE(Edit("StartChecksCount").isReadOnly());
    EXPECT_EQ(Edit("MyIdCode").maxLength(), 20);

    // The password shows in clear text only between press and release; releasing masks it again.
    QToolButton& show = Find<QToolButton>("ProgramPasswordShow");
    QTest::mousePress(&show, Qt::LeftButton);
    EXPECT_EQ(Edit("ProgramPassword").echoMode(), QLineEdit::Normal);
    QTest::mouseRelease(&show, Qt::LeftButton);
    EXPECT_EQ(Edit("ProgramPassword").echoMode(), QLineEdit::Password);

    QStringList texts;
    for (QLabel* label : Find<QWidget>("AdminFields").findChildren<QLabel*>()) texts << label->text();
    for (const char* text : {AdminText::kProgramPassword, AdminText::kDataPasswordNote, AdminText::kLocation,
                             AdminText::kInstructions, AdminText::kCaution, AdminText::kFixedInformation}) {
        EXPECT_TRUE(texts.contains(QString::fromLatin1(text))) << text;
    }
    for (const auto& [name, text] : {std::pair{"AdminCompactRepairButton", "Compact/Repair"},
                                     {"AdminChangePasswordButton", "Change Password"},
                                     {"AdminSaveButton", "Save"},
                                     {"AdminBackupButton", "Backup"}}) {
        EXPECT_EQ(Find<QPushButton>(name).text(), text);
    }

    // Leaving the tab locks it, and each secret field must be emptied rather than just hidden.
    m_window->PageControl()->setCurrentIndex(0);
    EXPECT_TRUE(Find<QWidget>("AdminFields").isHidden());
    for (const char* secret : {"ProgramPassword", "DataPassword", "ControlAnswer"}) {
        EXPECT_TRUE(Edit(secret).text().isEmpty()) << secret << " stays in the locked tab";
    }
}

TEST_F(AdminTabTest, SaveKeepsWhatWasTypedWhenTheLocationIsRefused) {
    Unlock();
    Edit("ControlQuestion").setText(QStringLiteral("Name of the first dog?"));
    // A location with no data file is refused. The message names the path, and nothing typed into
    // the other fields is lost.
    Edit("DataLocation").setText(QString::fromStdString(m_programFolder.File("nowhere")));
    Press("AdminSaveButton");
    EXPECT_EQ(LastMessage(),
              "Incorrect E-DATABASE LOCATION. LedgraD.abs file not at: " + m_programFolder.File("nowhere"));
    EXPECT_EQ(Edit("ControlQuestion").text(), "Name of the first dog?");
    EXPECT_EQ(Edit("DataLocation").text(), QString::fromStdString(m_programFolder.File("nowhere")));

    // After this save succeeds, the fields are reloaded from the stored row. The location reads
    // ConfigPath(), the start-checks count resets to "0", the add-checks date takes the fixture
    // clock's day, and the question is saved in the settings.
    Edit("DataLocation").setText(QString::fromStdString(m_programFolder.File("x.abs")));
    Press("AdminSaveButton");
    EXPECT_EQ(Edit("DataLocation").text(), QString::fromStdString(ConfigPath()));
    EXPECT_EQ(Edit("StartChecksCount").text(), "0");
    EXPECT_EQ(Edit("AddChecksDate").text(), "2/24/2008");
    EXPECT_EQ(ReadSetting(ConfigPath(), kAppPassword, "sQuestion"), "Name of the first dog?");
}

// A click on another button while Change Password lets window events run is dropped: no Backup runs in
// the middle of the change.
TEST_F(AdminTabTest, ChangePasswordRunsWithTheWindowsInputBlockedAndHidesItsPanelAtTheEnd) {
    Unlock();
    Edit("ProgramPassword").setText(QStringLiteral("brand new phrase"));
    // Save stores the new password and shows the reminder; Change Password then applies it to the
    // stores.
    Press("AdminSaveButton");
    EXPECT_EQ(LastMessage(), AdminText::kSavedPasswordsReminder);

    MaintenancePanel& panel = *m_window->AdminProgressPanel();
    bool panelSeen = false;
    // A zero-delay timer fires only when Change Password lets window events run. At that moment it
    // records whether the progress panel is up and clicks Backup. The missing LedgroDBK1.abs below
    // shows that this click was dropped.
    QTimer::singleShot(0, [&] {
        panelSeen = panel.isVisible();
        QTest::mouseClick(&Find<QPushButton>("AdminBackupButton"), Qt::LeftButton);
    });
    Press("AdminChangePasswordButton");
    EXPECT_TRUE(panelSeen);
    EXPECT_EQ(LastMessage(), AdminText::kAllDone);
    EXPECT_FALSE(panel.isVisible());
    // The panel keeps its last caption after hiding, so the caption still names the change.
    EXPECT_EQ(panel.Caption(), "Changing Admin and Data access password.");
    EXPECT_FALSE(std::filesystem::exists(m_programFolder.File("LedgroDBK1.abs")));
    EXPECT_EQ(Edit("ProgramPassword").text(), "brand new phrase");

    // Once the change has finished, Backup is accepted again and writes LedgroDBK1.abs. Its panel
    // hides at the end, with the backup caption left behind.
    Press("AdminBackupButton");
    EXPECT_TRUE(std::filesystem::exists(m_programFolder.File("LedgroDBK1.abs")));
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(panel.Caption(), AdminText::kBackingUp);
    // Going back to the first tab shows the register is still readable, with all 30 records, after
    // the password change.
    m_window->PageControl()->setCurrentIndex(0);
    EXPECT_EQ(m_data->RegisterTable.RecordCount(), 30);
}

TEST_F(AdminTabTest, TheFileMenusCompactRebuildsTheStoresAndKeepsTheRegisterShown) {
    // The File menu's Compact action, found by its object name.
    QAction& compact = test::FindChild<QAction>(*m_window, "Compact1");
    EXPECT_EQ(compact.text(), "Compact");
    compact.trigger();
    // An empty message list means compacting raised no error or prompt; any message is printed if
    // it did.
    EXPECT_TRUE(m_ui.Messages().empty()) << LastMessage();
    EXPECT_FALSE(m_window->AdminProgressPanel()->isVisible());
    EXPECT_TRUE(m_data->RegisterTable.Active());
    EXPECT_EQ(m_data->RegisterTable.RecordCount(), 30);
    // After the rebuild, the register must still be open on the same data file as before.
    EXPECT_EQ(m_data->RegisterData.DatabaseFileName(), ConfigPath());
}

}  // namespace
}  // namespace hadr::ui
