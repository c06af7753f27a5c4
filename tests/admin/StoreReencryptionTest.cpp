// The change of passwords over several stores, all or nothing: every store ends under its target, or
// every store is back under the password it carried, with its records, whatever store fails and
// however.
#include <gtest/gtest.h>

#include <memory>

#include "admin/StoreReencryption.h"
#include "store/common/Errors.h"
#include "store/file/Store.h"
#include "store/platform/FaultInjection.h"

namespace hadr {
namespace {

using quorvane::FaultInjectionFileSystem;
using quorvane::FileOperation;

// Rows put in each store; ExpectStores compares RecordCount with it, so a store that loses rows in
// a rebuild fails the test.
constexpr int kRecords = 300;

// Three stores share one memory file system, and each store gets its own FaultInjectionFileSystem
// over it, so a test can count or fail the operations of a single store.
class StoreReencryptionTest : public ::testing::Test {
protected:
    StoreReencryptionTest() : m_fs(quorvane::NewMemoryFileSystem()) {
        for (int i = 0; i < 3; ++i) {
            const std::string path = "/stores/store" + std::to_string(i) + ".abs";
            Create(path, "old" + std::to_string(i));
            // The wrappers live in unique_ptrs, so the raw pointer kept in m_stores stays valid
            // when m_faulty grows.
            m_faulty.push_back(std::make_unique<FaultInjectionFileSystem>(*m_fs));
            // Each entry holds the path, the carried password oldN, the target newN and that
            // store's wrapper; ReencryptStores is expected to update carried in place, which
            // ExpectStores checks.
            m_stores.push_back({path, "old" + std::to_string(i), "new" + std::to_string(i), m_faulty.back().get()});
        }
    }

    // Create runs on m_fs itself, before the store's wrapper exists, so the setup operations are
    // not counted by any wrapper.
    void Create(const std::string& path, const std::string& password) {
        quorvane::StoreCreateOptions create;
        create.password.password = password;
        quorvane::Store::CreateFile(*m_fs, path, create);
        quorvane::TableSchema schema;
        quorvane::FieldDef no;
        no.name = "No";
        no.type = quorvane::FieldType::kInteger;
        quorvane::FieldDef name;
        name.name = "Name";
        name.type = quorvane::FieldType::kString;
        name.size = 40;
        schema.fields = {no, name};
        schema.indexes = {quorvane::MakeIndexDef("ByName", "Name")};
        auto store = Open(path, password);
        store->CreateTable("T", schema);
        auto table = store->OpenTable("T");
        for (int i = 0; i < kRecords; ++i) {
            quorvane::Record record(2);
            record[0] = quorvane::Value::Integer(i);
            // 7919 % 300 is 119, which shares no factor with 300, so the names are a scrambled
            // permutation of 0..299: i = 1 gives "name 119" and i = 2 gives "name 238".
            record[1] = quorvane::Value::String("name " + std::to_string(i * 7919 % kRecords));
            table->Insert(record);
        }
    }
    std::shared_ptr<quorvane::Store> Open(const std::string& path, const std::string& password) {
        quorvane::StoreOpenOptions options;
        options.password.password = password;
        return quorvane::Store::Open(*m_fs, path, options);
    }
    // Every store opens with `passwords[i]` and holds its records; no rebuild file is left.
    void ExpectStores(const std::vector<std::string>& passwords) {
        for (size_t i = 0; i < m_stores.size(); ++i) {
            SCOPED_TRACE(m_stores[i].path);
            // A failed run must leave carried at the old password, and a successful run must leave
            // it at the new one.
            EXPECT_EQ(m_stores[i].carried, passwords[i]);
            auto store = Open(m_stores[i].path, passwords[i]);
            EXPECT_EQ(store->OpenTable("T")->RecordCount(), static_cast<uint32_t>(kRecords));
            EXPECT_TRUE(store->Check().empty());
            // The rebuild's path.tmp file must be gone whatever the outcome.
            EXPECT_FALSE(m_fs->Exists(m_stores[i].path + ".tmp"));
        }
    }
    std::vector<std::string> Olds() const { return {"old0", "old1", "old2"}; }
    std::vector<std::string> News() const { return {"new0", "new1", "new2"}; }
    // The free-space callback reports 2^40 bytes for any path, so the space check never stops a
    // run.
    static std::optional<uint64_t> Plenty(const std::string&) { return uint64_t(1) << 40; }

