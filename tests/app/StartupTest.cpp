/*
 * Drives ApplicationShell through start-up, tab changes and exit over real stores that
 * AppStoresFixture installs in temporary folders, with a fixed clock and scripted prompt answers.
 * Each answer is queued in m_ui before the call that prompts for it. The tests check the outcome
 * of RunStartup, the prompts and messages shown, which stores and data sets are open, the run-time
 * values, and what exit writes back to the settings row. A test that starts again first drops or
 * replaces the shell, so the new shell reads what the previous one wrote. TwoFolderStartupTest
 * moves the data, dictionary and library stores into a second folder with a password of their own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/AccessControl.h"
#include "app/Startup.h"
#include "core/ActivityLog.h"
#include "core/DateText.h"
#include "store/common/Dates.h"
#include "store/components/FieldText.h"
#include "tests/support/app/AppStoresFixture.h"

namespace hadr::test {
namespace {

using quorvane::DayNumberFromCivil;
using quorvane::TABSTable;
using quorvane::test::TempDir;

// The install day is four days before the day the clock shows, so installed dates and today's
// dates can be told apart.
const int32_t kInstallDay = DayNumberFromCivil(2008, 2, 20);
const int32_t kToday = DayNumberFromCivil(2008, 2, 24);
// The store engine's text for a wrong password, which start-up shows unchanged.
constexpr const char* kWrongPasswordMessage = "Cannot open database because incorrect password - Native error: 30445";

// Read in binary mode so that the "\r\n" line ends of the log reach the comparison unchanged.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class StartupTest : public AppStoresFixture {
protected:
    // Today at nine hours into the day, 9 * 3600 * 1000 being nine hours in milliseconds.
    StartupTest() { m_clock.Set(kToday, 9 * 3600 * 1000); }

    // A program folder that is its own data store, with this machine known.
    void InstallHere(int samples = 3) {
        Install(m_programFolder.Path(), kAppPassword, samples, kInstallDay);
        AdmitMachine(ConfigPath(), kAppPassword);
    }
    // The answer has to be queued before RunStartup, because the program-password prompt is the
    // first thing start-up asks.
    StartupOutcome StartWithPassword(const std::string& password = kAppPassword) {
        m_ui.AnswerNextPrompt(password);
        return NewShell().RunStartup();
    }
    // Reads with the program password, so it works only while the configuration store still
    // carries kAppPassword.
    std::string Setting(const std::string& field) { return ReadSetting(ConfigPath(), kAppPassword, field); }
    void SetSetting(const std::string& field, const std::string& value) {
        EditSettings(ConfigPath(), kAppPassword, [&](TABSTable& row) { row.FieldByName(field).SetAsString(value); });
    }
    std::string ProgramLine() const { return std::string(PromptLine::kProgramAccess) + m_programFolder.Path(); }
};

// Even without a configuration store the platform values are filled in: the program folder, and
// the user, computer and machine id that the fixture's platform reports.
TEST_F(StartupTest, WithoutConfigurationStoreNothingOpensAndNoPromptIsShown) {
    ApplicationShell& shell = NewShell();
    EXPECT_EQ(shell.RunStartup(), StartupOutcome::kNoConfiguration);
    EXPECT_TRUE(m_ui.Prompts().empty());
    EXPECT_TRUE(m_ui.Messages().empty());
    EXPECT_FALSE(m_data->RegisterData.Connected());
    EXPECT_FALSE(m_data->RegisterTable.Active());
    EXPECT_EQ(shell.Values().programFolder, m_programFolder.Path());
    EXPECT_EQ(shell.Values().machineId, "1A2B-3C4D");
    EXPECT_EQ(shell.Values().userName, "analyst");
    EXPECT_EQ(shell.Values().computerName, "WORKSTATION7");
}

TEST_F(StartupTest, NormalStartOpensEveryStoreAndSetsTheRunTimeValues) {
    InstallHere(5);
    ApplicationShell& shell = NewShell();
    m_ui.AnswerNextPrompt(kAppPassword);
    ASSERT_EQ(shell.RunStartup(), StartupOutcome::kNormal) << ::testing::PrintToString(m_ui.Messages());

    // A single folder needs exactly one prompt, the program password for that folder.
    EXPECT_EQ(m_ui.PromptLines(), std::vector<std::string>{ProgramLine()});
    EXPECT_TRUE(m_ui.Messages().empty());
    const RunTimeValues& v = shell.Values();
    const std::string dir = m_programFolder.Path();
    EXPECT_EQ(v.dataStorePath, dir + "/LedgroD.abs");
    EXPECT_EQ(v.dataFolder, dir);
    EXPECT_EQ(v.libraryFolder, dir);
    EXPECT_EQ(v.dictionaryPath, dir + "/ExDict.abs");
    EXPECT_EQ(v.libraryTemplatePath, dir + "/LedgroDLIBRARY.abs");
    EXPECT_EQ(v.logPath, dir + "/HKActHistory.HKL");
    EXPECT_EQ(v.programPassword, kAppPassword);
    EXPECT_EQ(v.dataPassword, kAppPassword);  // PW1 empty
    EXPECT_EQ(v.lastEnteredPassword, kAppPassword);
    // 2/24/2008 gives the code "24Feb08", the month "February" and the compact form "02242008".
    EXPECT_EQ(v.todayDateCode, "24Feb08");
    EXPECT_EQ(v.monthName, "February");
    EXPECT_EQ(v.compactDate, "02242008");
    // The window identity joins user, computer and machine id with '|'.
    EXPECT_EQ(m_parts->window.identity, "analyst|WORKSTATION7|1A2B-3C4D");
    EXPECT_EQ(m_parts->window.totalCount, 5);
    EXPECT_EQ(m_parts->window.workCount, 5);

    for (quorvane::TABSDatabase* db : {&m_data->RegisterData, &m_data->ExternalDict})
        EXPECT_TRUE(db->Connected()) << db->Name();
    EXPECT_EQ(m_data->ExternalDict.DatabaseFileName(), v.dictionaryPath);
    EXPECT_EQ(m_data->LibraryData.DatabaseFileName(), v.libraryTemplatePath);
    for (const char* name : {"RegisterTable", "lcAdminD", "EMailTable", "PatScanDB", "WordTAB"})
        EXPECT_TRUE(m_data->FindDataSet(name)->Active()) << name;
    // The pick lists, which read whole indexes or every record, fill once the first screen has shown.
    for (const char* name : {"ReferrNames", "ReferEmail", "SourceQuery"})
        EXPECT_FALSE(m_data->FindDataSet(name)->Active()) << name;
    // Start-up itself refreshes no pick list; OpenDeferredLists does it once.
    EXPECT_EQ(m_parts->views.pickListsRefreshed, 0);
    shell.OpenDeferredLists();
    EXPECT_EQ(m_parts->views.pickListsRefreshed, 1);
    for (const char* name : {"ReferrNames", "ReferEmail", "SourceQuery"})
        EXPECT_TRUE(m_data->FindDataSet(name)->Active()) << name;
    // After start the register is on the ReferDate order at its first record.
    EXPECT_EQ(m_data->RegisterTable.IndexName(), "ReferDate");
    EXPECT_EQ(m_data->RegisterTable.RecNo(), 1);
}

// The pick lists read whole indexes, the e-mail list's synchronisation every register record: start-up
// leaves them to OpenDeferredLists, which runs them once, the lists first.
TEST_F(StartupTest, ThePickListsWaitForTheFirstScreenAndAreFilledOnce) {
    InstallHere(5);
    ApplicationShell& shell = NewShell();
    m_ui.AnswerNextPrompt(kAppPassword);
    ASSERT_EQ(shell.RunStartup(), StartupOutcome::kNormal);
    using Steps = std::vector<std::string>;
    // Before the first screen no deferred step has run and the e-mail list is closed.
    EXPECT_EQ(m_parts->views.steps, Steps{});
    EXPECT_FALSE(m_data->ReferEmail.Active());
    shell.OpenDeferredLists();
    EXPECT_EQ(m_parts->views.steps, (Steps{"pick lists", "e-mail list"}));
    EXPECT_TRUE(m_data->ReferEmail.Active());
    // A second call adds no steps: the deferred lists run once per start-up.
    shell.OpenDeferredLists();
    EXPECT_EQ(m_parts->views.steps.size(), 2u);
    // Later refreshes (back from the Admin tab, after a Compact) do both at once, as before.
    shell.OpenPickListQueries(false);
    EXPECT_EQ(m_parts->views.steps, (Steps{"pick lists", "e-mail list", "e-mail list", "pick lists"}));
    EXPECT_TRUE(m_data->ReferEmail.Active());
    EXPECT_TRUE(m_ui.Messages().empty()) << ::testing::PrintToString(m_ui.Messages());
}

// With the program's own register view: the pick lists and the register's referrer and address pairs
// in the e-mail list come after the first screen, not before.
TEST_F(StartupTest, TheListsAreFilledAfterTheFirstScreen) {
    // Forty records, so the referrer, source and type lists all have entries once they are filled.
    InstallHere(40);
    ApplicationShell& shell = NewShell();
    // Attaching the shell's own view lets the test read the filled lists from View().Lists().
    shell.Attach(m_parts->window, shell.View(), {});
    m_ui.AnswerNextPrompt(kAppPassword);
    ASSERT_EQ(shell.RunStartup(), StartupOutcome::kNormal);
    const int before = m_data->EMailTable.RecordCount();
    EXPECT_TRUE(shell.View().Lists().referrers.empty());
    shell.OpenDeferredLists();
    EXPECT_FALSE(shell.View().Lists().referrers.empty());
    EXPECT_FALSE(shell.View().Lists().sources.empty());
    EXPECT_FALSE(shell.View().Lists().types.empty());
    // The e-mail list gains the register's referrer and address pairs and is left on the Referrer
    // index.
    EXPECT_GT(m_data->EMailTable.RecordCount(), before);
    EXPECT_EQ(m_data->EMailTable.IndexName(), "Referrer");
    EXPECT_TRUE(m_ui.Messages().empty()) << ::testing::PrintToString(m_ui.Messages());
}

// Start-up that did not reach the register leaves nothing for after its first screen.
TEST_F(StartupTest, NoDeferredListsAfterABadConfiguration) {
    // An EDBLocation that does not name the store file gives kBadConfiguration; after that
    // OpenDeferredLists runs no step.
    InstallHere(3);
    SetSetting("EDBLocation", m_programFolder.File("Other.abs"));
    ApplicationShell& shell = NewShell();
    m_ui.AnswerNextPrompt(kAppPassword);
    ASSERT_EQ(shell.RunStartup(), StartupOutcome::kBadConfiguration);
    shell.OpenDeferredLists();
    EXPECT_TRUE(m_parts->views.steps.empty());
    EXPECT_FALSE(m_data->ReferEmail.Active());
}

TEST_F(StartupTest, AbortAtTheProgramPasswordEndsTheApplication) {
    InstallHere();
    m_ui.AbortNextPrompt();
    EXPECT_EQ(NewShell().RunStartup(), StartupOutcome::kEnded);
    EXPECT_FALSE(m_data->RegisterData.Connected());
}

// A wrong program password connects no store and writes no log; the log file appears only after a
// start-up that opens the stores.
TEST_F(StartupTest, WrongProgramPasswordStopsWithTheEngineMessage) {
    InstallHere();
    EXPECT_EQ(StartWithPassword("demo-pass1"), StartupOutcome::kStopped);
    EXPECT_EQ(m_ui.Messages(), std::vector<std::string>{kWrongPasswordMessage});
    EXPECT_FALSE(m_data->RegisterData.Connected());
    EXPECT_FALSE(m_data->ExternalDict.Connected());
    EXPECT_FALSE(std::filesystem::exists(m_programFolder.File("HKActHistory.HKL")));
}

// Three bad locations: empty, a file with another name, and a missing folder. Each round installs
// into a fresh folder made current, so the program folder is that folder.
TEST_F(StartupTest, EmptyOrWrongDataLocationIsBadConfiguration) {
    for (const std::string& location :
         {std::string(), m_programFolder.File("Other.abs"), m_programFolder.File("missing/LedgroD.abs")}) {
        SCOPED_TRACE(location);
        TempDir folder;
        m_platform.currentDirectory = folder.Path();
        Install(folder.Path(), kAppPassword, 2, kInstallDay);
        std::string config = folder.File("LedgroD.abs");
        AdmitMachine(config, kAppPassword);
        EditSettings(config, kAppPassword,
                     [&](TABSTable& row) { row.FieldByName("EDBLocation").SetAsString(location); });
        m_ui.AnswerNextPrompt(kAppPassword);
        size_t before = m_ui.Messages().size();
        // Start-up still opens the configuration store's own register (2 records), the settings
        // and the source list, but not the referrer list, the dictionary or the library, and it
        // writes no log.
        ASSERT_EQ(NewShell().RunStartup(), StartupOutcome::kBadConfiguration);
        ASSERT_EQ(m_ui.Messages().size(), before + 1);
        EXPECT_EQ(m_ui.Messages().back(),
                  "BAD CONFIGURATION:  Can not locate your data. Click ADMIN tab to set data folder.");
        // The data-store path stays on the configuration store.
        EXPECT_EQ(m_shell->Values().dataStorePath, config);
        EXPECT_TRUE(m_data->RegisterTable.Active());
        EXPECT_EQ(m_data->RegisterTable.RecordCount(), 2);
        EXPECT_TRUE(m_data->lcAdminD.Active());
        EXPECT_TRUE(m_data->SourceQuery.Active());
        EXPECT_FALSE(m_data->ReferrNames.Active());
        EXPECT_FALSE(m_data->ExternalDict.Connected());
        EXPECT_FALSE(m_data->LibraryData.Connected());
        EXPECT_EQ(m_shell->Values().todayDateCode, "24Feb08");
        EXPECT_FALSE(std::filesystem::exists(folder.File("HKActHistory.HKL")));
        DropShell();
    }
}

TEST_F(StartupTest, DataLocationMatchesTheFileNameInAnyCase) {
    InstallHere();
    std::filesystem::rename(ConfigPath(), m_programFolder.File("ledgrod.ABS"));
    // The configuration store must still be LedgroD.abs; the data store is the same file by another name.
    std::filesystem::copy_file(m_programFolder.File("ledgrod.ABS"), ConfigPath());
    // Renaming, then copying back, leaves two files holding the same data. The location names the
    // lower-case copy, and it must still count as the data store.
    SetSetting("EDBLocation", m_programFolder.File("ledgrod.ABS"));
    ASSERT_EQ(StartWithPassword(), StartupOutcome::kNormal) << ::testing::PrintToString(m_ui.Messages());
    EXPECT_EQ(m_shell->Values().dataFolder, m_programFolder.Path());
}

class TwoFolderStartupTest : public StartupTest {
protected:
    // The program folder holds the configuration store (program password); the data folder holds the
    // data, dictionary and library stores (data password).
    void InstallSplit(const std::string& dataPassword) {
        InstallHere();
        // The data store gets 4 records and the configuration store 3, so a record count shows
        // which of them the register opened.
        Install(m_dataFolder.Path(), dataPassword, 4, kInstallDay);
        EditSettings(ConfigPath(), kAppPassword, [&](TABSTable& row) {
            row.FieldByName("EDBLocation").SetAsString(m_dataFolder.File("LedgroD.abs"));
            // PW1 holds the data password; the data-password prompt appears only when PW1 differs
            // from the program password.
            row.FieldByName("PW1").SetAsString(dataPassword);
        });
    }
    TempDir m_dataFolder;
};

TEST_F(TwoFolderStartupTest, DataPasswordPromptWhenItDiffersFromTheProgramPassword) {
    InstallSplit("Data-Pass2");
    m_ui.AnswerNextPrompt(kAppPassword);
    m_ui.AnswerNextPrompt("anything at all");  // not compared
    // The data password is taken from PW1, whatever is typed at its prompt.
    ASSERT_EQ(NewShell().RunStartup(), StartupOutcome::kNormal) << ::testing::PrintToString(m_ui.Messages());
    EXPECT_EQ(m_ui.PromptLines(), (std::vector<std::string>{ProgramLine(), " Data access PASSWORD for: " +
                                                                               m_dataFolder.File("LedgroD.abs")}));
    EXPECT_EQ(m_shell->Values().dataPassword, "Data-Pass2");
    EXPECT_EQ(m_data->RegisterTable.RecordCount(), 4);
    EXPECT_EQ(m_data->ExternalDict.Password(), "Data-Pass2");
    EXPECT_EQ(m_data->LibraryData.Password(), "Data-Pass2");
    // The log file is created in the data folder, not in the program folder.
    EXPECT_TRUE(std::filesystem::exists(m_dataFolder.File("HKActHistory.HKL")));
    EXPECT_FALSE(std::filesystem::exists(m_programFolder.File("HKActHistory.HKL")));
}

TEST_F(TwoFolderStartupTest, AbortAtTheDataPasswordEndsTheApplication) {
    InstallSplit("Data-Pass2");
    m_ui.AnswerNextPrompt(kAppPassword);
    m_ui.AbortNextPrompt();
    EXPECT_EQ(NewShell().RunStartup(), StartupOutcome::kEnded);
    EXPECT_FALSE(m_data->RegisterTable.Active());
}

// Equal passwords: the data folder is opened with the program password and no second prompt is
// shown.
TEST_F(TwoFolderStartupTest, NoDataPromptWhenTheDataPasswordEqualsTheProgramPassword) {
    InstallSplit(kAppPassword);
    ASSERT_EQ(StartWithPassword(), StartupOutcome::kNormal) << ::testing::PrintToString(m_ui.Messages());
    EXPECT_EQ(m_ui.Prompts().size(), 1u);
    EXPECT_EQ(m_data->RegisterTable.RecordCount(), 4);
}

TEST_F(TwoFolderStartupTest, MissingDictionaryStoreStopsStartUp) {
    InstallSplit("Data-Pass2");
    std::filesystem::remove(m_dataFolder.File("ExDict.abs"));
    m_ui.AnswerNextPrompt(kAppPassword);
    m_ui.AnswerNextPrompt("x");
    // The register database is connected before the dictionary fails, but its table is not opened,
    // and no log is written.
    EXPECT_EQ(NewShell().RunStartup(), StartupOutcome::kStopped);
    EXPECT_EQ(m_ui.Messages(), std::vector<std::string>{"ExternalDict: Database file '" +
                                                        m_dataFolder.File("ExDict.abs") + "' does not exist"});
    EXPECT_TRUE(m_data->RegisterData.Connected());
    EXPECT_FALSE(m_data->RegisterTable.Active());
    EXPECT_FALSE(std::filesystem::exists(m_dataFolder.File("HKActHistory.HKL")));
}

TEST_F(TwoFolderStartupTest, ExitWritesTheDesktopToTheConfigurationStore) {
    // The configuration store is encrypted under the program password and the data stores under
    // another: the exit must still reach the configuration store.
    InstallSplit("Data-Pass2");
    m_ui.AnswerNextPrompt(kAppPassword);
    m_ui.AnswerNextPrompt("x");
    ASSERT_EQ(NewShell().RunStartup(), StartupOutcome::kNormal);
    // The desktop values set here must land in the configuration store, which carries a different
    // password from the data store.
    m_shell->Values().currentFilterCategory = 3;
    m_shell->Values().gridLinesCount = 6;
    EXPECT_TRUE(m_shell->RunExit()) << ::testing::PrintToString(m_ui.Messages());
    DropShell();
    EXPECT_EQ(Setting("FILTERCAT"), "3");
    // A count with nothing after its semicolon is written as "6;".
    EXPECT_EQ(Setting("SHOWFIELDS"), "6;");
    // The data store's own row keeps the FILTERCAT value it was installed with.
    EXPECT_EQ(ReadSetting(m_dataFolder.File("LedgroD.abs"), "Data-Pass2", "FILTERCAT"), "7");
}

TEST_F(StartupTest, MachineCheckRunsOnTheConfigurationRow) {
    Install(m_programFolder.Path(), kAppPassword, 1, kInstallDay);
    // No AdmitMachine here, so this machine is unknown and start-up asks the stored control
    // question.
    EditSettings(ConfigPath(), kAppPassword, [](TABSTable& row) {
        row.FieldByName("sQuestion").SetAsString("First pet?");
        row.FieldByName("EDBPassword").SetAsString("Rex");
    });
    // The answer is compared with its case: "rex" against "Rex" ends the application, and Misc2 is
    // left empty.
    m_ui.AnswerNextChallenge("rex");
    EXPECT_EQ(StartWithPassword(), StartupOutcome::kEnded);
    EXPECT_EQ(m_ui.Challenges(), std::vector<std::string>{"First pet?"});
    DropShell();
    EXPECT_EQ(Setting("Misc2"), "");

    m_ui.AnswerNextChallenge("Rex");
    EXPECT_EQ(StartWithPassword(), StartupOutcome::kNormal);
    // A right answer adds this machine to the known list, which start-up writes to Misc2.
    EXPECT_EQ(m_shell->Values().knownMachines, "1A2B-3C4D1|");
    DropShell();
    EXPECT_EQ(Setting("Misc2"), "1A2B-3C4D1|");

    // Known now: no challenge the next time.
    EXPECT_EQ(StartWithPassword(), StartupOutcome::kNormal);
    // With the machine listed, the third start-up asks no question, so the count stays at 2.
    EXPECT_EQ(m_ui.Challenges().size(), 2u);
    // The next prompt shows the list as last read.
    m_ui.AnswerNextPrompt("wrong");
    m_ui.AnswerNextPrompt("also wrong");
    m_shell->EnterTab(m_parts->admin);
    EXPECT_EQ(m_ui.Prompts().back().machinesList, "1A2B-3C4D1|");
}

TEST_F(StartupTest, SequenceDayRollsOnALaterDayAndKeepsTheCounterOnTheSameDay) {
    InstallHere();
    EditSettings(ConfigPath(), kAppPassword, [](TABSTable& row) {
        row.FieldByName("AddRecDate").SetAsDate(kToday);
        row.FieldByName("AddRecCount").SetAsString("17");
    });
    // On the day AddRecDate names, the counter is read as stored (17) and written back unchanged.
    ASSERT_EQ(StartWithPassword(), StartupOutcome::kNormal);
    EXPECT_EQ(m_shell->Values().dayCounter, 17);
    DropShell();
    EXPECT_EQ(Setting("AddRecCount"), "17");

    // One day later the counter restarts at 1 and AddRecDate moves to the new day.
    m_clock.Set(kToday + 1);
    ASSERT_EQ(StartWithPassword(), StartupOutcome::kNormal);
    EXPECT_EQ(m_shell->Values().dayCounter, 1);
    DropShell();
    EXPECT_EQ(Setting("AddRecCount"), "1");
    EXPECT_EQ(Setting("AddRecDate"), quorvane::FormatShortDate(kToday + 1));

    // A clock set back does not roll the day back.
    m_clock.Set(kToday - 3);
    SetSetting("AddRecCount", "5");
    ASSERT_EQ(StartWithPassword(), StartupOutcome::kNormal);
    EXPECT_EQ(m_shell->Values().dayCounter, 5);
}

// Start-up's view of the grid-lines text: with RestoreSet "YES" the count before the semicolon is
// restored. When nothing is restored the run-time count stays 1 and the window gets no desktop
// flag.
struct ShowFieldsCase {
    std::string restoreSet;
    std::string showFields;
    int expectedLines;  // 0: nothing restored
    bool saveDesktop;
};

class ShowFieldsStartupTest : public StartupTest, public ::testing::WithParamInterface<ShowFieldsCase> {};

TEST_P(ShowFieldsStartupTest, RestoresGridLinesOnlyFromALeadingCountBeforeASemicolon) {
    const ShowFieldsCase& c = GetParam();
    InstallHere();
    SetSetting("RestoreSet", c.restoreSet);
    SetSetting("SHOWFIELDS", c.showFields);
    ApplicationShell& shell = NewShell();
    m_ui.AnswerNextPrompt(kAppPassword);
    ASSERT_EQ(shell.RunStartup(), StartupOutcome::kNormal);
    EXPECT_EQ(m_parts->views.gridLines, c.expectedLines == 0 ? std::vector<int>{} : std::vector<int>{c.expectedLines});
    EXPECT_EQ(shell.Values().gridLinesCount, c.expectedLines == 0 ? 1 : c.expectedLines);
    EXPECT_EQ(shell.Values().saveDesktop, c.saveDesktop);
    EXPECT_EQ(m_parts->window.saveDesktop, c.saveDesktop ? std::vector<bool>{true} : std::vector<bool>{});
}

// RestoreSet must be exactly "YES": "yes" and "No" restore nothing. "2" lacks the semicolon and
// "12345" is too long, so neither sets the grid.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShowFieldsStartupTest,
    ::testing::Values(ShowFieldsCase{"YES", "3;x", 3, true}, ShowFieldsCase{"YES", "12345;x", 0, true},
                      ShowFieldsCase{"YES", "6;", 6, true}, ShowFieldsCase{"YES", "12;abc", 12, true},
                      ShowFieldsCase{"YES", "100;", 100, true}, ShowFieldsCase{"YES", ";x", 0, true},
                      ShowFieldsCase{"YES", "2", 0, true}, ShowFieldsCase{"No", "3;x", 0, false},
                      ShowFieldsCase{"yes", "3;x", 0, false}));

// Whatever ORDERREC held, even an unknown code such as 42, start-up ends on order 2: the ReferDate
// index at record 1.
TEST_F(StartupTest, OrderIsReferDateAfterStartWhateverOrderrecHeld) {
    for (const std::string restore : {"YES", "No"}) {
        for (int saved : {0, 5, 9, 42}) {
            SCOPED_TRACE(restore + " " + std::to_string(saved));
            TempDir folder;
            m_platform.currentDirectory = folder.Path();
            Install(folder.Path(), kAppPassword, 3, kInstallDay);
            std::string config = folder.File("LedgroD.abs");
            AdmitMachine(config, kAppPassword);
            EditSettings(config, kAppPassword, [&](TABSTable& row) {
                row.FieldByName("ORDERREC").SetAsInteger(saved);
                row.FieldByName("RestoreSet").SetAsString(restore);
            });
            std::vector<std::string> indexesSeen;
            ApplicationShell& shell = NewShell();
            // Counts the calls that apply the filter category; one call is expected only when the
            // desktop is restored.
            m_parts->views.onApplyFilterCategory = [&] { indexesSeen.push_back(m_data->RegisterTable.IndexName()); };
            m_ui.AnswerNextPrompt(kAppPassword);
            ASSERT_EQ(shell.RunStartup(), StartupOutcome::kNormal);
            EXPECT_EQ(shell.Values().currentOrderCode, 2);
            EXPECT_EQ(m_data->RegisterTable.IndexName(), "ReferDate");
            EXPECT_EQ(m_data->RegisterTable.RecNo(), 1);
            // The saved filter is re-applied only when the desktop is restored.
            EXPECT_EQ(indexesSeen.size(), restore == "YES" ? 1u : 0u);
            DropShell();
        }
    }
}

// FILTERCAT -1 is kept in the run-time values but is not applied as a filter.
TEST_F(StartupTest, SavedFilterCategoryMinusOneIsNotReapplied) {
    InstallHere();
    SetSetting("RestoreSet", "YES");
    EditSettings(ConfigPath(), kAppPassword, [](TABSTable& row) { row.FieldByName("FILTERCAT").SetAsInteger(-1); });
    ApplicationShell& shell = NewShell();
    m_ui.AnswerNextPrompt(kAppPassword);
    ASSERT_EQ(shell.RunStartup(), StartupOutcome::kNormal);
    EXPECT_EQ(m_parts->views.filtersApplied, 0);
    EXPECT_EQ(shell.Values().currentFilterCategory, -1);
}

TEST_F(StartupTest, LogStartsNewThenContinues) {
    InstallHere();
    // 13:05:09 is logged as "1:05:09 PM". The first start writes NEW LOG START, exit at midnight
    // writes the STOP line with only the date, and the next day's start appends LOG STARTED.
    m_clock.SetCivil(2008, 2, 24, 13, 5, 9);
    ASSERT_EQ(StartWithPassword(), StartupOutcome::kNormal);
    m_clock.SetCivil(2008, 2, 24, 0, 0, 0);
    ASSERT_TRUE(m_shell->RunExit());
    DropShell();
    m_clock.SetCivil(2008, 2, 25, 8, 0, 0);
    ASSERT_EQ(StartWithPassword(), StartupOutcome::kNormal);
    EXPECT_EQ(ReadFile(m_programFolder.File("HKActHistory.HKL")),
              "2/24/2008 1:05:09 PM HK NEW LOG START 2/24/2008\r\n"
              "2/24/2008XTL STOP: \r\n"
              "2/25/2008 8:00:00 AM HK LOG STARTED 2/25/2008\r\n");
}

TEST_F(StartupTest, ExitWritesTheDesktopBack) {
    InstallHere();
    SetSetting("SHOWFIELDS", "3;x");
    SetSetting("RestoreSet", "YES");
    ASSERT_EQ(StartWithPassword(), StartupOutcome::kNormal);
    EXPECT_EQ(m_shell->Values().gridLinesCount, 3);
    RunTimeValues& v = m_shell->Values();
    // Exit writes these back: SHOWFIELDS keeps the remainder "x" after the new count, giving
    // "2;x", and saveDesktop false is stored as RestoreSet "No".
    v.gridLinesCount = 2;
    v.currentFilterCategory = 5;
    v.currentOrderCode = 8;
    v.saveDesktop = false;
    ASSERT_TRUE(m_shell->RunExit()) << ::testing::PrintToString(m_ui.Messages());
    // After exit the register database is back on the configuration store and the settings data
    // set is closed.
    EXPECT_EQ(m_data->RegisterData.DatabaseFileName(), ConfigPath());
    EXPECT_FALSE(m_data->lcAdminD.Active());
    DropShell();
    EXPECT_EQ(Setting("SHOWFIELDS"), "2;x");
    EXPECT_EQ(Setting("FILTERCAT"), "5");
    EXPECT_EQ(Setting("ORDERREC"), "8");
    EXPECT_EQ(Setting("RestoreSet"), "No");

    ASSERT_EQ(StartWithPassword(), StartupOutcome::kNormal);
    m_shell->Values().saveDesktop = true;
    ASSERT_TRUE(m_shell->RunExit());
    DropShell();
    EXPECT_EQ(Setting("RestoreSet"), "YES");
    EXPECT_EQ(Setting("ORDERREC"), "2");  // the start-up order, since no command changed it
}

// Exit after a start-up without configuration shows nothing and creates no file, not even the log.
TEST_F(StartupTest, ExitWithoutConfigurationOnlyLogsNothing) {
    ApplicationShell& shell = NewShell();
    ASSERT_EQ(shell.RunStartup(), StartupOutcome::kNoConfiguration);
    EXPECT_TRUE(shell.RunExit());
    EXPECT_TRUE(m_ui.Messages().empty());
    EXPECT_TRUE(std::filesystem::is_empty(m_programFolder.Path()));
}

TEST_F(StartupTest, LeavingDetailPostsTheEditedRecord) {
    InstallHere(2);
    ASSERT_EQ(StartWithPassword(), StartupOutcome::kNormal);
    TABSTable& reg = m_data->RegisterTable;
    reg.First();
    int recno = reg.FieldByName("RECNO").AsInteger();
    reg.Edit();
    reg.FieldByName("REFERSUB").SetAsString("edited on the Detail tab");
    // Leaving the Detail tab posts the pending edit, so the table is back in browse state and the
    // change can be found again by RECNO.
    m_shell->LeaveTab(m_parts->detail);
    EXPECT_EQ(reg.State(), quorvane::dsBrowse);
    ASSERT_TRUE(reg.Locate("RECNO", {quorvane::Value::Integer(recno)}));
    EXPECT_EQ(reg.FieldByName("REFERSUB").AsString(), "edited on the Detail tab");
}

// The end date is today, and the tag holds today's date code in upper case.
TEST_F(StartupTest, EnteringDetailFillsTheDefaults) {
    InstallHere();
    ASSERT_EQ(StartWithPassword(), StartupOutcome::kNormal);
    EXPECT_TRUE(m_shell->EnterTab(m_parts->detail));
    EXPECT_EQ(m_parts->detailDefaults.endDate, "2/24/2008");
    EXPECT_EQ(m_parts->detailDefaults.dispositionTag, "[CHECK 24FEB08 NEGATIVE]");
}

TEST_F(StartupTest, AdminTabUnlocksOnTheExactProgramPasswordAndReturnsToTheDataStore) {
    InstallHere(3);
    ASSERT_EQ(StartWithPassword(), StartupOutcome::kNormal);
    const std::vector<bool>& adminShown = m_parts->window.adminFieldsShown;

    // A wrong administrative password leaves the tab locked and its fields hidden. Each tab entry
    // first hides the fields, which gives the single false.
    m_ui.AnswerNextPrompt("demo-pass1");
    EXPECT_TRUE(m_shell->EnterTab(m_parts->admin));
    EXPECT_FALSE(m_shell->Values().adminUnlocked);
    EXPECT_EQ(m_ui.PromptLines().back(), "Program Aministrative Password: " + m_programFolder.Path());
    EXPECT_EQ(adminShown, std::vector<bool>{false});

    m_ui.AnswerNextPrompt(kAppPassword);
    // The right password hides the fields once more as every entry does, then shows them, giving
    // false, false, true. The register database moves to the configuration store with the settings
    // data set open.
    EXPECT_TRUE(m_shell->EnterTab(m_parts->admin));
    EXPECT_TRUE(m_shell->Values().adminUnlocked);
    EXPECT_EQ(adminShown, (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(m_data->lcAdminD.Active());
    EXPECT_EQ(m_data->RegisterData.DatabaseFileName(), ConfigPath());

    m_shell->LeaveTab(m_parts->admin);
    EXPECT_EQ(adminShown.back(), false);
    // Values changed while on the Admin tab; the next entry into another tab is expected to set
    // the counter back to 0 and the order back to 2, with the data store reopened.
    m_shell->Values().dayCounter = 9;
    m_shell->Values().currentOrderCode = 4;
    EXPECT_TRUE(m_shell->EnterTab(m_parts->services));
    EXPECT_FALSE(m_shell->Values().adminUnlocked);
    EXPECT_EQ(m_shell->Values().dayCounter, 0);
    EXPECT_EQ(m_shell->Values().currentOrderCode, 2);
    EXPECT_TRUE(m_data->RegisterTable.Active());
    EXPECT_EQ(m_data->RegisterTable.IndexName(), "ReferDate");
    EXPECT_TRUE(m_data->ExternalDict.Connected());
    EXPECT_EQ(m_data->RegisterTable.RecordCount(), 3);
    EXPECT_TRUE(m_ui.Messages().empty()) << ::testing::PrintToString(m_ui.Messages());
}

TEST_F(StartupTest, AbortAtTheAdministrativePromptEndsTheApplication) {
    InstallHere();
    ASSERT_EQ(StartWithPassword(), StartupOutcome::kNormal);
    m_ui.AbortNextPrompt();
    // Aborting the administrative prompt makes EnterTab return false.
    EXPECT_FALSE(m_shell->EnterTab(m_parts->admin));
}

TEST_F(StartupTest, EnteringLibraryTabSwitchesTheFilterOffAndOpensTheCatalogue) {
    InstallHere(3);
    ASSERT_EQ(StartWithPassword(), StartupOutcome::kNormal);
    const int refreshedBefore = m_parts->views.pickListsRefreshed;
    // A filter that rejects every record, so that the three records coming back show the Library
    // tab switched the filter off.
    m_data->RegisterTable.OnFilterRecord = [](quorvane::TDataSet&, bool& accept) { accept = false; };
    m_data->RegisterTable.SetFiltered(true);
    ASSERT_EQ(m_data->RegisterTable.RecordCount(), 0);
    EXPECT_TRUE(m_shell->EnterTab(m_parts->library));
    EXPECT_FALSE(m_data->RegisterTable.Filtered());
    EXPECT_EQ(m_data->RegisterTable.RecordCount(), 3);
    // Entering the Library tab refreshes the pick lists once, disables the export buttons and
    // opens the catalogue, but no library store.
    EXPECT_EQ(m_parts->views.pickListsRefreshed, refreshedBefore + 1);
    EXPECT_EQ(m_parts->libraryDisplay.exportButtonsEnabled, std::vector<bool>{false});
    EXPECT_TRUE(m_data->LibList.Active());
    EXPECT_FALSE(m_data->LibraryData.Connected());
}

// Entering any tab first puts every tab back: the administrative fields hidden, the library being made
// closed and the export buttons disabled; only then the entered tab's own steps run.
TEST_F(StartupTest, EveryTabEntryPutsEveryTabBackFirst) {
    InstallHere(2);
    ASSERT_EQ(StartWithPassword(), StartupOutcome::kNormal);
    // A library store opened by hand must be closed by the entry into either tab.
    m_data->TempDatabase.SetDatabaseFileName(m_programFolder.File("LedgroDLIBRARY.abs"));
    m_data->TempDatabase.SetPassword(kAppPassword);
    m_data->TempDatabase.Open();
    for (ShellTab* tab : {static_cast<ShellTab*>(&m_parts->services), static_cast<ShellTab*>(&m_parts->detail)}) {
        m_parts->window.adminFieldsShown.clear();
        m_parts->libraryDisplay.exportButtonsEnabled.clear();
        EXPECT_TRUE(m_shell->EnterTab(*tab));
        EXPECT_EQ(m_parts->window.adminFieldsShown, std::vector<bool>{false});
        EXPECT_EQ(m_parts->libraryDisplay.exportButtonsEnabled, std::vector<bool>{false});
        EXPECT_FALSE(m_data->TempDatabase.Connected());
    }
    EXPECT_TRUE(m_ui.Messages().empty()) << ::testing::PrintToString(m_ui.Messages());
}

TEST_F(StartupTest, AShellWithoutItsWindowRefusesToStart) {
    TDataModule1 data;
    // Built without Attach, the shell throws std::logic_error before it shows any prompt.
    ApplicationShell shell(data, m_ui, m_clock, m_platform);
    EXPECT_THROW(shell.RunStartup(), std::logic_error);
    EXPECT_TRUE(m_ui.Prompts().empty());
}

TEST_F(StartupTest, ExitAfterAWrongPasswordWritesNothing) {
    InstallHere();
    ASSERT_EQ(StartWithPassword("wrong"), StartupOutcome::kStopped);
    // Exit after a stopped start-up succeeds, shows no message of its own, writes no setting and
    // creates no log.
    EXPECT_TRUE(m_shell->RunExit());
    EXPECT_EQ(m_ui.Messages(), std::vector<std::string>{kWrongPasswordMessage});  // only the start-up's own
    DropShell();
    EXPECT_EQ(Setting("RestoreSet"), "No");
    EXPECT_FALSE(std::filesystem::exists(m_programFolder.File("HKActHistory.HKL")));
}

// With EDBLocation empty, leaving the Admin tab shows the bad-configuration message again and
// leaves the register on the configuration store's 2 records, without the dictionary.
TEST_F(StartupTest, AdminRoundTripInBadConfigurationStaysOnTheConfigurationStore) {
    InstallHere(2);
    SetSetting("EDBLocation", "");
    ASSERT_EQ(StartWithPassword(), StartupOutcome::kBadConfiguration);
    m_ui.AnswerNextPrompt(kAppPassword);
    EXPECT_TRUE(m_shell->EnterTab(m_parts->admin));
    EXPECT_TRUE(m_shell->Values().adminUnlocked);
    EXPECT_TRUE(m_shell->EnterTab(m_parts->services));
    EXPECT_EQ(m_ui.Messages(), std::vector<std::string>{kBadConfigurationMessage});
    EXPECT_EQ(m_data->RegisterData.DatabaseFileName(), ConfigPath());
    EXPECT_EQ(m_data->RegisterTable.RecordCount(), 2);
    EXPECT_FALSE(m_data->ExternalDict.Connected());
}

TEST_F(StartupTest, ParsingADateLeavesTheSideOutputsInTheRunTimeValues) {
    ApplicationShell& shell = NewShell();
    // "11DEC08" becomes "12/11/2008", and the parse also sets the month name and the compact date
    // in the run-time values.
    EXPECT_EQ(shell.ParseDateText("11DEC08"), "12/11/2008");
    EXPECT_EQ(shell.Values().monthName, "December");
    EXPECT_EQ(shell.Values().compactDate, "12112008");
    // Text without the day, month and year code is refused with DateConversionError.
    EXPECT_THROW(shell.ParseDateText("December 1, 2008"), DateConversionError);
}

}  // namespace
}  // namespace hadr::test
