// Save administrative record from the unlocked Admin tab: the location rule and its message, the row and
// the run-time values it writes, the password prompt of a new data store, and the reminder after saving
// passwords the stores do not carry yet, which then still reopen with the passwords they carry.
#include <gtest/gtest.h>

#include <filesystem>

#include "admin/AdminTexts.h"
#include "core/PasswordPrompt.h"
#include "tests/app/AdminFixture.h"

namespace hadr::test {
namespace {

using quorvane::TABSTable;

class SaveAdminRecordTest : public AdminFixture {};

// The typed location is checked and replaced by the store it resolves to. The save also resets the
// start-checks count to "0" and stamps today both in the add-checks date and in PW0D.
TEST_F(SaveAdminRecordTest, SaveKeepsTheCheckedLocationAndStartsTheChecksCountAgain) {
    InstallAlone();
    ASSERT_TRUE(Start());
    Unlock();
    EXPECT_EQ(SaveWith([&](AdminRecord& r) {
                  r.location = m_programFolder.File("typed.abs");
                  r.controlQuestion = "First pet?";
                  r.idCode = "JD-7";
                  r.daysReset = "45";
              }),
              SaveOutcome::kSaved);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    const AdminRecord row = m_shell->Admin().Record();
    EXPECT_EQ(row.location, ConfigPath());  // the checked location, not the typed text
    EXPECT_EQ(row.controlQuestion, "First pet?");
    EXPECT_EQ(row.idCode, "JD-7");
    EXPECT_EQ(row.daysReset, "45");
    EXPECT_EQ(row.startChecksCount, "0");
    EXPECT_EQ(row.addChecksDate, "2/24/2008");
    EXPECT_EQ(ReadSetting(ConfigPath(), kAppPassword, "PW0D"), "2/24/2008");
    const RunTimeValues& v = m_shell->Values();
    EXPECT_EQ(v.dataStorePath, ConfigPath());
    EXPECT_EQ(v.userIdCode, "JD-7");
    EXPECT_EQ(v.daysReset, 45);
    EXPECT_EQ(v.dataFolder, m_programFolder.Path());
    EXPECT_EQ(v.savedPassword, kAppPassword);
    // Saving an unchanged location asks for no password, so the prompt count is still the one
    // reached before the save.
    EXPECT_TRUE(m_ui.Prompts().size() == 2u) << "no prompt for an unchanged location";
}

// A bare folder and a path in a missing folder are both refused with the location message, and
// nothing is saved.
TEST_F(SaveAdminRecordTest, ALocationWithoutAStoreIsRefusedAndNothingIsWritten) {
    InstallAlone();
    ASSERT_TRUE(Start());
    Unlock();
    std::filesystem::create_directory(m_programFolder.File("MYData"));
    for (const std::string& typed : {m_programFolder.File("MYData"), m_programFolder.File("missing/x.abs")}) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(SaveWith([&](AdminRecord& r) {
                      r.location = typed;
                      r.controlQuestion = "changed";
                  }),
                  SaveOutcome::kRefused);
        // A typed .abs path is checked for LedgroD.abs in its own folder, and a typed folder is
        // reported as typed.
        const std::string checked =
            typed.ends_with(".abs") ? m_programFolder.File("missing/LedgroD.abs") : m_programFolder.File("MYData");
        EXPECT_EQ(LastMessage(), "Incorrect E-DATABASE LOCATION. LedgraD.abs file not at: " + checked);
        // The in-memory record still matches the stored sQuestion, so a refused save changes
        // neither the row nor the record shown.
        EXPECT_EQ(m_shell->Admin().Record().controlQuestion, ReadSetting(ConfigPath(), kAppPassword, "sQuestion"));
        EXPECT_NE(m_shell->Admin().Record().controlQuestion, "changed");
        EXPECT_EQ(m_shell->Values().dataStorePath, ConfigPath());
    }
}

TEST_F(SaveAdminRecordTest, ANewDataStoreAsksForItsPasswordAndOpensWithItWhenTheTabIsLeft) {
    InstallAlone();
    // A second installation in the data folder, with its own password and 7 records, so the
    // register count tells which store is open.
    Install(m_dataFolder.Path(), kDataPassword, 7, 0);
    ASSERT_TRUE(Start());
    Unlock();
    // The password for the new data store is asked during the save itself, so the answer is queued
    // first.
    m_ui.AnswerNextPrompt(kDataPassword);
    EXPECT_EQ(SaveWith([&](AdminRecord& r) { r.location = m_dataFolder.File("LedgroD.abs"); }), SaveOutcome::kSaved);
    EXPECT_EQ(m_ui.PromptLines().back(),
              std::string("Change data store:  password for: ") + m_dataFolder.File("LedgroD.abs"));
    const RunTimeValues& v = m_shell->Values();
    EXPECT_EQ(v.dataPassword, kDataPassword);
    // The data-store prompt leaves the last entered password at the saved program password, not at
    // the answer just given.
    EXPECT_EQ(v.lastEnteredPassword, kAppPassword);  // back to the saved password
    EXPECT_EQ(v.dictionaryPath, m_dataFolder.File("ExDict.abs"));
    // The save moves the dictionary to the data folder and creates the log there.
    EXPECT_TRUE(std::filesystem::exists(m_dataFolder.File("HKActHistory.HKL")));

    // Only leaving the tab reopens the register, here on the new store under the data password.
    Lock();
    EXPECT_EQ(m_data->RegisterData.DatabaseFileName(), m_dataFolder.File("LedgroD.abs"));
    EXPECT_TRUE(m_data->RegisterData.Connected());
    EXPECT_TRUE(m_data->ExternalDict.Connected());
    EXPECT_EQ(m_data->RegisterTable.RecordCount(), 7);
}

TEST_F(SaveAdminRecordTest, AbortAtTheNewDataStorePromptEndsTheApplication) {
    InstallAlone();
    Install(m_dataFolder.Path(), kDataPassword, 1, 0);
    ASSERT_TRUE(Start());
    Unlock();
    m_ui.AbortNextPrompt();
    // Aborting the data-store prompt ends the application instead of refusing the save.
    EXPECT_EQ(SaveWith([&](AdminRecord& r) { r.location = m_dataFolder.File("LedgroD.abs"); }), SaveOutcome::kEnded);
}

// Saved passwords are the stores' only after Change Password; meanwhile every reconnection uses the
// password each store carries, not the saved one.
TEST_F(SaveAdminRecordTest, SavedPasswordsAreARemindedStepAndTheStoresStillReopen) {
    InstallAlone();
    ASSERT_TRUE(Start());
    Unlock();
    // A new program password is only written to the row and the run-time values; the store still
    // opens with the old one, which is why ReadSetting uses kAppPassword.
    EXPECT_EQ(SaveWith([](AdminRecord& r) { r.programPassword = "a new phrase"; }), SaveOutcome::kSaved);
    EXPECT_EQ(Messages(), std::vector<std::string>{AdminText::kSavedPasswordsReminder});
    EXPECT_EQ(ReadSetting(ConfigPath(), kAppPassword, "adPassword"), "a new phrase");
    EXPECT_EQ(m_shell->Values().programPassword, "a new phrase");

    EXPECT_TRUE(m_shell->Admin().Backup());
    EXPECT_TRUE(m_data->RegisterData.Connected());
    Lock();
    // Backup and leaving the tab add no message to the single reminder, because both reconnect
    // with the password the stores carry.
    EXPECT_EQ(Messages().size(), 1u) << ::testing::PrintToString(Messages());
    EXPECT_TRUE(m_data->RegisterTable.Active());
    EXPECT_TRUE(m_data->ExternalDict.Connected());
    EXPECT_TRUE(OpensWith(ConfigPath(), kAppPassword));
}

TEST_F(SaveAdminRecordTest, AnUnchangedPasswordNeedsNoReminder) {
    InstallSplit();
    ASSERT_TRUE(Start(kAppPassword, kDataPassword));
    Unlock();
    // The control answer is stored in EDBPassword; without a password change no reminder is shown.
    EXPECT_EQ(SaveWith([](AdminRecord& r) { r.controlAnswer = "Rex"; }), SaveOutcome::kSaved);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_EQ(ReadSetting(ConfigPath(), kAppPassword, "EDBPassword"), "Rex");
    // A changed data password alone is enough to bring the reminder.
    EXPECT_EQ(SaveWith([](AdminRecord& r) { r.dataPassword = "another data phrase"; }), SaveOutcome::kSaved);
    EXPECT_EQ(Messages(), std::vector<std::string>{AdminText::kSavedPasswordsReminder});
}

}  // namespace
}  // namespace hadr::test
