/*
 * Tests the machine-list and password-prompt logic of access control, then the machine check and
 * the library password request against a real configuration store. The list tests feed plain
 * strings to AddMachineToList and NextMachineNumber. The prompt tests drive PasswordPromptModel
 * through a FixedPlatform whose caps-lock flag they flip. RunPasswordPrompt and the store tests
 * use a ScriptedUserInterface whose queued answers are consumed in order. MachineCheckTest writes
 * the list, question and answer into the settings row, runs the check for one fixed machine ID and
 * reads the list back from the file.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/AccessControl.h"
#include "core/PasswordPrompt.h"
#include "store/common/Dates.h"
#include "store/common/Errors.h"
#include "tests/support/app/AppStoresFixture.h"

namespace hadr::test {
namespace {

// One case: the stored list, the machine ID to add, and the whole list expected back.
struct ListCase {
    std::string list;
    std::string machine;
    std::string expected;
};

class MachineListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(MachineListTest, AddsTheNumberedEntryTrimmingTheSecondWhenFull) {
    const ListCase& c = GetParam();
    std::string result = AddMachineToList(c.list, c.machine);
    EXPECT_EQ(result, c.expected);
    // Whatever the input, the result must not exceed kMachineListSize.
    EXPECT_LE(result.size(), kMachineListSize);
}

// Five entries of 11 characters: 55 in all.
const std::string kFive = "1111-11111|2222-22221|3333-33332|4444-44443|5555-55554|";

// The appended number is taken from the list before trimming. kFive has four bars before its last
// character, so the new entry ends in 4 even though only four entries remain. With one bar or none
// before the end, the number is 1.
INSTANTIATE_TEST_SUITE_P(
    Lists, MachineListTest,
    ::testing::Values(ListCase{"", "1A2B-3C4D", "1A2B-3C4D1|"},
                      // The list's closing "|" is not counted: the second machine gets 1 as well.
                      ListCase{"1A2B-3C4D1|", "5E6F-7A8B", "1A2B-3C4D1|5E6F-7A8B1|"},
                      ListCase{"A1|B1|", "C", "A1|B1|C1|"}, ListCase{"A1|B1|C1|", "D", "A1|B1|C1|D2|"},
                      ListCase{"A1|B1|C1|D2|", "E", "A1|B1|C1|D2|E3|"},
                      // 55 + 10 passes 59: the second entry goes, the first stays.
                      ListCase{kFive, "9999-9999", "1111-11111|3333-33332|4444-44443|5555-55554|9999-99994|"},
                      // 49 + 10 = 59 still fits; 50 + 10 does not.
                      ListCase{std::string(48, 'x') + "|", "ABCD-EF01", std::string(48, 'x') + "|ABCD-EF011|"},
                      ListCase{"a|" + std::string(47, 'y') + "|", "ABCD-EF01", "a|ABCD-EF011|"},
                      // A single long entry is never dropped; what follows it is.
                      ListCase{std::string(40, 'z') + "|tail-without-bar-xxxxxxxx", "ABCD-EF01",
                               std::string(40, 'z') + "|ABCD-EF011|"},
                      // No closed entry at all: nothing of it is kept.
                      ListCase{std::string(55, 'q'), "ABCD-EF01", "ABCD-EF011|"}));

// Only the final character is excluded from the count, so "A1|B1|" has one counted bar and
// "A1|B1|C1|" has two. Zero and one counted bars both give 1.
TEST(MachineNumberTest, CountsBarsExceptTheLastCharacter) {
    EXPECT_EQ(NextMachineNumber(""), 1);
    EXPECT_EQ(NextMachineNumber("A1|"), 1);
    EXPECT_EQ(NextMachineNumber("A1|B1|"), 1);
    EXPECT_EQ(NextMachineNumber("A1|B1|C1|"), 2);
    EXPECT_EQ(NextMachineNumber("A1|B1|C1"), 2);  // no closing bar: both bars count
}

// The prompt line is shown as given, and the machine list is shown behind a "Machine ID: " prefix.
TEST(PasswordPromptModelTest, MasksTypedCharactersAndAcceptsOnOk) {
    FixedPlatform platform;
    PasswordPromptModel prompt({" Program access PASSWORD: /srv/hadr", "1A2B-3C4D1|"}, platform);
    EXPECT_EQ(prompt.MachinesLine(), "Machine ID: 1A2B-3C4D1|");
    EXPECT_EQ(prompt.PromptLine(), " Program access PASSWORD: /srv/hadr");
    prompt.Show();
    EXPECT_EQ(prompt.CurrentFocus(), PasswordPromptModel::Focus::kPassword);
    EXPECT_FALSE(prompt.CapsLockWarningVisible());
    // Six characters typed give six mask characters, whatever their byte values. Backspace drops
    // the last one, so the accepted answer is the first five.
    for (char c : std::string("s3cr\xe9t")) prompt.TypeCharacter(c);
    EXPECT_EQ(prompt.MaskedText(), "++++++");
    prompt.Backspace();
    EXPECT_EQ(prompt.MaskedText(), "+++++");
    prompt.LeavePasswordField();
    EXPECT_EQ(prompt.CurrentFocus(), PasswordPromptModel::Focus::kOk);
    // Leaving the field only moves the focus; no answer exists until OK is pressed.
    EXPECT_FALSE(prompt.Answer());
    prompt.PressOk();
    EXPECT_EQ(prompt.Result(), PasswordPromptModel::Outcome::kAccepted);
    EXPECT_EQ(prompt.Answer(), std::optional<std::string>("s3cr\xe9"));
}

TEST(PasswordPromptModelTest, AbortGivesNoAnswerAndShowingAgainClearsTheField) {
    FixedPlatform platform;
    PasswordPromptModel prompt({"line", ""}, platform);
    prompt.Show();
    prompt.SetText("typed");
    prompt.PressAbort();
    EXPECT_EQ(prompt.Result(), PasswordPromptModel::Outcome::kAborted);
    EXPECT_FALSE(prompt.Answer());
    // Showing the prompt again after an abort empties the text and reopens the outcome, so a
    // following OK answers with the empty string rather than with no answer.
    prompt.Show();
    EXPECT_EQ(prompt.MaskedText(), "");
    EXPECT_EQ(prompt.Result(), PasswordPromptModel::Outcome::kOpen);
    prompt.PressOk();
    EXPECT_EQ(prompt.Answer(), std::optional<std::string>(""));
}

// Caps lock is read from the platform at Show and at each EnterPasswordField, even when the focus
// is already on the field, but never on typing.
TEST(PasswordPromptModelTest, CapsLockWarningAtShowAndOnEnteringTheField) {
    FixedPlatform platform;
    platform.capsLock = true;
    PasswordPromptModel prompt({"line", ""}, platform);
    prompt.Show();
    EXPECT_TRUE(prompt.CapsLockWarningVisible());
    platform.capsLock = false;
    prompt.TypeCharacter('a');
    EXPECT_TRUE(prompt.CapsLockWarningVisible());  // only entering the field looks again
    prompt.LeavePasswordField();
    prompt.EnterPasswordField();
    EXPECT_FALSE(prompt.CapsLockWarningVisible());
    EXPECT_EQ(prompt.CurrentFocus(), PasswordPromptModel::Focus::kPassword);
    platform.capsLock = true;
    prompt.EnterPasswordField();
    EXPECT_TRUE(prompt.CapsLockWarningVisible());
    EXPECT_STREQ(PromptText::kCapsLockWarning, "CAPS lock key is on!");
}

// OK copies the answer into values.lastEnteredPassword and the prompt line into values.promptLine.
// An abort returns no value and leaves the last password as it was. The scripted interface records
// every prompt with its line and machine list.
TEST(RunPasswordPromptTest, OkSetsTheLastEnteredPasswordAndAbortLeavesIt) {
    ScriptedUserInterface ui;
    RunTimeValues values;
    values.lastEnteredPassword = "before";
    ui.AnswerNextPrompt("after");
    EXPECT_EQ(RunPasswordPrompt(ui, values, "first line", "M1|"), std::optional<std::string>("after"));
    EXPECT_EQ(values.lastEnteredPassword, "after");
    EXPECT_EQ(values.promptLine, "first line");
    ui.AbortNextPrompt();
    EXPECT_FALSE(RunPasswordPrompt(ui, values, "second line", "M1|"));
    EXPECT_EQ(values.lastEnteredPassword, "after");
    EXPECT_EQ(ui.PromptLines(), (std::vector<std::string>{"first line", "second line"}));
    EXPECT_EQ(ui.Prompts()[0].machinesList, "M1|");
}

class MachineCheckTest : public AppStoresFixture {
protected:
    MachineCheckTest() {
        // Installs with no sample records into the program folder and points RegisterData at that
        // configuration store under the app password, so lcAdminD reads its settings row.
        Install(m_programFolder.Path(), kAppPassword, 0, quorvane::DayNumberFromCivil(2008, 2, 20));
        m_data = std::make_unique<TDataModule1>();
        m_data->RegisterData.SetDatabaseFileName(ConfigPath());
        m_data->RegisterData.SetPassword(kAppPassword);
    }
    // Misc2 holds the machine list, sQuestion the challenge and EDBPassword its expected answer.
    // lcAdminD is opened only after the edit, so the check sees the new row.
    void SetRow(const std::string& list, const std::string& question, const std::string& answer) {
        EditSettings(ConfigPath(), kAppPassword, [&](quorvane::TABSTable& row) {
            row.FieldByName("Misc2").SetAsString(list);
            row.FieldByName("sQuestion").SetAsString(question);
            row.FieldByName("EDBPassword").SetAsString(answer);
        });
        m_data->lcAdminD.Open();
    }
    // Every check is for the same machine ID, "1A2B-3C4D".
    MachineCheckResult Check() { return RunMachineCheck(m_ui, m_data->lcAdminD, "1A2B-3C4D"); }
    // Closes lcAdminD before reading Misc2 straight from the store file, so the value read is what
    // the check stored.
    std::string StoredList() {
        m_data->lcAdminD.Close();
        return ReadSetting(ConfigPath(), kAppPassword, "Misc2");
    }
};

// The ID is found even inside another entry that has a prefix and a different number. No challenge
// is asked and the list is left unchanged.
TEST_F(MachineCheckTest, KnownMachineAnywhereInTheListPassesWithoutAChallenge) {
    SetRow("FFFF-00001|xx1A2B-3C4D7|", "Q?", "A");
    EXPECT_EQ(Check(), MachineCheckResult::kKnown);
    EXPECT_TRUE(m_ui.Challenges().empty());
    EXPECT_EQ(StoredList(), "FFFF-00001|xx1A2B-3C4D7|");
}

// "FFFF-00001|" has no bar before its last character, so the new entry gets number 1.
TEST_F(MachineCheckTest, RightAnswerAddsTheMachine) {
    SetRow("FFFF-00001|", "Favourite colour?", "Blue Sky");
    m_ui.AnswerNextChallenge("Blue Sky");
    EXPECT_EQ(Check(), MachineCheckResult::kAdmitted);
    EXPECT_EQ(m_ui.Challenges(), std::vector<std::string>{"Favourite colour?"});
    EXPECT_EQ(StoredList(), "FFFF-00001|1A2B-3C4D1|");
}

// Case and a trailing space both make the answer wrong. The row is reset each round, and a refusal
// writes nothing to the list.
TEST_F(MachineCheckTest, AnswerComparesExactly) {
    for (const std::string answer : {"blue sky", "Blue Sky ", "Blue", ""}) {
        SetRow("", "Q?", "Blue Sky");
        m_ui.AnswerNextChallenge(answer);
        EXPECT_EQ(Check(), MachineCheckResult::kRefused) << answer;
        EXPECT_EQ(StoredList(), "");
    }
}

// With an empty question and an empty answer, the empty reply matches, so the machine is admitted
// and added as the first entry.
TEST_F(MachineCheckTest, AbortWithAnEmptyControlAnswerAdmitsTheMachine) {
    SetRow("", "", "");
    m_ui.AnswerNextChallenge("");  // what "Abort/Exit" answers
    EXPECT_EQ(Check(), MachineCheckResult::kAdmitted);
    EXPECT_EQ(StoredList(), "1A2B-3C4D1|");
}

// The installed request hook asks with a line built from values.programFolder. The answer goes to
// values.libraryPassword and to the component's password, but not to lastEnteredPassword.
TEST_F(MachineCheckTest, TempDatabaseRequestGivesThePasswordForTheNextOpening) {
    RunTimeValues values;
    values.programFolder = "/srv/hadr";
    values.lastEnteredPassword = "kept";
    InstallTempDatabasePasswordRequest(m_data->TempDatabase, m_ui, values);
    m_data->TempDatabase.SetDatabaseFileName(m_programFolder.File("LedgroDLIBRARY.abs"));
    m_data->TempDatabase.SetPassword("wrong");
    m_ui.AnswerNextPrompt(kAppPassword);
    // The opening that raised the request still fails with the incorrect-password native code;
    // only the next Open uses the new password and connects.
    try {
        m_data->TempDatabase.Open();
        ADD_FAILURE() << "the opening that asked must fail";
    } catch (const quorvane::EABSException& e) {
        EXPECT_EQ(e.NativeCode(), quorvane::native::kIncorrectPassword);
    }
    EXPECT_EQ(m_ui.PromptLines(), std::vector<std::string>{" External Data access PASSWORD: /srv/hadr"});
    EXPECT_EQ(values.lastEnteredPassword, "kept");
    EXPECT_EQ(values.libraryPassword, kAppPassword);
    EXPECT_EQ(m_data->TempDatabase.Password(), kAppPassword);
    m_data->TempDatabase.Open();
    EXPECT_TRUE(m_data->TempDatabase.Connected());
    m_data->TempDatabase.Close();
}

}  // namespace
}  // namespace hadr::test
