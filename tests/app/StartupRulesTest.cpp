/*
 * Checks the start-up rules that need no running shell, as plain functions fed fixed inputs:
 * repairing a data location whose drive is missing, finding the data folder inside a store path,
 * splitting the stored grid-lines text, and naming and applying the record-order codes. Only
 * RecordOrderStoreTest opens a real register, installed by AppStoresFixture. The platform tests
 * run LinuxPlatform, which has no drive letters and takes its caps-lock state from a probe that
 * can be replaced.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "app/Startup.h"
#include "core/Platform.h"
#include "store/common/Errors.h"
#include "tests/support/app/AppStoresFixture.h"
#include "views/RecordOrder.h"

namespace hadr::test {
namespace {

// Stands in for a file-existence check: each repair case puts its one existing path here before
// the call, replacing the previous case's set.
std::set<std::string> g_existing;
bool Exists(const std::string& path) {
    return g_existing.count(path) != 0;
}

// One drive-repair case: the stored location, the current drive letter, the single path reported
// as existing, and the expected result, where nullopt means the location is kept as it is.
struct RepairCase {
    std::string location;
    char drive;
    std::string existing;  // an upper-cased file that exists
    std::optional<std::string> repaired;
};

class DriveRepairTest : public ::testing::TestWithParam<RepairCase> {};

TEST_P(DriveRepairTest, MovesALocationOnAMissingDriveToTheCurrentOne) {
    const RepairCase& c = GetParam();
    g_existing = {c.existing};
    EXPECT_EQ(RepairedDataLocation(c.location, c.drive, &Exists), c.repaired);
}

// Ninety characters of folder name, so the repaired path has to be cut short.
const std::string kLong = "e:\\" + std::string(90, 'a') + "\\LedgroD.abs";

// The third case makes the upper-cased original path exist and expects no repair. In the long case
// the result is "C", then ":\" (2 characters) and 73 'A's: 75 characters after the drive letter,
// upper-cased.
INSTANTIATE_TEST_SUITE_P(
    Locations, DriveRepairTest,
    ::testing::Values(RepairCase{"e:\\data\\LedgroD.abs", 'F', "", std::string("F:\\DATA\\LEDGROD.ABS")},
                      // The same drive (in any case) or an existing file on the other drive: as it is.
                      RepairCase{"f:\\data\\LedgroD.abs", 'F', "", std::nullopt},
                      RepairCase{"e:\\data\\LedgroD.abs", 'F', "E:\\DATA\\LEDGROD.ABS", std::nullopt},
                      // At most 75 characters follow the new drive letter.
                      RepairCase{kLong, 'C', "", "C" + std::string(":\\") + std::string(73, 'A')},
                      // No drive letters here: an absolute POSIX path is never touched, nor is anything else.
                      RepairCase{"/srv/data/LedgroD.abs", '/', "", std::nullopt},
                      RepairCase{"/srv/data/LedgroD.abs", 'F', "", std::nullopt},
                      RepairCase{"e:\\data\\LedgroD.abs", '/', "", std::nullopt},
                      RepairCase{"", 'F', "", std::nullopt}));

// The folder is the text before the first case-insensitive match of the store name, without the
// separator before it. A path with no match, or with nothing before the name, gives an empty
// folder.
TEST(DataFolderTest, IsThePathUpToTheStoreNameInAnyCase) {
    EXPECT_EQ(DataFolderOf("/srv/data/LedgroD.abs"), "/srv/data");
    EXPECT_EQ(DataFolderOf("/srv/data/ledgrod.ABS"), "/srv/data");
    EXPECT_EQ(DataFolderOf("F:\\DATA\\LEDGROD.ABS"), "F:\\DATA");
    EXPECT_EQ(DataFolderOf("/srv/x/LedgroD.abs.old/LedgroD.abs"), "/srv/x");  // the first occurrence
    EXPECT_EQ(DataFolderOf("/srv/data/Other.abs"), "");
    EXPECT_EQ(DataFolderOf("LedgroD.abs"), "");
    EXPECT_EQ(DataFolderOf(""), "");
}

// The grid-lines count that start-up takes from the stored text, and the remainder that exit
// writes back after the count.
struct ShowFieldsCase {
    std::string stored;
    std::optional<int> lines;  // restored at start
    std::string remainder;     // carried at exit
};

class ShowFieldsTest : public ::testing::TestWithParam<ShowFieldsCase> {};

TEST_P(ShowFieldsTest, LineCountAndRemainder) {
    const ShowFieldsCase& c = GetParam();
    EXPECT_EQ(ShowFieldsLineCount(c.stored), c.lines);
    EXPECT_EQ(ShowFieldsRemainder(c.stored), c.remainder);
}

// Seventy characters, so that the remainder is cut to 60.
const std::string kSeventy(70, 'r');

// A count before the first semicolon is taken: "100" is accepted and "12345" is refused, and a
// refused count leaves the text whole. Text without a count loses everything up to its first
// semicolon, as ";x" and "ab;x" give "x". Text without a semicolon is kept as it is, and a
// remainder is cut to 60 characters whether or not a count came first.
INSTANTIATE_TEST_SUITE_P(
    Texts, ShowFieldsTest,
    ::testing::Values(ShowFieldsCase{"3;x", 3, "x"}, ShowFieldsCase{"12345;x", std::nullopt, "12345;x"},
                      ShowFieldsCase{"100;a;b", 100, "a;b"}, ShowFieldsCase{"1;", 1, ""},
                      ShowFieldsCase{";x", std::nullopt, "x"}, ShowFieldsCase{"ab;x", std::nullopt, "x"},
                      ShowFieldsCase{"", std::nullopt, ""}, ShowFieldsCase{"noseparator", std::nullopt, "noseparator"},
                      ShowFieldsCase{"2;" + kSeventy, 2, std::string(60, 'r')},
                      ShowFieldsCase{kSeventy, std::nullopt, std::string(60, 'r')}));

// Codes 0 to 9 each name one index; codes outside that range, here -1 and 10, give nullptr.
TEST(RecordOrderTest, OrderCodesNameTheirIndexes) {
    const char* expected[] = {"NotifyDate", "Subject", "ReferDate", "Referrer", "Assessment",
                              "RecSeq",     "RDate",   "Source",    "Response", "NotifyDateR"};
    for (int code = 0; code < 10; ++code) EXPECT_STREQ(OrderIndexName(code), expected[code]) << code;
    EXPECT_EQ(OrderIndexName(-1), nullptr);
    EXPECT_EQ(OrderIndexName(10), nullptr);
}

class RecordOrderStoreTest : public AppStoresFixture {};

// Each code is applied from the last record, so RecNo() equal to 1 shows that applying an order
// moves to the first record.
TEST_F(RecordOrderStoreTest, EveryCodeSelectsAnIndexOfTheRegisterAndGoesToTheFirstRecord) {
    Install(m_programFolder.Path(), kAppPassword, 30, quorvane::DayNumberFromCivil(2008, 2, 20));
    TDataModule1 data;
    data.RegisterData.SetDatabaseFileName(ConfigPath());
    data.RegisterData.SetPassword(kAppPassword);
    data.RegisterTable.Open();
    for (int code = 0; code < 10; ++code) {
        data.RegisterTable.Last();
        ApplyRecordOrder(data.RegisterTable, code);
        EXPECT_EQ(data.RegisterTable.IndexName(), OrderIndexName(code));
        EXPECT_EQ(data.RegisterTable.RecNo(), 1) << code;
    }
    // Order 2 is newest start date first.
    ApplyRecordOrder(data.RegisterTable, 2);
    // Under order 2 every next REFERDATE is no later than the one before it.
    int32_t previous = data.RegisterTable.FieldByName("REFERDATE").AsDate();
    for (data.RegisterTable.Next(); !data.RegisterTable.Eof(); data.RegisterTable.Next()) {
        int32_t date = data.RegisterTable.FieldByName("REFERDATE").AsDate();
        EXPECT_LE(date, previous);
        previous = date;
    }
    // Any other code changes nothing, not even the position.
    data.RegisterTable.First();
    data.RegisterTable.Next();
    // Code 42 has no index, so the ReferDate index and record 2 set just before must both be left
    // as they were.
    ApplyRecordOrder(data.RegisterTable, 42);
    EXPECT_EQ(data.RegisterTable.IndexName(), "ReferDate");
    EXPECT_EQ(data.RegisterTable.RecNo(), 2);
}

// The 32-bit id is split into high and low 16-bit halves, each shown as four zero-padded
// upper-case hex digits: 0x0000000F gives "0000-000F".
TEST(PlatformTest, MachineIdIsTwoGroupsOfFourUpperCaseHexDigits) {
    EXPECT_EQ(FormatMachineId(0x1A2B3C4D), "1A2B-3C4D");
    EXPECT_EQ(FormatMachineId(0x0000000F), "0000-000F");
    EXPECT_EQ(FormatMachineId(0xFFFFFFFF), "FFFF-FFFF");
    LinuxPlatform platform;
    std::string id = platform.MachineId();
    EXPECT_THAT(id, ::testing::MatchesRegex("[0-9A-F]{4}-[0-9A-F]{4}"));
    EXPECT_EQ(platform.MachineId('D'), id);  // one system volume, whatever the drive
}

TEST(PlatformTest, NamesFolderAndCapsLock) {
    LinuxPlatform platform;
    EXPECT_FALSE(platform.UserName().empty());
    EXPECT_FALSE(platform.CurrentDirectory().empty());
    EXPECT_EQ(platform.CurrentDirectory().front(), '/');
    // On Linux the drive letter is '/', which the drive-repair cases treat as having no drive.
    EXPECT_EQ(platform.DriveLetter(), '/');
    EXPECT_FALSE(platform.CapsLockOn());
    platform.SetCapsLockProbe([] { return true; });
    EXPECT_TRUE(platform.CapsLockOn());
}

}  // namespace
}  // namespace hadr::test
