/*
 * Builds the installations the Admin tests run on and starts shells over them. The constructor
 * points the program and data folders at the fixture's temporary folders and sets the clock.
 * InstallAlone or InstallSplit creates the stores and records the layout in m_split, and the path
 * helpers pick the data, dictionary and template locations from that flag. Start queues the
 * password answers, creates a shell, attaches the recording panel and runs start-up. OpensWith and
 * RegisterCount open a store file directly, outside any shell.
 */
#include "tests/app/AdminFixture.h"

#include <cstdio>
#include <filesystem>

#include "store/common/Dates.h"
#include "store/file/Store.h"
#include "store/platform/File.h"

namespace hadr::test {

namespace {
const int32_t kInstallDay = quorvane::DayNumberFromCivil(2008, 2, 20);
}  // namespace

AdminFixture::AdminFixture() : m_programDir(m_programFolder.Path()), m_dataDir(m_dataFolder.Path()) {
    // Sets the clock a few days after kInstallDay, the day both installations are stamped with.
    m_clock.SetCivil(2008, 2, 24, 10, 30);
}

void AdminFixture::UseFreshFolders(const std::string& name) {
    m_programDir = m_programFolder.File(name);
    m_dataDir = m_dataFolder.File(name);
    // Both folders are created at once, and the platform's current directory follows the new
    // program folder.
    std::filesystem::create_directories(m_programDir);
    std::filesystem::create_directories(m_dataDir);
    m_platform.currentDirectory = m_programDir;
}

void AdminFixture::InstallAlone(int samples) {
    m_split = false;
    Install(m_programDir, kAppPassword, samples, kInstallDay);
    AdmitMachine(ConfigPath(), kAppPassword);
}

void AdminFixture::InstallSplit(int samples) {
    // m_split is set first because DataPath(), written into EDBLocation below, depends on it. The
    // program store gets no samples; the data store gets all of them.
    m_split = true;
    Install(m_programDir, kAppPassword, 0, kInstallDay);
    Install(m_dataDir, kDataPassword, samples, kInstallDay);
    AdmitMachine(ConfigPath(), kAppPassword);
    EditSettings(ConfigPath(), kAppPassword, [&](quorvane::TABSTable& row) {
        row.FieldByName("EDBLocation").SetAsString(DataPath());
        row.FieldByName("PW1").SetAsString(kDataPassword);
    });
}

bool AdminFixture::Start(const std::string& programPassword, const std::string& dataPassword) {
    // Answers are queued in the order start-up asks: the program password, then the data password
    // only when one is given.
    m_ui.AnswerNextPrompt(programPassword);
    if (!dataPassword.empty()) m_ui.AnswerNextPrompt(dataPassword);
    ApplicationShell& shell = NewShell();
    shell.Admin().AttachPanel(m_panel);
    const StartupOutcome outcome = shell.RunStartup();
    EXPECT_EQ(outcome, StartupOutcome::kNormal) << ::testing::PrintToString(m_ui.Messages());
    return outcome == StartupOutcome::kNormal;
}

void AdminFixture::Unlock() {
    // Answers the prompt with the password the shell already holds.
    m_ui.AnswerNextPrompt(m_shell->Values().programPassword);
    ASSERT_TRUE(m_shell->EnterTab(m_parts->admin));
    ASSERT_TRUE(m_shell->Values().adminUnlocked);
}

void AdminFixture::Lock() {
    m_shell->LeaveTab(m_parts->admin);
    m_shell->EnterTab(m_parts->services);
}

SaveOutcome AdminFixture::SaveWith(const std::function<void(AdminRecord&)>& change) {
    AdminRecord record = m_shell->Admin().Record();
    change(record);
    return m_shell->Admin().Save(record);
}

std::string AdminFixture::DataPath() const {
    return m_split ? m_dataDir + "/LedgroD.abs" : ConfigPath();
}

std::string AdminFixture::DictionaryPath() const {
    return (m_split ? m_dataDir : m_programDir) + "/ExDict.abs";
}

std::string AdminFixture::TemplatePath() const {
    return (m_split ? m_dataDir : m_programDir) + "/LedgroDLIBRARY.abs";
}

// Any exception is printed to stderr and gives false; the result is true only when the opened
// store's Check reports nothing.
bool AdminFixture::OpensWith(const std::string& path, const std::string& password) {
    try {
        quorvane::StoreOpenOptions options;
        options.password.password = password;
        auto store = quorvane::Store::Open(quorvane::FileSystem::Default(), path, options);
        return store->Check().empty();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.what());
        return false;
    }
}

// Unlike OpensWith, this lets open failures propagate to the test.
int AdminFixture::RegisterCount(const std::string& path, const std::string& password) {
    quorvane::StoreOpenOptions options;
    options.password.password = password;
    return static_cast<int>(
        quorvane::Store::Open(quorvane::FileSystem::Default(), path, options)->OpenTable("Ledgra")->RecordCount());
}

}  // namespace hadr::test
