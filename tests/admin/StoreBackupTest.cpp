// One backup: the data store and the dictionary copied into the slot the data store's copies choose;
// a copy that fails is reported and does not stop the other, and leaves its slot's former copy.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "admin/BackupSlots.h"
#include "admin/StoreBackup.h"
#include "store/file/Store.h"
#include "tests/support/store/TempDir.h"

namespace hadr {
namespace {

// Each test starts with a fresh data store and dictionary, both real files on the default file
// system with password "pw", and no copies yet.
class StoreBackupTest : public ::testing::Test {
protected:
    StoreBackupTest() {
        for (const std::string& path : {Data(), Dictionary()}) {
            quorvane::StoreCreateOptions create;
            create.password.password = "pw";
            quorvane::Store::CreateFile(quorvane::FileSystem::Default(), path, create);
        }
    }
    std::string Data() const { return m_dir.File("LedgroD.abs"); }
    std::string Dictionary() const { return m_dir.File("ExDict.abs"); }
    BackupResult Backup() { return BackupStores(quorvane::FileSystem::Default(), Data(), Dictionary()); }
    // Moves the file's write time back, making it look older to the slot choice.
    void Age(const std::string& path, int seconds) {
        std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::seconds(seconds));
    }
    // A copy counts as good only when it opens with "pw" and Check reports no problems.
    bool Opens(const std::string& path) {
        quorvane::StoreOpenOptions options;
        options.password.password = "pw";
        return quorvane::Store::Open(quorvane::FileSystem::Default(), path, options)->Check().empty();
    }

    quorvane::test::TempDir m_dir;
};

TEST_F(StoreBackupTest, BackupsFillTheSlotsThenReplaceTheOldestPair) {
    std::vector<int> progress;
    BackupResult first = BackupStores(quorvane::FileSystem::Default(), Data(), Dictionary(),
                                      [&](int percent) { progress.push_back(percent); });
    EXPECT_EQ(first.slot, 1);
    ASSERT_TRUE(first.AllCopied());
    ASSERT_EQ(first.copies.size(), 2u);
    EXPECT_EQ(first.copies[0].target, m_dir.File("LedgroDBK1.abs"));
    EXPECT_EQ(first.copies[1].target, m_dir.File("ExDictBK1.abs"));
    // Progress only rises and ends at 100.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 100);
    // The copy's time stamp is the time of the backup, not the store's.
    Age(Data(), 3600);
    EXPECT_EQ(Backup().slot, 2);
    EXPECT_LT(std::filesystem::last_write_time(Data()), std::filesystem::last_write_time(m_dir.File("LedgroDBK2.abs")));
    EXPECT_EQ(Backup().slot, 3);

    // Ages 100, 300 and 200 seconds make slot 2 the oldest data copy, so the fourth backup takes
    // slot 2.
    Age(m_dir.File("LedgroDBK1.abs"), 100);
    Age(m_dir.File("LedgroDBK2.abs"), 300);
    Age(m_dir.File("LedgroDBK3.abs"), 200);
    const auto kept = std::filesystem::last_write_time(m_dir.File("ExDictBK1.abs"));
    EXPECT_EQ(Backup().slot, 2);
    // The slot follows the data store's copies only, so the dictionary's slot-1 copy keeps its
    // time.
    EXPECT_EQ(std::filesystem::last_write_time(m_dir.File("ExDictBK1.abs")), kept);
    for (const char* copy : {"LedgroDBK1.abs", "LedgroDBK2.abs", "LedgroDBK3.abs", "ExDictBK2.abs"}) {
        EXPECT_TRUE(Opens(m_dir.File(copy))) << copy;
    }
    // After a successful replacement no ".part" file is left beside the slot's copy.
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("LedgroDBK2.abs.part")));
}

TEST_F(StoreBackupTest, AFailedCopyIsReportedAndTheOtherIsStillMade) {
    ASSERT_TRUE(Backup().AllCopied());
    const std::string formerCopy = m_dir.File("ExDictBK1.abs");
    // With its data copy gone slot 1 is the first missing one, so the next backup goes into slot
    // 1, where a dictionary copy already exists.
    std::filesystem::remove(m_dir.File("LedgroDBK1.abs"));
    // The dictionary is not a store any more: its copy is refused.
    std::ofstream(Dictionary(), std::ios::trunc) << "no store";
    const BackupResult result = Backup();
    EXPECT_EQ(result.slot, 1);
    EXPECT_FALSE(result.AllCopied());
    ASSERT_EQ(result.copies.size(), 2u);
    EXPECT_FALSE(result.copies[0].error.has_value());
    ASSERT_TRUE(result.copies[1].error.has_value());
    EXPECT_NE(result.copies[1].error->find("Invalid file format"), std::string::npos) << *result.copies[1].error;
    EXPECT_TRUE(Opens(m_dir.File("LedgroDBK1.abs")));
    // The dictionary's failed copy leaves slot 1's former copy openable.
    EXPECT_TRUE(Opens(formerCopy));
    EXPECT_FALSE(std::filesystem::exists(formerCopy + ".part"));
}

TEST_F(StoreBackupTest, WithoutADictionaryOnlyTheDataStoreIsCopied) {
    // An empty dictionary path gives a single copy entry, and AllCopied holds.
    const BackupResult result = BackupStores(quorvane::FileSystem::Default(), Data(), "");
    ASSERT_EQ(result.copies.size(), 1u);
    EXPECT_TRUE(result.AllCopied());
}

}  // namespace
}  // namespace hadr
