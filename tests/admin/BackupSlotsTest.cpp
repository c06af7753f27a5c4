// The rotating backup slots: the names of the copies, and which slot the next backup takes (the first
// missing one, else the oldest by the tie rules, ages compared in whole seconds).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "admin/BackupSlots.h"
#include "tests/support/store/TempDir.h"

namespace hadr {
namespace {

TEST(BackupSlotsTest, ACopyIsNamedByTheFileNameExtensionOnly) {
    struct Case {
        const char* store;
        int slot;
        const char* copy;
    };
    const Case cases[] = {
        {"/data/LedgroD.abs", 2, "/data/LedgroDBK2.abs"},
        {"/data/ExDict.abs", 2, "/data/ExDictBK2.abs"},
        // A "." in a folder does not send the copy elsewhere.
        {"/home/john.doe/LedgroD.abs", 1, "/home/john.doe/LedgroDBK1.abs"},
        {"/srv/My.Data/ExDict.abs", 3, "/srv/My.Data/ExDictBK3.abs"},
        // At most 10 characters from the "." on; a name without one gets the number at its end.
        {"/data/store.abcdefghijklmn", 1, "/data/storeBK1.abcdefghi"},
        {"/my.data/store", 4, "/my.data/storeBK4"},
        {"LedgroD.abs", 1, "LedgroDBK1.abs"},
    };
    for (const Case& c : cases) EXPECT_EQ(BackupName(c.store, c.slot), c.copy) << c.store;
}

TEST(BackupSlotsTest, TheOldestSlotWinsAndTiesGoToTheLaterSlotOrToSlotFour) {
    struct Case {
        std::array<int64_t, 3> ages;
        int slot;
    };
    const Case cases[] = {
        {{30, 20, 10}, 1}, {{10, 30, 20}, 2}, {{10, 20, 30}, 3},  // one oldest
        {{30, 30, 10}, 2},                                        // 1 and 2 tie as oldest
        {{30, 10, 30}, 3},                                        // 1 and 3
        {{10, 30, 30}, 4},                                        // 2 and 3
        {{30, 30, 30}, 4},                                        // all three
        {{10, 10, 30}, 3}, {{10, 30, 10}, 2}, {{30, 10, 10}, 1},  // ties among the younger ones
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OldestBackupSlot(c.ages), c.slot) << c.ages[0] << " " << c.ages[1] << " " << c.ages[2];
    }
}

class BackupSlotFilesTest : public ::testing::Test {
protected:
    std::string Store() const { return m_dir.File("LedgroD.abs"); }
    // A copy in the slot, written `secondsAgo` seconds before now plus `fraction` of a second.
    void Copy(int slot, int secondsAgo, double fraction = 0) {
        const std::string path = BackupName(Store(), slot);
        std::ofstream(path) << "copy";
        const auto now = std::chrono::floor<std::chrono::seconds>(std::filesystem::file_time_type::clock::now());
        const auto time = now - std::chrono::seconds(secondsAgo) +
                          std::chrono::duration_cast<std::filesystem::file_time_type::duration>(
                              std::chrono::duration<double>(fraction));
        std::filesystem::last_write_time(path, time);
    }
    int Choose() { return ChooseBackupSlot(quorvane::FileSystem::Default(), Store()); }

    quorvane::test::TempDir m_dir;
};

TEST_F(BackupSlotFilesTest, TheFirstMissingSlotIsTaken) {
    EXPECT_EQ(Choose(), 1);
    Copy(1, 100);
    EXPECT_EQ(Choose(), 2);
    Copy(3, 300);
    EXPECT_EQ(Choose(), 2);
    Copy(2, 200);
    EXPECT_EQ(Choose(), 3);  // all present: slot 3 is the oldest
}

TEST_F(BackupSlotFilesTest, WithAllThreeTheOldestTimeStampIsReplaced) {
    Copy(1, 100);
    Copy(2, 5000);
    Copy(3, 300);
    EXPECT_EQ(Choose(), 2);
}

TEST_F(BackupSlotFilesTest, AgesCompareInWholeSeconds) {
    // Slots 1 and 2 were made within the same second: a tie, which goes to slot 2.
    Copy(1, 60, 0.1);
    Copy(2, 60, 0.8);
    Copy(3, 10);
    EXPECT_EQ(Choose(), 2);
    // All three within one second: slot 4.
    Copy(3, 60, 0.5);
    EXPECT_EQ(Choose(), 4);
}

}  // namespace
}  // namespace hadr