    std::unique_ptr<quorvane::FileSystem> m_fs;
    std::vector<std::unique_ptr<FaultInjectionFileSystem>> m_faulty;
    std::vector<StoreToReencrypt> m_stores;
};

TEST_F(StoreReencryptionTest, EveryStoreEndsUnderItsTarget) {
    std::vector<int> progress;
    int before = 0;
    const ReencryptionReport report = ReencryptStores(
        m_stores, Plenty, [&] { ++before; }, [&](int percent) { progress.push_back(percent); });
    EXPECT_TRUE(report.done) << report.failure;
    // The before callback runs exactly once in a successful run.
    EXPECT_EQ(before, 1);
    ExpectStores(News());
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 100);
    // Once store 0 is under its new password, opening it with the old one throws.
    EXPECT_THROW(Open(m_stores[0].path, "old0"), quorvane::EABSException);
}

TEST_F(StoreReencryptionTest, AStoreAlreadyUnderItsTargetIsNotRebuilt) {
    // Store 1's target equals what it carries. The write count is sampled in the before callback,
    // after the checks, so only writes made during the changes are compared.
    m_stores[1].target = "old1";
    uint64_t writesBefore = 0;
    EXPECT_TRUE(
        ReencryptStores(m_stores, Plenty, [&] { writesBefore = m_faulty[1]->Count(FileOperation::kWrite); }).done);
    EXPECT_EQ(m_faulty[1]->Count(FileOperation::kWrite), writesBefore);
    ExpectStores({"new0", "old1", "new2"});
}

TEST_F(StoreReencryptionTest, AStoreThatDoesNotOpenStopsItBeforeAnythingChanges) {
    // With the wrong carried password, store 2 fails to open during the checks and the before
    // callback is never reached. carried is put back before ExpectStores, which compares it.
    m_stores[2].carried = "wrong";
    int before = 0;
    const ReencryptionReport report = ReencryptStores(m_stores, Plenty, [&] { ++before; });
    EXPECT_FALSE(report.done);
    EXPECT_EQ(report.failedStore, m_stores[2].path);
    EXPECT_NE(report.failure.find("incorrect password"), std::string::npos) << report.failure;
    EXPECT_EQ(before, 0);
    m_stores[2].carried = "old2";
    ExpectStores(Olds());
}

TEST_F(StoreReencryptionTest, TooLittleFreeSpaceStopsItBeforeAnythingChanges) {
    int before = 0;
    const ReencryptionReport report = ReencryptStores(
        m_stores, [](const std::string&) { return std::optional<uint64_t>(4096); }, [&] { ++before; });
    EXPECT_FALSE(report.done);
    EXPECT_EQ(report.failedStore, m_stores[0].path);
    EXPECT_NE(report.failure.find("Not enough free space"), std::string::npos) << report.failure;
    EXPECT_EQ(before, 0);
    ExpectStores(Olds());
}

TEST_F(StoreReencryptionTest, AFailureBeforeTheChangesChangesNothing) {
    const ReencryptionReport report =
        ReencryptStores(m_stores, Plenty, [] { throw std::runtime_error("the settings row would not take it"); });
    EXPECT_FALSE(report.done);
    EXPECT_EQ(report.failure, "the settings row would not take it");
    ExpectStores(Olds());
}

// A failure at every store, at several points of its rebuild: the stores done before are changed
// back, in reverse order, and every store keeps its records.
TEST_F(StoreReencryptionTest, AFailureAtAnyStoreChangesTheStoresDoneBack) {
    // One armed failure: the kind of file operation, and which occurrence of that operation fails.
    struct Fault {
        FileOperation operation;
        uint64_t at;
    };
    const Fault faults[] = {{FileOperation::kWrite, 1}, {FileOperation::kWrite, 7}, {FileOperation::kWrite, 40},
                            {FileOperation::kFlush, 1}, {FileOperation::kFlush, 3}, {FileOperation::kTruncate, 1},
                            {FileOperation::kRead, 25}};
    // Each store in turn is the failing one, with every fault; at least 5 of the 7 faults must
    // stop the run.
    for (size_t failing = 0; failing < 3; ++failing) {
        int stopped = 0;
        for (const Fault& fault : faults) {
            SCOPED_TRACE("store " + std::to_string(failing) + ", operation " +
                         std::to_string(static_cast<int>(fault.operation)) + " #" + std::to_string(fault.at));
            const ReencryptionReport report =
                ReencryptStores(m_stores, Plenty, [&] { m_faulty[failing]->FailAt(fault.operation, fault.at); });
            // A fault the run never reached stays armed; disarming it keeps it from hitting
            // ExpectStores or the restoring run.
            for (auto& faulty : m_faulty) faulty->Disarm();
            // A fault the engine rides over (a write it may lose), or one the rebuild never came to, lets
            // the change go through.
            if (!report.done) {
                ++stopped;
                EXPECT_TRUE(m_faulty[failing]->HasFired());
                EXPECT_EQ(report.failedStore, m_stores[failing].path);
                EXPECT_FALSE(report.failure.empty());
                // No store is reported as not changed back, and ExpectStores then shows that all
                // three carry their old passwords with all their rows.
                EXPECT_TRUE(report.notChangedBack.empty());
                ExpectStores(Olds());
            } else {
                // The change went through: take it back for the next fault.
                EXPECT_TRUE(report.done) << report.failure;
                ExpectStores(News());
                // The targets are set to the old passwords and the run is repeated, so the next
                // fault starts from the same state; ASSERT stops the test if that run fails.
                for (size_t i = 0; i < m_stores.size(); ++i) m_stores[i].target = "old" + std::to_string(i);
                ASSERT_TRUE(ReencryptStores(m_stores, Plenty).done);
            }
            // The targets go back to the new passwords for the next fault, on either branch.
            for (size_t i = 0; i < m_stores.size(); ++i) m_stores[i].target = "new" + std::to_string(i);
        }
        EXPECT_GE(stopped, 5) << "store " << failing;
    }
}

}  // namespace
}  // namespace hadr
