// The engine's progress window during the administration's repairs and password changes: it is started
// with the engine's text, follows the progress and is closed at the end, and its "Abort" stops the
// operation, leaving the store as it was; a change back after a stopped change is neither shown nor
// stoppable.
#include <gtest/gtest.h>

#include <memory>

#include "admin/StoreReencryption.h"
#include "admin/StoreRepair.h"
#include "store/components/EngineWindows.h"
#include "store/file/Store.h"

namespace hadr {
namespace {

constexpr int kRecords = 400;

// Records what the engine asked of its progress window; "Abort" is pressed at the given progress call.
class ScriptedWindows : public quorvane::EngineWindows {
public:
    PasswordAnswer AskPassword(const PasswordPrompt&) override { return {}; }
    bool AskYesNo(const std::string&) override { return false; }
    void ShowInformation(const std::string&) override {}
    void ShowWarning(const std::string&) override {}
    void BeginProgress(const std::string& text) override {
        begun.push_back(text);
        open = true;
    }
    bool Progress(int) override {
        ++calls;
        return abortAtCall == 0 || calls < abortAtCall;
    }
    void EndProgress() override {
        ++ended;
        open = false;
    }

    std::vector<std::string> begun;
    int calls = 0;
    int ended = 0;
    bool open = false;
    int abortAtCall = 0;  // 0: never
};

class EngineWaitWindowTest : public ::testing::Test {
protected:
    EngineWaitWindowTest() : m_fs(quorvane::NewMemoryFileSystem()) { quorvane::SetEngineWindows(&m_windows); }
    ~EngineWaitWindowTest() override { quorvane::SetEngineWindows(nullptr); }

    void Create(const std::string& path, const std::string& password) {
        quorvane::StoreCreateOptions create;
        create.password.password = password;
        quorvane::Store::CreateFile(*m_fs, path, create);
        quorvane::TableSchema schema;
        quorvane::FieldDef name;
        name.name = "Name";
        name.type = quorvane::FieldType::kString;
        name.size = 40;
        schema.fields = {name};
        auto store = Open(path, password);
        store->CreateTable("T", schema);
        auto table = store->OpenTable("T");
        for (int i = 0; i < kRecords; ++i) {
            quorvane::Record record(1);
            record[0] = quorvane::Value::String("name " + std::to_string(i));
            table->Insert(record);
        }
    }
    std::shared_ptr<quorvane::Store> Open(const std::string& path, const std::string& password) {
        quorvane::StoreOpenOptions options;
        options.password.password = password;
        return quorvane::Store::Open(*m_fs, path, options);
    }
    void ExpectWhole(const std::string& path, const std::string& password) {
        SCOPED_TRACE(path);
        auto store = Open(path, password);
        EXPECT_EQ(store->OpenTable("T")->RecordCount(), static_cast<uint32_t>(kRecords));
        EXPECT_FALSE(m_fs->Exists(path + ".tmp"));
    }
    static std::optional<uint64_t> Plenty(const std::string&) { return uint64_t(1) << 40; }

    ScriptedWindows m_windows;
    std::unique_ptr<quorvane::FileSystem> m_fs;
};

TEST_F(EngineWaitWindowTest, ARepairShowsTheWindowBesideThePanelAndAbortLeavesTheStoreAsItWas) {
    Create("/s/a.abs", "pw");
    int panelMoves = 0;
    const RepairOutcome clean = RepairStoreFile(*m_fs, "/s/a.abs", "pw", [&](int) { ++panelMoves; });
    EXPECT_TRUE(clean.Clean()) << clean.resultText;
    EXPECT_EQ(m_windows.begun, std::vector<std::string>{"Repairing Database..."});
    EXPECT_EQ(m_windows.ended, 1);
    EXPECT_EQ(m_windows.calls, panelMoves);
    EXPECT_GT(panelMoves, 2);

    m_windows.abortAtCall = 2;
    m_windows.calls = 0;
    const RepairOutcome stopped = RepairStoreFile(*m_fs, "/s/a.abs", "pw");
    EXPECT_FALSE(stopped.replaced);
    EXPECT_TRUE(stopped.resultText.ends_with("Terminated by User.\r\n")) << stopped.resultText;
    EXPECT_FALSE(m_windows.open);
    EXPECT_EQ(m_windows.ended, 2);
    ExpectWhole("/s/a.abs", "pw");
}

TEST_F(EngineWaitWindowTest, AbortDuringAPasswordChangeChangesTheStoresDoneBackUnseen) {
    std::vector<StoreToReencrypt> stores;
    for (const char* name : {"/s/one.abs", "/s/two.abs", "/s/three.abs"}) {
        Create(name, "old");
        stores.push_back({name, "old", "new", m_fs.get()});
    }
    // The first store's change makes its calls; the second store's second call presses "Abort".
    int firstStoreCalls = 0;
    {
        std::vector<StoreToReencrypt> probe{{"/s/probe.abs", "old", "new", m_fs.get()}};
        Create("/s/probe.abs", "old");
        ASSERT_TRUE(ReencryptStores(probe, Plenty, {}, [](int) {}).done);
        firstStoreCalls = m_windows.calls;
        m_windows = ScriptedWindows();
    }
    m_windows.abortAtCall = firstStoreCalls + 2;
    const ReencryptionReport report = ReencryptStores(stores, Plenty, {}, [](int) {});
    EXPECT_FALSE(report.done);
    EXPECT_EQ(report.failedStore, "/s/two.abs");
    EXPECT_NE(report.failure.find("Terminated by User."), std::string::npos) << report.failure;
    EXPECT_TRUE(report.notChangedBack.empty());
    // Two changes shown (the second stopped), the change back of the first not shown.
    EXPECT_EQ(m_windows.begun,
              (std::vector<std::string>{"Changing Database Password...", "Changing Database Password..."}));
    EXPECT_EQ(m_windows.ended, 2);
    for (const StoreToReencrypt& store : stores) {
        EXPECT_EQ(store.carried, "old");
        ExpectWhole(store.path, "old");
    }
}

}  // namespace
}  // namespace hadr
