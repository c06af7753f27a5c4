// What only the memory file system has: separate instances, Files outliving their file system.
#include <gtest/gtest.h>

#include "store/common/Errors.h"
#include "store/platform/File.h"

namespace quorvane {
namespace {

TEST(MemoryFileTest, InstancesAreSeparate) {
    auto one = NewMemoryFileSystem();
    auto two = NewMemoryFileSystem();
    one->Create("/a.abs");
    EXPECT_TRUE(one->Exists("/a.abs"));
    EXPECT_FALSE(two->Exists("/a.abs"));
    // A path an instance never created is not reported read-only.
    EXPECT_FALSE(two->IsReadOnlyFile("/a.abs"));
}

TEST(MemoryFileTest, RelativeNamesHangOffTheRoot) {
    auto fs = NewMemoryFileSystem();
    fs->Create("data.abs")->Write(0, "x", 1);
    // Relative names resolve against "/", so "data.abs" and "./data.abs" both name "/data.abs".
    EXPECT_EQ(fs->CanonicalPath("data.abs"), "/data.abs");
    EXPECT_TRUE(fs->Exists("/data.abs"));
    EXPECT_EQ(fs->Open("./data.abs", OpenMode::kReadOnly)->Size(), 1u);
}

TEST(MemoryFileTest, AnOpenFileOutlivesItsFileSystem) {
    auto fs = NewMemoryFileSystem();
    auto file = fs->Create("/keep.abs");
    auto second = fs->Open("/keep.abs", OpenMode::kReadWrite);
    // After the file system is destroyed, both Files still share contents and lock state: a write
    // through one is read through the other, and a lock still excludes.
    fs.reset();
    file->Write(0, "still here", 10);
    char buffer[10];
    second->Read(0, buffer, 10);
    EXPECT_EQ(std::string(buffer, 10), "still here");
    EXPECT_TRUE(file->TryLockByte(5, true));
    EXPECT_FALSE(second->TryLockByte(5, false));
}

TEST(MemoryFileTest, ARemovedNameCanBeCreatedAfresh) {
    auto fs = NewMemoryFileSystem();
    auto old = fs->Create("/a.abs");
    old->Write(0, "old", 3);
    ASSERT_TRUE(old->TryLockByte(1, true));
    // Remove detaches open Files from the name. old keeps its 3 bytes and its lock, while a new
    // Create at that name starts empty with its own locks.
    fs->Remove("/a.abs");
    auto fresh = fs->Create("/a.abs");
    EXPECT_EQ(fresh->Size(), 0u);
    EXPECT_EQ(old->Size(), 3u);
    EXPECT_TRUE(fresh->TryLockByte(1, true)) << "a new file has its own locks";
}

}  // namespace
}  // namespace quorvane
