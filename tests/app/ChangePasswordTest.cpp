// Change Password over a whole installation: every store (the dictionary included) goes from the
// password it carries to the one the next start-up uses, trimmed; blank passwords and a shared store
// with two passwords are refused; a failure at any store leaves every store openable with the passwords
// the settings row names; the progress panel is hidden at the end whatever happened.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "admin/AdminTexts.h"
#include "library/LibraryChoice.h"
#include "library/LibraryImport.h"
#include "store/common/Dates.h"
#include "store/platform/FaultInjection.h"
#include "tests/app/AdminFixture.h"

namespace hadr::test {
namespace {

using quorvane::FaultInjectionFileSystem;
using quorvane::FileOperation;

constexpr const char* kNewPassword = "New Phrase 2026";

class ChangePasswordTest : public AdminFixture {
protected:
    // A fresh shell starts with these passwords and shows the register.
    void ExpectStartsWith(const std::string& program, const std::string& data = {}) {
        DropShell();
        ASSERT_TRUE(Start(program, data));
        EXPECT_EQ(m_data->RegisterTable.RecordCount(), 20);
        EXPECT_TRUE(m_data->ExternalDict.Connected());
    }
    void ExpectPanelHidden() {
        EXPECT_FALSE(m_panel.visible);
        EXPECT_EQ(m_panel.hidden, static_cast<int>(m_panel.captions.size()));
    }
    // The library commands of the Library EX tab and the import window, over the shell's stores.
    LibraryContext Library() { return {*m_data, m_shell->Values(), m_clock, m_ui, m_libraryState}; }

