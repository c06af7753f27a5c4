// The fault-injecting file system: errors at the Nth operation, and crashes that keep, lose or tear
// what was not flushed.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "store/common/Errors.h"
#include "store/common/NativeErrors.h"
#include "store/platform/FaultInjection.h"

namespace quorvane {
namespace {

// Returns the native code of the engine error the action throws, or 0 when it returns normally;
// any other exception passes through to the test.
int CodeOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EABSException& e) {
        return e.NativeCode();
    }
    return 0;
}

// Reads the whole file through a fresh read-only open, so it shows what that file system holds. An
// empty file gives an empty string without calling Read.
std::string Contents(FileSystem& fs, const std::string& path) {
    auto file = fs.Open(path, OpenMode::kReadOnly);
    std::string bytes(file->Size(), '\0');
    if (!bytes.empty()) file->Read(0, bytes.data(), bytes.size());
    return bytes;
}

// One parameter row: the kind of operation armed to fail, and the native code its failure must
// carry.
struct ErrorCase {
    FileOperation operation;
    int code;
};

class FaultInjectionErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(FaultInjectionErrorTest, FailsOnlyTheNthOperationOfItsKind) {
    auto base = NewMemoryFileSystem();
    FaultInjectionFileSystem fs(*base);
    // The write made before FailAt does not count toward N. With N = 2 the write case still
    // expects its first run to pass and its second to fail, so counting starts when FailAt is
    // called.
    auto file = fs.Create("/f");
    file->Write(0, "abcdef", 6);
    fs.FailAt(GetParam().operation, 2);
    char buffer[6];
    // Each call performs exactly one operation of the parameter's kind, so each call advances that
    // kind's count by one.
    auto run = [&] {
        switch (GetParam().operation) {
            case FileOperation::kRead:
                file->Read(0, buffer, 6);
                break;
            case FileOperation::kWrite:
                file->Write(0, "abcdef", 6);
                break;
            case FileOperation::kFlush:
                file->Flush();
                break;
            case FileOperation::kTruncate:
                file->Truncate(6);
                break;
        }
    };
    // The first call is operation 1 and passes, the second is operation 2 and throws that kind's
    // code, and the third passes again because the fault fires once and does not re-arm.
    EXPECT_EQ(CodeOf(run), 0);
    EXPECT_FALSE(fs.HasFired());
    EXPECT_EQ(CodeOf(run), GetParam().code);
    EXPECT_TRUE(fs.HasFired());
    EXPECT_EQ(CodeOf(run), 0);  // once only
    // An error fault, unlike a crash, leaves the file system usable.
    EXPECT_FALSE(fs.HasCrashed());
    // Every kind here rewrites or keeps the same six bytes, so the base holds "abcdef" whichever
    // kind failed.
    EXPECT_EQ(Contents(*base, "/f"), "abcdef");
}

INSTANTIATE_TEST_SUITE_P(Kinds, FaultInjectionErrorTest,
                         ::testing::Values(ErrorCase{FileOperation::kRead, native::kFileRead},
                                           ErrorCase{FileOperation::kWrite, native::kFileWrite},
                                           ErrorCase{FileOperation::kFlush, native::kFileFlush},
                                           ErrorCase{FileOperation::kTruncate, native::kFileTruncate}));

