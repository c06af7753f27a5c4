// hadr-cli backup, compact, change-password and settings, run as a user runs them: the Admin tab's
// commands on installations made by hadr-cli init.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "admin/AdminTexts.h"
#include "tests/cli/CliProcess.h"

namespace hadr::cli::test {
namespace {

// This is the exact line change-password prints on success.
const char* const kAllDone = "ALL DONE:  The administrative and data files have been re-encrypted.";

class AdminCommandsTest : public ::testing::Test {
protected:
    // Each test gets a fresh folder with an installation made by init. A failing init is reported,
    // but the test still runs.
    AdminCommandsTest() { EXPECT_EQ(Init(m_dir.Path(), 30).status, 0); }

    std::string Store(const char* name) const { return m_dir / name; }
    // Whether `hadr-cli check` passes the store with that password.
    bool Opens(const std::string& store, const std::string& password) {
        // Only an exit status of 0 counts as opening.
        return RunCli({"check", store, "--password", password}).status == 0;
    }

    TempFolder m_dir;
};

TEST_F(AdminCommandsTest, BackupFillsTheRotatingSlotsWithoutAPassword) {
    // Three runs fill slots 1, 2 and 3 in order. Each prints one "source -> copy" line per store
    // and nothing on stderr.
    for (int slot = 1; slot <= 3; ++slot) {
        const CliRun run = RunCli({"backup", m_dir.Path().string()});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string n = std::to_string(slot);
        EXPECT_EQ(LinesOf(run.out),
                  (std::vector<std::string>{Store("LedgroD.abs") + " -> " + Store(("LedgroDBK" + n + ".abs").c_str()),
                                            Store("ExDict.abs") + " -> " + Store(("ExDictBK" + n + ".abs").c_str())}));
        EXPECT_EQ(run.err, "");
    }
    // The oldest pair is replaced next.
    for (const auto& [name, age] :
         {std::pair{"LedgroDBK1.abs", 50}, {"LedgroDBK2.abs", 900}, {"LedgroDBK3.abs", 300}}) {
        // File times are moved back by each age in seconds. Only the LedgroD copies are aged, and
        // slot 2, made 900 s older, is the one the fourth run overwrites.
        fs::last_write_time(Store(name), fs::last_write_time(Store(name)) - std::chrono::seconds(age));
    }
    const CliRun fourth = RunCli({"backup", m_dir.Path().string()});
    ASSERT_EQ(fourth.status, 0) << fourth.err;
    EXPECT_EQ(LinesOf(fourth.out).front(), Store("LedgroD.abs") + " -> " + Store("LedgroDBK2.abs"));
    // The copies open with the installation's own password, since backup takes none.
    EXPECT_TRUE(Opens(Store("LedgroDBK2.abs"), kPassword));
    EXPECT_TRUE(Opens(Store("ExDictBK2.abs"), kPassword));
}

TEST_F(AdminCommandsTest, ABackupCopyThatFailsExitsWithOneAndTheOtherIsMade) {
    // The dictionary store is spoiled. LedgroD is still copied to slot 1, one error line is
    // printed and the run exits 1, leaving neither a dictionary copy nor its ".part" file.
    WriteAll(Store("ExDict.abs"), "not a store any more");
    const CliRun run = RunCli({"backup", m_dir.Path().string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(LinesOf(run.out), std::vector<std::string>{Store("LedgroD.abs") + " -> " + Store("LedgroDBK1.abs")});
    ASSERT_EQ(LinesOf(run.err).size(), 1u) << run.err;
    EXPECT_TRUE(run.err.starts_with("Backup could not copy " + Store("ExDict.abs") + ": Invalid file format"))
        << run.err;
    EXPECT_FALSE(fs::exists(Store("ExDictBK1.abs")));
    EXPECT_FALSE(fs::exists(Store("ExDictBK1.abs.part")));
    // A folder without the stores is refused before any copy is made.
    ExpectRefused(RunCli({"backup", (m_dir / "nowhere")}), "Database file '");
}

TEST_F(AdminCommandsTest, CompactOfADataFolderRebuildsBothStoresAndSaysWhatWasLost) {
    const CliRun run = RunCli({"compact", m_dir.Path().string(), "--password", kPassword});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(LinesOf(run.out), (std::vector<std::string>{Store("LedgroD.abs") + ": 0 records lost, 0 fields lost",
                                                          Store("ExDict.abs") + ": 0 records lost, 0 fields lost"}));
    EXPECT_TRUE(Opens(Store("LedgroD.abs"), kPassword));
    // A store file as before.
    const CliRun file = RunCli({"compact", Store("ExDict.abs"), "--password", kPassword});
    EXPECT_EQ(file.status, 0) << file.err;
    EXPECT_EQ(file.out, "The store was rebuilt.\n");

    // With a wrong password, the error output holds only LedgroD's line and stdout stays empty, so
    // the run stops at the first store.
    const CliRun wrong = RunCli({"compact", m_dir.Path().string(), "--password", "wrong"});
    EXPECT_EQ(wrong.status, 1);
    EXPECT_EQ(wrong.out, "");
    EXPECT_EQ(wrong.err,
              Store("LedgroD.abs") + ": Cannot open database because incorrect password - Native error: 30445\n");
}

TEST_F(AdminCommandsTest, ChangePasswordReencryptsTheWholeInstallation) {
    // The library is copied under another name, so --library is shown to add one more store to the
    // re-encryption.
    const std::string library = (m_dir / "OtherdLibrary.abs");
    fs::copy_file(Store("LedgroDLIBRARY.abs"), library);
    // The value in the environment has spaces around it, and the stores then open with the trimmed
    // phrase.
    const CliRun run = RunCli({"change-password", m_dir.Path().string(), "--library", library, "--password", kPassword},
                              std::nullopt, {}, fs::temp_directory_path(), {"HADR_NEW_PASSWORD=  the new phrase "});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, std::string(kAllDone) + "\n");
    // Each of the four stores must open with the new phrase and no longer with the old password.
    for (const std::string& store : {Store("LedgroD.abs"), Store("ExDict.abs"), Store("LedgroDLIBRARY.abs"), library}) {
        EXPECT_TRUE(Opens(store, "the new phrase")) << store;
        EXPECT_FALSE(Opens(store, kPassword)) << store;
    }
    const CliRun settings = RunCli({"settings", m_dir.Path().string(), "--password", "the new phrase"});
    EXPECT_EQ(settings.status, 0) << settings.err;
    // The settings output must not echo the new phrase.
    EXPECT_EQ(settings.out.find("the new phrase"), std::string::npos) << "a password was printed";
}

// The new password never stands on the command line, where the process list shows it: it comes from a
// file descriptor, HADR_NEW_PASSWORD, or the prompt (asked twice; piped here).
TEST_F(AdminCommandsTest, ChangePasswordReadsTheNewPasswordFromADescriptorTheEnvironmentOrThePrompt) {
    const std::string dir = m_dir.Path().string();
    // The descriptor, here standard input, wins over the environment variable that is also set.
    const CliRun fromDescriptor =
        RunCli({"change-password", dir, "--new-password-fd", "0", "--password", kPassword}, std::nullopt, "fd phrase\n",
               fs::temp_directory_path(), {"HADR_NEW_PASSWORD=not this one"});
    EXPECT_EQ(fromDescriptor.status, 0) << fromDescriptor.err;
    EXPECT_TRUE(Opens(Store("LedgroD.abs"), "fd phrase"));

    // With neither a descriptor nor the variable, the new phrase is read twice from standard
    // input.
    const CliRun prompted =
        RunCli({"change-password", dir, "--password", "fd phrase"}, std::nullopt, "typed phrase\ntyped phrase\n");
    EXPECT_EQ(prompted.status, 0) << prompted.err;
    EXPECT_TRUE(Opens(Store("LedgroD.abs"), "typed phrase"));

    // Everything from standard input: the current password, then the new one twice.
    const CliRun allPiped = RunCli({"change-password", dir}, std::nullopt, "typed phrase\nlast phrase\nlast phrase\n");
    EXPECT_EQ(allPiped.status, 0) << allPiped.err;
    EXPECT_TRUE(Opens(Store("ExDict.abs"), "last phrase"));

    ExpectRefused(RunCli({"change-password", dir, "--password", "last phrase"}, std::nullopt, "one\nother\n"),
                  "Passwords do not match.");
    ExpectRefused(RunCli({"change-password", dir, "--password", "last phrase"}, std::nullopt, ""),
                  "No new password given.");
    // A new password on the command line and a non-numeric descriptor are usage errors with status
    // 2.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"change-password", dir, "--new-password", "seen", "--password", "last phrase"},
          std::vector<std::string>{"change-password", dir, "--new-password-fd", "x", "--password", "last phrase"}}) {
        const CliRun refused = RunCli(args);
        EXPECT_EQ(refused.status, 2) << args[2];
        EXPECT_TRUE(refused.err.find("Usage: hadr-cli change-password") != std::string::npos) << refused.err;
    }
    // None of the refused runs changed the password.
    EXPECT_TRUE(Opens(Store("LedgroD.abs"), "last phrase"));
}

TEST_F(AdminCommandsTest, ChangePasswordRefusesABlankPasswordAndAWrongOneChangingNothing) {
    const auto newPassword = [](const std::string& password) {
        return std::vector<std::string>{"HADR_NEW_PASSWORD=" + password};
    };
    const fs::path tmp = fs::temp_directory_path();
    // A password of only spaces counts as blank, which fits the trimming seen above.
    ExpectRefused(RunCli({"change-password", m_dir.Path().string(), "--password", kPassword}, std::nullopt, {}, tmp,
                         newPassword("   ")),
                  AdminText::kBlankPassword);
    ExpectRefused(RunCli({"change-password", m_dir.Path().string(), "--password", "wrong"}, std::nullopt, {}, tmp,
                         newPassword("next")),
                  "Cannot open database because incorrect password");
    // A library that does not open with the data password stops the change before anything changed.
    const CliRun library = RunCli({"change-password", m_dir.Path().string(), "--library",
                                   (m_dir / "missingdLibrary.abs"), "--password", kPassword},
                                  std::nullopt, {}, tmp, newPassword("next"));
    EXPECT_EQ(library.status, 1);
    EXPECT_TRUE(library.out.starts_with("Change Password stopped at " + (m_dir / "missingdLibrary.abs")))
        << library.out;
    for (const char* store : {"LedgroD.abs", "ExDict.abs", "LedgroDLIBRARY.abs"})
        EXPECT_TRUE(Opens(Store(store), kPassword)) << store;
}

TEST_F(AdminCommandsTest, SettingsPrintTheRowWithoutSecretsAndSetTheLocationByTheRule) {
    const CliRun run = RunCli({"settings", m_dir.Path().string(), "--password", kPassword});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = LinesOf(run.out);
    // The location line names the LedgroD store in the folder, and no secret field name appears.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "EDBLocation: " + Store("LedgroD.abs")), lines.end()) << run.out;
    for (const char* secret : {"adPassword:", "PW1:", "PW2:", "EDBPassword:"})
        EXPECT_EQ(run.out.find(secret), std::string::npos) << secret;
    EXPECT_EQ(run.out.find("pass w"), std::string::npos) << "a password was printed";

    TempFolder other;
    ASSERT_EQ(Init(other.Path(), 0).status, 0);
    const CliRun moved =
        RunCli({"settings", m_dir.Path().string(), "--location", other / "typed.abs", "--password", kPassword});
    EXPECT_EQ(moved.status, 0) << moved.err;
    EXPECT_NE(moved.out.find("EDBLocation: " + (other / "LedgroD.abs") + "\n"), std::string::npos) << moved.out;

    // A folder without the store is refused, and the message names that folder.
    ExpectRefused(RunCli({"settings", m_dir.Path().string(), "--location", m_dir / "nowhere", "--password", kPassword}),
                  "Incorrect E-DATABASE LOCATION. LedgraD.abs file not at: " + (m_dir / "nowhere"));
}

}  // namespace
}  // namespace hadr::cli::test