    LibraryState m_libraryState;
};

TEST_F(ChangePasswordTest, EveryStoreOfOneFolderGoesToTheTrimmedNewPassword) {
    InstallAlone();
    ASSERT_TRUE(Start());
    Unlock();
    SaveWith([](AdminRecord& r) { r.programPassword = std::string("  ") + kNewPassword + " \t"; });
    EXPECT_TRUE(m_shell->Admin().ChangePassword());
    EXPECT_EQ(LastMessage(), "ALL DONE:  The administrative and data files have been re-encrypted.");
    EXPECT_EQ(m_panel.captions.back(), "Changing Admin and Data access password.");
    ExpectPanelHidden();

    for (const std::string& store : {ConfigPath(), DictionaryPath(), TemplatePath()}) {
        EXPECT_TRUE(OpensWith(store, kNewPassword)) << store;
        EXPECT_FALSE(OpensWith(store, kAppPassword)) << store;
    }
    EXPECT_EQ(ReadSetting(ConfigPath(), kNewPassword, "adPassword"), kNewPassword);
    EXPECT_EQ(ReadSetting(ConfigPath(), kNewPassword, "PW2"), kAppPassword);
    EXPECT_EQ(ReadSetting(ConfigPath(), kNewPassword, "PW2D"), "2/24/2008");
    const RunTimeValues& v = m_shell->Values();
    EXPECT_EQ(v.programPassword, kNewPassword);
    EXPECT_EQ(v.dataPassword, kNewPassword);
    // The tab stays on the configuration store, and leaving it opens the data store with the new password.
    EXPECT_TRUE(m_data->lcAdminD.Active());
    Lock();
    EXPECT_TRUE(m_data->RegisterTable.Active());
    EXPECT_TRUE(m_data->ExternalDict.Connected());
    ExpectStartsWith(kNewPassword);
}

TEST_F(ChangePasswordTest, ASplitInstallationGivesTheDataStoresTheDataPassword) {
    InstallSplit();
    ASSERT_TRUE(Start(kAppPassword, kDataPassword));
    Unlock();
    SaveWith([](AdminRecord& r) { r.programPassword = kNewPassword; });
    EXPECT_TRUE(m_shell->Admin().ChangePassword());
    EXPECT_TRUE(OpensWith(ConfigPath(), kNewPassword));
    // The data password is unchanged, so the data stores were left as they were.
    for (const std::string& store : {DataPath(), DictionaryPath(), TemplatePath()})
        EXPECT_TRUE(OpensWith(store, kDataPassword)) << store;
    ExpectStartsWith(kNewPassword, kDataPassword);

    Unlock();
    SaveWith([](AdminRecord& r) { r.dataPassword = " other data phrase "; });
    EXPECT_TRUE(m_shell->Admin().ChangePassword());
    EXPECT_EQ(ReadSetting(ConfigPath(), kNewPassword, "PW1"), "other data phrase");
    EXPECT_TRUE(OpensWith(ConfigPath(), kNewPassword));
    for (const std::string& store : {DataPath(), DictionaryPath(), TemplatePath()})
        EXPECT_TRUE(OpensWith(store, "other data phrase")) << store;
    Lock();
    EXPECT_TRUE(m_data->RegisterTable.Active());
    ExpectStartsWith(kNewPassword, "other data phrase");
}

TEST_F(ChangePasswordTest, ABlankPasswordIsRefusedBeforeAnythingChanges) {
    InstallAlone();
    ASSERT_TRUE(Start());
    Unlock();
    SaveWith([](AdminRecord& r) { r.programPassword = "   "; });
    EXPECT_FALSE(m_shell->Admin().ChangePassword());
    EXPECT_EQ(LastMessage(), AdminText::kBlankPassword);
    ExpectPanelHidden();
    EXPECT_TRUE(m_data->lcAdminD.Active());
    DropShell();
    for (const std::string& store : {ConfigPath(), DictionaryPath(), TemplatePath()})
        EXPECT_TRUE(OpensWith(store, kAppPassword)) << store;
}

TEST_F(ChangePasswordTest, OneFileCannotCarryTwoPasswords) {
    InstallAlone();
    ASSERT_TRUE(Start());
    Unlock();
    SaveWith([](AdminRecord& r) { r.dataPassword = "a data phrase"; });
    EXPECT_FALSE(m_shell->Admin().ChangePassword());
    EXPECT_EQ(LastMessage(), AdminText::kSharedStoreTwoPasswords);
    EXPECT_TRUE(OpensWith(ConfigPath(), kAppPassword));
}

TEST_F(ChangePasswordTest, TooLittleRoomChangesNothingAndTheSettingsNameTheStoresPasswords) {
    InstallSplit();
    ASSERT_TRUE(Start(kAppPassword, kDataPassword));
    Unlock();
    SaveWith([](AdminRecord& r) { r.programPassword = kNewPassword; });
    m_shell->Admin().SetFreeSpaceProbe([](const std::string&) { return std::optional<uint64_t>(1000); });
    EXPECT_FALSE(m_shell->Admin().ChangePassword());
    EXPECT_TRUE(LastMessage().starts_with("Change Password stopped at " + ConfigPath() + ": Not enough free space"))
        << LastMessage();
    EXPECT_TRUE(LastMessage().ends_with(AdminText::kPasswordsKept));
    EXPECT_EQ(ReadSetting(ConfigPath(), kAppPassword, "adPassword"), kAppPassword);
    EXPECT_EQ(ReadSetting(ConfigPath(), kAppPassword, "PW1"), kDataPassword);
    ExpectPanelHidden();
    ExpectStartsWith(kAppPassword, kDataPassword);
}

// The library the user last opened in this run is re-encrypted with the data stores, from the password
// that opened it, also after a Backup closed it; the template too.
TEST_F(ChangePasswordTest, TheLibraryLastOpenedGoesToTheDataPassword) {
    InstallSplit();
    ASSERT_TRUE(Start(kAppPassword, kDataPassword));
    LibraryContext library = Library();
    m_ui.AnswerNextPrompt(kDataPassword);
    ASSERT_TRUE(ChooseLibraryFromBrowser(library, TemplatePath()));
    ASSERT_TRUE(CreateLibrary(library, "March"));
    const std::string march = m_libraryState.pathBox;
    m_ui.AnswerNextPrompt(kDataPassword);
    ASSERT_TRUE(ChooseLibraryFromBrowser(library, march));
    m_ui.AnswerNextPrompt("Library Phrase");
    m_ui.AnswerNextPrompt("Library Phrase");
    ASSERT_TRUE(ChangeLibraryPassword(library)) << LastMessage();
    m_data->LibraryData.Close();
    ASSERT_TRUE(OpensWith(march, "Library Phrase"));

    Unlock();
    ASSERT_TRUE(m_shell->Admin().Backup());
    SaveWith([](AdminRecord& r) {
        r.programPassword = kNewPassword;
        r.dataPassword = "new data";
    });
    EXPECT_TRUE(m_shell->Admin().ChangePassword());
    EXPECT_EQ(LastMessage(), AdminText::kAllDone);
    for (const std::string& store : {march, TemplatePath(), DataPath(), DictionaryPath()})
        EXPECT_TRUE(OpensWith(store, "new data")) << store;
    EXPECT_EQ(m_data->LibraryData.DatabaseFileName(), march);
    EXPECT_EQ(m_data->LibraryData.Password(), "new data");
}

// Another installation's register chosen as an import source keeps the password its own installation
// opens it with; so does a library whose opening failed.
TEST_F(ChangePasswordTest, AnImportSourceRegisterAndAFailedChoiceKeepTheirPasswords) {
    InstallAlone();
    quorvane::test::TempDir other;
    Install(other.Path(), "Other Pass", 3, quorvane::DayNumberFromCivil(2008, 1, 2));
    const std::string otherRegister = other.File("LedgroD.abs");
    ASSERT_TRUE(Start());
    LibraryContext library = Library();
    m_ui.AnswerNextPrompt("Other Pass");
    ASSERT_TRUE(ChooseImportFromBrowser(library, otherRegister));
    ASSERT_EQ(m_shell->Values().currentLibraryPath, otherRegister);

    Unlock();
    SaveWith([](AdminRecord& r) { r.programPassword = kNewPassword; });
    EXPECT_TRUE(m_shell->Admin().ChangePassword());
    EXPECT_EQ(LastMessage(), AdminText::kAllDone);
    EXPECT_TRUE(OpensWith(otherRegister, "Other Pass"));
    EXPECT_TRUE(OpensWith(TemplatePath(), kNewPassword));

    const std::string april = m_programDir + "/AprildLibrary.abs";
    std::filesystem::copy_file(TemplatePath(), april);
    m_ui.AnswerNextPrompt("not its password");
    EXPECT_ANY_THROW(ChooseLibraryFromCatalogue(library, april));
    ASSERT_EQ(m_shell->Values().currentLibraryPath, april);
    SaveWith([](AdminRecord& r) { r.programPassword = "Third Phrase"; });
    EXPECT_TRUE(m_shell->Admin().ChangePassword());
    EXPECT_EQ(LastMessage(), AdminText::kAllDone);
    EXPECT_TRUE(OpensWith(april, kNewPassword));
    EXPECT_TRUE(OpensWith(TemplatePath(), "Third Phrase"));
}

// A failure injected at every point of the change, store by store: either the change went through, or
// every store is back under its former password and the settings row names those passwords; the next
// start-up opens everything with what the row names.
TEST_F(ChangePasswordTest, AFailureAtAnyStoreLeavesEveryStoreOpenableWithTheSettingsPasswords) {
    struct Faults {
        FaultInjectionFileSystem registerFs{quorvane::FileSystem::Default()};
        FaultInjectionFileSystem dictionaryFs{quorvane::FileSystem::Default()};
        FaultInjectionFileSystem libraryFs{quorvane::FileSystem::Default()};
    };
    int round = 0;
    // A split installation started, its new passwords saved, its connections on fault-injecting files.
    auto prepare = [&](Faults& faults) {
        UseFreshFolders("round" + std::to_string(round++));
        InstallSplit();
        if (!Start(kAppPassword, kDataPassword)) return false;
        Unlock();
        SaveWith([](AdminRecord& r) {
            r.programPassword = kNewPassword;
            r.dataPassword = "new data";
        });
        m_data->RegisterData.SetFileSystem(faults.registerFs);
        m_data->ExternalDict.SetFileSystem(faults.dictionaryFs);
        m_data->LibraryData.SetFileSystem(faults.libraryFs);
        return true;
    };
    // What a change that goes through costs in writes and flushes, per connection's file system.
    std::vector<std::pair<std::string, uint64_t>> totals;
    {
        Faults faults;
        ASSERT_TRUE(prepare(faults));
        ASSERT_TRUE(m_shell->Admin().ChangePassword());
        totals = {{"register write", faults.registerFs.Count(FileOperation::kWrite)},
                  {"register flush", faults.registerFs.Count(FileOperation::kFlush)},
                  {"dictionary write", faults.dictionaryFs.Count(FileOperation::kWrite)},
                  {"library write", faults.libraryFs.Count(FileOperation::kWrite)}};
        DropShell();
    }
    std::set<std::string> stoppedAt;
    for (const auto& [which, total] : totals) {
        const int points = which.starts_with("register") ? 6 : 2;
        for (int point = 1; point <= points; ++point) {
            const uint64_t at = std::max<uint64_t>(1, total * point / (points + 1));
            SCOPED_TRACE(which + " #" + std::to_string(at) + " of " + std::to_string(total));
            Faults faults;
            ASSERT_TRUE(prepare(faults));
            FaultInjectionFileSystem& faulty = which.starts_with("register")     ? faults.registerFs
                                               : which.starts_with("dictionary") ? faults.dictionaryFs
                                                                                 : faults.libraryFs;
            faulty.FailAt(which.ends_with("flush") ? FileOperation::kFlush : FileOperation::kWrite, at);
            const size_t shown = m_panel.captions.size();
            const bool done = m_shell->Admin().ChangePassword();
            ExpectPanelHidden();
            EXPECT_EQ(m_panel.captions.size(), shown + 1);
            std::string program = kAppPassword;
            std::string data = kDataPassword;
            if (done) {
                EXPECT_EQ(LastMessage(), AdminText::kAllDone);
                program = kNewPassword;
                data = "new data";
            } else {
                const std::string message = LastMessage();
                ASSERT_TRUE(message.starts_with(AdminText::kPasswordChangeFailed)) << message;
                EXPECT_TRUE(message.ends_with(AdminText::kPasswordsKept)) << message;
                const size_t from = std::string(AdminText::kPasswordChangeFailed).size();
                stoppedAt.insert(message.substr(from, message.find(": ", from) - from));
            }
            EXPECT_EQ(ReadSetting(ConfigPath(), program, "adPassword"), program);
            EXPECT_EQ(ReadSetting(ConfigPath(), program, "PW1"), data);
            for (const std::string& store : {DataPath(), DictionaryPath(), TemplatePath()})
                EXPECT_TRUE(OpensWith(store, data)) << store;
            EXPECT_EQ(RegisterCount(DataPath(), data), 20);
            ExpectStartsWith(program, data);
            DropShell();
        }
    }
    // Every store was, in some round, the one at which the change stopped.
    std::set<std::string> stores;
    for (const char* name : {"LedgroD.abs", "ExDict.abs", "LedgroDLIBRARY.abs"}) stores.insert(name);
    std::set<std::string> configurations, dataStores;
    for (const std::string& stopped : stoppedAt) {
        const std::string folder = stopped.substr(0, stopped.rfind('/'));
        (folder.starts_with(m_programFolder.Path()) ? configurations : dataStores)
            .insert(stopped.substr(stopped.rfind('/') + 1));
    }
    EXPECT_EQ(configurations, std::set<std::string>{"LedgroD.abs"}) << ::testing::PrintToString(stoppedAt);
    EXPECT_EQ(dataStores, stores) << ::testing::PrintToString(stoppedAt);
}

}  // namespace
}  // namespace hadr::test
