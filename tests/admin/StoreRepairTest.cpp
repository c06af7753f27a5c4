// Compact/Repair of one store: the records and fields a repair lost are counted from its result text,
// and an error of the engine comes back instead of being thrown.
#include <gtest/gtest.h>

#include "admin/StoreRepair.h"
#include "store/file/Store.h"

namespace hadr {
namespace {

// In the sample, one line saying a record was not imported gives records 1, and two lines with a
// field copied with Null value give fields 2; the blank line between entries counts as neither.
TEST(StoreRepairTest, LossesAreCountedFromTheResultText) {
    const std::string text =
        "Error copying table \"Ledgra\". Record #4, field 'MemHold' was copied with Null value due to error: Cannot "
        "find blob field - Native error: 10424\r\n"
        "Error copying table \"Ledgra\". Record #9 was not imported due to error: Key violation\r\n\r\n"
        "Error copying table \"Ledgra\". Record #12, field 'DISPOS' was copied with Null value due to error: x\r\n";
    // Both start at -1, so the checks show that CountRepairLosses overwrites both outputs, setting
    // them to 0 for an empty text.
    int records = -1;
    int fields = -1;
    CountRepairLosses(text, records, fields);
    EXPECT_EQ(records, 1);
    EXPECT_EQ(fields, 2);
    CountRepairLosses("", records, fields);
    EXPECT_EQ(records, 0);
    EXPECT_EQ(fields, 0);
}

TEST(StoreRepairTest, ACleanRepairAndAnEngineError) {
    std::unique_ptr<quorvane::FileSystem> fs = quorvane::NewMemoryFileSystem();
    quorvane::StoreCreateOptions create;
    create.password.password = "pw";
    quorvane::Store::CreateFile(*fs, "/stores/a.abs", create);

    std::vector<int> progress;
    // A repair of a fresh, empty store reports progress once, at 100, and comes back Clean.
    const RepairOutcome clean = RepairStoreFile(*fs, "/stores/a.abs", "pw", [&](int p) { progress.push_back(p); });
    EXPECT_TRUE(clean.Clean()) << clean.resultText << clean.error.value_or("");
    EXPECT_EQ(progress, std::vector<int>{100});

    // A wrong password and a missing file both come back in error, carrying the engine's message,
    // rather than as an exception.
    const RepairOutcome wrong = RepairStoreFile(*fs, "/stores/a.abs", "other");
    EXPECT_FALSE(wrong.Clean());
    ASSERT_TRUE(wrong.error.has_value());
    EXPECT_NE(wrong.error->find("incorrect password"), std::string::npos) << *wrong.error;

    const RepairOutcome missing = RepairStoreFile(*fs, "/stores/missing.abs", "pw");
    ASSERT_TRUE(missing.error.has_value());
    EXPECT_NE(missing.error->find("does not exist"), std::string::npos) << *missing.error;
}

}  // namespace
}  // namespace hadr