// The seed drives the crash's choice for each unflushed sector. Across forty seeds, each of the
// three outcomes must appear at least once.
TEST(FaultInjectionCrashTest, FlushedBytesSurviveAndUnflushedSectorsAreKeptLostOrTorn) {
    int kept = 0, lost = 0, torn = 0;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        auto base = NewMemoryFileSystem();
        FaultInjectionFileSystem fs(*base, seed);
        auto file = fs.Create("/f");
        // The 2048 flushed 'd' bytes fill four 512-byte sectors, and all four are durable before
        // the crash.
        const std::string durable(2048, 'd');
        file->Write(0, durable.data(), durable.size());
        file->Flush();
        const std::string fresh(1024, 'n');
        // The unflushed bytes 512..1535 leave sectors 0 and 3 untouched, so those must come back
        // exactly as flushed.
        file->Write(512, fresh.data(), fresh.size());  // sectors 1 and 2
        fs.CrashAt(FileOperation::kFlush, 1);
        EXPECT_EQ(CodeOf([&] { file->Flush(); }), native::kFileFlush);
        ASSERT_TRUE(fs.HasCrashed());
        // Dead from now on.
        char c;
        // After the crash, every operation through the old File fails with the code of its own
        // kind.
        EXPECT_EQ(CodeOf([&] { file->Read(0, &c, 1); }), native::kFileRead);
        EXPECT_EQ(CodeOf([&] { file->Write(0, "x", 1); }), native::kFileWrite);

        const std::string disk = Contents(*base, "/f");
        ASSERT_EQ(disk.size(), 2048u);
        EXPECT_EQ(disk.substr(0, 512), durable.substr(0, 512));
        EXPECT_EQ(disk.substr(1536), durable.substr(1536));
        // Only the two sectors at 512 and 1024 held unflushed data, so only they are checked.
        for (size_t sector = 512; sector < 1536; sector += 512) {
            const std::string s = disk.substr(sector, 512);
            // written is the length of the new 'n' prefix. npos means the whole sector was kept,
            // and 0 means it was lost and must be all old 'd'. Any other value is a tear: a sector
            // torn after 100 bytes has 'n' in bytes 0..99 and 'd' from 100 on.
            const size_t written = s.find_first_not_of('n');
            if (written == std::string::npos) {
                ++kept;
            } else if (written == 0) {
                EXPECT_EQ(s, std::string(512, 'd'));
                ++lost;
            } else {
                EXPECT_EQ(s.find_first_not_of('d', written), std::string::npos) << "a torn sector is a prefix";
                ++torn;
            }
        }
    }
    EXPECT_GT(kept, 0);
    EXPECT_GT(lost, 0);
    EXPECT_GT(torn, 0);
}

// The 600 unflushed bytes after the flushed "old" either vanish, leaving size 3, or survive.
// Across twenty seeds both results must occur.
TEST(FaultInjectionCrashTest, GrowthNotFlushedMayBeLostAndReviveWorksAgain) {
    bool sawLost = false, sawKept = false;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        auto base = NewMemoryFileSystem();
        FaultInjectionFileSystem fs(*base, seed);
        {
            auto file = fs.Create("/f");
            file->Write(0, "old", 3);
            file->Flush();
            file->Write(3, std::string(600, 'x').data(), 600);
            fs.CrashAt(FileOperation::kWrite, 1);
            EXPECT_EQ(CodeOf([&] { file->Write(0, "y", 1); }), native::kFileWrite);
        }
        const std::string disk = Contents(*base, "/f");
        EXPECT_EQ(disk.substr(0, 3), "old");  // the crashing write itself never happens
        (disk.size() == 3 ? sawLost : sawKept) = true;
        // Revive makes the layer usable after a crash, so a new open, write and flush reach the
        // base again.
        fs.Revive();
        auto again = fs.Open("/f", OpenMode::kReadWrite);
        again->Write(0, "new", 3);
        again->Flush();
        EXPECT_EQ(Contents(*base, "/f").substr(0, 3), "new");
    }
    EXPECT_TRUE(sawLost);
    EXPECT_TRUE(sawKept);
}

TEST(FaultInjectionCrashTest, CountsEveryOperation) {
    auto base = NewMemoryFileSystem();
    FaultInjectionFileSystem fs(*base);
    auto file = fs.Create("/f");
    file->Write(0, "ab", 2);
    file->Write(2, "cd", 2);
    file->Flush();
    char buffer[4];
    file->Read(0, buffer, 4);
    // ReadSome counts as a read, so Read plus ReadSome make a read count of 2.
    file->ReadSome(0, buffer, 4);
    file->Truncate(1);
    EXPECT_EQ(fs.Count(FileOperation::kWrite), 2u);
    EXPECT_EQ(fs.Count(FileOperation::kFlush), 1u);
    EXPECT_EQ(fs.Count(FileOperation::kRead), 2u);
    EXPECT_EQ(fs.Count(FileOperation::kTruncate), 1u);
}

}  // namespace
}  // namespace quorvane
