// Both file systems (disk and memory) must behave alike: contents, errors with their exact texts,
// byte locks held per open file, share modes.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "store/common/Errors.h"
#include "store/platform/File.h"

namespace quorvane {
namespace {

// Reads exactly n bytes with Read, which throws rather than returning fewer bytes when the range
// passes the end.
std::string Bytes(File& file, uint64_t offset, size_t n) {
    std::string out(n, '\0');
    file.Read(offset, out.data(), n);
    return out;
}

// Writes the string's bytes only; no terminating NUL is written.
void Put(File& file, uint64_t offset, const std::string& text) {
    file.Write(offset, text.data(), text.size());
}

// Runs fn and returns the engine error it throws; fails the test when it throws none.
template <typename Fn>
EABSException ErrorOf(Fn fn) {
    try {
        fn();
    } catch (const EABSException& e) {
        return e;
    }
    // With nothing thrown, the test is marked failed, and an error with code 0 is returned so the
    // caller's checks still run.
    ADD_FAILURE() << "no EABSException";
    return EABSException(0, "");
}

// The verb carries the opening quote. Callers pass "Cannot open file:'" or "Cannot create file:
// '", which differ in spacing, and only the rest of the text is shared.
std::string SharingViolation(const std::string& verb, const std::string& path) {
    return verb + path +
           "' Error code: 32. ErrorMessage: The process cannot access the file because it is being "
           "used by another process.";
}

enum class Backend { kDisk, kMemory };

// gtest uses this overload to print the parameter by name in failure messages.
void PrintTo(Backend backend, std::ostream* out) {
    *out << (backend == Backend::kDisk ? "disk" : "memory");
}

class FileSystemTest : public ::testing::TestWithParam<Backend> {
protected:
    // The disk backend gets a fresh folder from mkdtemp, which replaces the X's in place. The
    // memory backend needs no folder to exist, since files under "/memory" are created without
    // making it.
    void SetUp() override {
        if (GetParam() == Backend::kDisk) {
            char pattern[] = "/tmp/hadr-platform-XXXXXX";
            ASSERT_NE(mkdtemp(pattern), nullptr);
            m_folder = pattern;
            // The default file system is shared and not owned. Only the memory backend is owned,
            // through m_memory.
            m_fs = &FileSystem::Default();
        } else {
            m_memory = NewMemoryFileSystem();
            m_fs = m_memory.get();
            m_folder = "/memory";
        }
    }
    // Only the disk backend leaves files to remove; the memory instance goes away with m_memory.
    void TearDown() override {
        if (GetParam() == Backend::kDisk) {
            std::filesystem::remove_all(m_folder);
        }
    }

    std::string PathOf(const std::string& name) const { return m_folder + "/" + name; }

    std::unique_ptr<File> CreateWith(const std::string& name, const std::string& content) {
        auto file = m_fs->Create(PathOf(name));
        Put(*file, 0, content);
        return file;
    }

    // Points either at the default file system or into m_memory, so it is only valid while the
    // fixture lives.
    FileSystem* m_fs = nullptr;
    std::unique_ptr<FileSystem> m_memory;
    std::string m_folder;
};

TEST_P(FileSystemTest, WritesReadsGrowsAndTruncates) {
    const std::string path = PathOf("data.abs");
    auto file = m_fs->Create(path);
    EXPECT_EQ(file->Size(), 0u);
    EXPECT_FALSE(file->IsReadOnly());
    EXPECT_EQ(file->Path(), path);

    Put(*file, 0, "hello");
    Put(*file, 10, "world");  // the gap reads as zeros
    file->Flush();
    // 15 is the offset of 10 plus the 5 bytes of "world".
    EXPECT_EQ(file->Size(), 15u);
    EXPECT_EQ(Bytes(*file, 0, 15), std::string("hello\0\0\0\0\0world", 15));

    Put(*file, 3, "LO");  // overwrite in place
    EXPECT_EQ(Bytes(*file, 0, 5), "helLO");

    // Shrinking keeps "helL". ReadSome returns how many bytes it got, clipped at the end: 2 from
    // offset 2, and 0 at or past the end, where Read would throw.
    file->Truncate(4);
    EXPECT_EQ(file->Size(), 4u);
    char buffer[16];
    EXPECT_EQ(file->ReadSome(0, buffer, sizeof buffer), 4u);
    EXPECT_EQ(std::string(buffer, 4), "helL");
    EXPECT_EQ(file->ReadSome(2, buffer, sizeof buffer), 2u);
    EXPECT_EQ(file->ReadSome(4, buffer, sizeof buffer), 0u);
    EXPECT_EQ(file->ReadSome(1000, buffer, sizeof buffer), 0u);

    file->Truncate(8);  // growing by truncation also zero-fills
    EXPECT_EQ(Bytes(*file, 0, 8), std::string("helL\0\0\0\0", 8));

    // Another open of the same path sees every byte at once.
    auto other = m_fs->Open(path, OpenMode::kReadOnly);
    EXPECT_EQ(Bytes(*other, 0, 8), std::string("helL\0\0\0\0", 8));
    // A write through one File shows through another open at once, with no flush.
    Put(*file, 0, "J");
    EXPECT_EQ(Bytes(*other, 0, 1), "J");
}

// The error text lists Position, Count, FilePosition and FileSize. FilePosition is 10 (the size)
// when the read starts inside the 10-byte file, and the requested position itself when the read
// starts past the end.
TEST_P(FileSystemTest, ReadPastTheEndGivesTheReadErrorText) {
    const std::string path = PathOf("short.abs");
    auto file = CreateWith("short.abs", "0123456789");
    char buffer[8];

    const struct {
        uint64_t position;
        size_t count;
        const char* expectedNumbers;
    } cases[] = {
        {8, 4, "Position = 8, Count = 4, FilePosition = 10, FileSize = 10"},
        {10, 1, "Position = 10, Count = 1, FilePosition = 10, FileSize = 10"},
        // 64-bit positions are written in full.
        {5'000'000'000ULL, 2, "Position = 5000000000, Count = 2, FilePosition = 5000000000, FileSize = 10"},
    };
    for (const auto& c : cases) {
        const auto error = ErrorOf([&] { file->Read(c.position, buffer, c.count); });
        EXPECT_EQ(error.NativeCode(), native::kFileRead);
        EXPECT_EQ(error.Text(), "Cannot Read from file: '" + path + "' " + c.expectedNumbers +
                                    ", ErrorCode:38. ErrorMessage: Reached the end of the file.");
    }
}

// Every open mode reports a missing file with the same code and text.
TEST_P(FileSystemTest, OpeningAMissingFileGivesErrorCode2) {
    const std::string path = PathOf("missing.abs");
    for (const OpenMode mode : {OpenMode::kReadOnly, OpenMode::kReadWrite, OpenMode::kExclusive}) {
        const auto error = ErrorOf([&] { m_fs->Open(path, mode); });
        EXPECT_EQ(error.NativeCode(), native::kFileOpen);
        EXPECT_EQ(error.Text(),
                  "Cannot open file:'" + path + "' Error code: 2. ErrorMessage: No such file or directory");
        // what() is the Text followed by a native-error suffix.
        EXPECT_EQ(std::string(error.what()), error.Text() + " - Native error: 10403");
    }
    // A failed open does not create the file.
    EXPECT_FALSE(m_fs->Exists(path));
}

// An empty name and a name of spaces give the same blank-name error.
TEST_P(FileSystemTest, CreatingWithABlankNameIsRefused) {
    for (const std::string name : {"", "   "}) {
        const auto error = ErrorOf([&] { m_fs->Create(name); });
        EXPECT_EQ(error.NativeCode(), native::kFileBlankName);
        EXPECT_EQ(error.Text(), "Cannot create file with blank FileName");
    }
}

TEST_P(FileSystemTest, WritesBeyondTheLargestFileSizeAreRefused) {
    const std::string path = PathOf("huge.abs");
    auto file = CreateWith("huge.abs", "x");
    // 2^62 is 4611686018427387904, the value the texts print. Both the write and the truncate are
    // refused, and the size stays 1.
    const uint64_t far = uint64_t{1} << 62;
    const auto writeError = ErrorOf([&] { Put(*file, far, "y"); });
    EXPECT_EQ(writeError.NativeCode(), native::kFileWrite);
    EXPECT_EQ(writeError.Text(), "Cannot Write to file: '" + path +
                                     "' Position = 4611686018427387904, Count = 1, FilePosition = 4611686018427387904, "
                                     "FileSize = 1, ErrorCode:27. ErrorMessage: File too large");
    const auto truncateError = ErrorOf([&] { file->Truncate(far); });
    EXPECT_EQ(truncateError.NativeCode(), native::kFileTruncate);
    EXPECT_EQ(truncateError.Text(), "Cannot Truncate File '" + path +
                                        "' to 4611686018427387904 bytes. ErrorCode:27. ErrorMessage: File too large");
    EXPECT_EQ(file->Size(), 1u);
}

// A read-only open refuses Write and Truncate but still reads, flushes without throwing, and takes
// byte locks.
TEST_P(FileSystemTest, ReadOnlyOpenRefusesWritesButReadsAndLocks) {
    const std::string path = PathOf("ro.abs");
    CreateWith("ro.abs", "keep");
    auto file = m_fs->Open(path, OpenMode::kReadOnly);
    EXPECT_TRUE(file->IsReadOnly());

    const auto writeError = ErrorOf([&] { Put(*file, 0, "lose"); });
    EXPECT_EQ(writeError.NativeCode(), native::kFileWrite);
    EXPECT_EQ(writeError.Text(), "Cannot Write to file: '" + path +
                                     "' Position = 0, Count = 4, FilePosition = 0, FileSize = 4, ErrorCode:9. "
                                     "ErrorMessage: Bad file descriptor");
    const auto truncateError = ErrorOf([&] { file->Truncate(0); });
    EXPECT_EQ(truncateError.NativeCode(), native::kFileTruncate);
    EXPECT_EQ(Bytes(*file, 0, 4), "keep");
    EXPECT_EQ(file->Size(), 4u);
    file->Flush();

    // A reader still locks; its exclusive lock keeps a writer off the byte.
    EXPECT_TRUE(file->TryLockByte(360, true));
    auto writer = m_fs->Open(path, OpenMode::kReadWrite);
    EXPECT_FALSE(writer->TryLockByte(360, false));
    file->UnlockByte(360);
    // Once the reader unlocks, the writer gets the byte exclusively, and then even the reader's
    // shared request is refused.
    EXPECT_TRUE(writer->TryLockByte(360, true));
    EXPECT_FALSE(file->TryLockByte(360, false));
}

// Two File objects of one process on one path, each lock held by its File.
TEST_P(FileSystemTest, LocksOfTwoOpenFilesExcludeEachOther) {
    const std::string path = PathOf("locks.abs");
    CreateWith("locks.abs", "");
    // Only shared with shared is granted; an exclusive lock on either side refuses the second
    // File.
    const struct {
        bool firstExclusive;
        bool secondExclusive;
        bool secondGranted;
    } cases[] = {
        {false, false, true},
        {false, true, false},
        {true, false, false},
        {true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "first exclusive " << c.firstExclusive << ", second exclusive "
                                        << c.secondExclusive);
        // Both Files are opened anew each round; any locks they still hold go when they are
        // destroyed at the end of the iteration, as closing releases locks.
        auto first = m_fs->Open(path, OpenMode::kReadWrite);
        auto second = m_fs->Open(path, OpenMode::kReadWrite);
        ASSERT_TRUE(first->TryLockByte(376, c.firstExclusive));
        EXPECT_EQ(second->TryLockByte(376, c.secondExclusive), c.secondGranted);
        // Locks cover single bytes, so the byte next to a held one stays free.
        EXPECT_TRUE(second->TryLockByte(377, c.secondExclusive)) << "a neighbouring byte is free";
        // second gives up 376 only if it got it, so after first unlocks the byte is wholly free.
        if (c.secondGranted) {
            second->UnlockByte(376);
        }
        first->UnlockByte(376);
        EXPECT_TRUE(second->TryLockByte(376, c.secondExclusive)) << "free after the unlock";
    }
}

// Locks count per File: an exclusive lock also blocks its own File, and shared locks stack, each
// needing its own unlock.
TEST_P(FileSystemTest, LocksStackWithinOneOpenFileAsOnWindows) {
    const std::string path = PathOf("stack.abs");
    CreateWith("stack.abs", "");
    auto mine = m_fs->Open(path, OpenMode::kReadWrite);
    auto other = m_fs->Open(path, OpenMode::kReadWrite);

    // An exclusive lock excludes its own File too.
    ASSERT_TRUE(mine->TryLockByte(10, true));
    EXPECT_FALSE(mine->TryLockByte(10, true));
    EXPECT_FALSE(mine->TryLockByte(10, false));
    mine->UnlockByte(10);

    // Shared locks stack: each needs its unlock before another File may lock exclusively.
    ASSERT_TRUE(mine->TryLockByte(10, false));
    ASSERT_TRUE(mine->TryLockByte(10, false));
    EXPECT_FALSE(mine->TryLockByte(10, true)) << "no upgrade over one's own shared lock";
    mine->UnlockByte(10);
    // One of the two shared locks is still held, so the other File cannot lock exclusively yet.
    EXPECT_FALSE(other->TryLockByte(10, true));
    mine->UnlockByte(10);
    EXPECT_TRUE(other->TryLockByte(10, true));

    mine->UnlockByte(99);  // not held: nothing happens
    other->UnlockByte(10);
    other->UnlockByte(10);  // one unlock too many changes nothing either
    // Extra unlocks left no stray count behind, so the byte is fully free.
    EXPECT_TRUE(mine->TryLockByte(10, true));
}

// Destroying a File drops every lock it holds, shared or exclusive, with no explicit unlock.
TEST_P(FileSystemTest, ClosingAFileReleasesItsLocks) {
    const std::string path = PathOf("close.abs");
    CreateWith("close.abs", "");
    auto other = m_fs->Open(path, OpenMode::kReadWrite);
    {
        auto holder = m_fs->Open(path, OpenMode::kReadWrite);
        ASSERT_TRUE(holder->TryLockByte(1, true));
        ASSERT_TRUE(holder->TryLockByte(2, false));
        EXPECT_FALSE(other->TryLockByte(1, false));
        EXPECT_FALSE(other->TryLockByte(2, true));
    }
    EXPECT_TRUE(other->TryLockByte(1, true));
    EXPECT_TRUE(other->TryLockByte(2, true));
}

TEST_P(FileSystemTest, ExclusiveOpenIsRefusedWhileAnotherOpenExists) {
    const std::string path = PathOf("busy.abs");
    for (const OpenMode existing : {OpenMode::kReadOnly, OpenMode::kReadWrite}) {
        auto creator = CreateWith("busy.abs", "data");
        // The creating File is closed so that only holder is open when the exclusive open is
        // tried.
        creator.reset();
        auto holder = m_fs->Open(path, existing);
        const auto error = ErrorOf([&] { m_fs->Open(path, OpenMode::kExclusive); });
        EXPECT_EQ(error.NativeCode(), native::kFileOpen);
        EXPECT_EQ(error.Text(), SharingViolation("Cannot open file:'", path));
        holder.reset();
        // The exclusive File is a temporary destroyed at once, so the next round's Create is not
        // refused.
        EXPECT_NO_THROW(m_fs->Open(path, OpenMode::kExclusive));
    }
}

// While an exclusive open lives, every other open, including another exclusive one, and every
// Create get the sharing-violation text.
TEST_P(FileSystemTest, ExclusiveOpenRefusesEveryOtherOpenAndCreate) {
    const std::string path = PathOf("alone.abs");
    CreateWith("alone.abs", "mine");
    auto alone = m_fs->Open(path, OpenMode::kExclusive);
    EXPECT_FALSE(alone->IsReadOnly());
    for (const OpenMode mode : {OpenMode::kReadOnly, OpenMode::kReadWrite, OpenMode::kExclusive}) {
        const auto error = ErrorOf([&] { m_fs->Open(path, mode); });
        EXPECT_EQ(error.NativeCode(), native::kFileOpen);
        EXPECT_EQ(error.Text(), SharingViolation("Cannot open file:'", path));
    }
    const auto createError = ErrorOf([&] { m_fs->Create(path); });
    EXPECT_EQ(createError.NativeCode(), native::kFileCreate);
    EXPECT_EQ(createError.Text(), SharingViolation("Cannot create file: '", path));
    EXPECT_EQ(Bytes(*alone, 0, 4), "mine") << "a refused Create leaves the contents alone";

    // Byte locks of the exclusive open work as usual.
    EXPECT_TRUE(alone->TryLockByte(360, true));
    // Closing the exclusive File lifts its share restriction.
    alone.reset();
    EXPECT_NO_THROW(m_fs->Open(path, OpenMode::kReadWrite));
}

// Create empties the existing file in place, so a File opened earlier also sees size 0.
TEST_P(FileSystemTest, CreateEmptiesAnExistingFileForEveryOpen) {
    const std::string path = PathOf("again.abs");
    auto old = CreateWith("again.abs", "old contents");
    auto fresh = m_fs->Create(path);
    EXPECT_EQ(fresh->Size(), 0u);
    EXPECT_EQ(old->Size(), 0u);
}

// Renaming over an existing target replaces it, and a File still open on the old target keeps
// reading the old bytes.
TEST_P(FileSystemTest, RenameReplacesTheTargetAndRemoveDeletes) {
    const std::string from = PathOf("new.abs");
    const std::string to = PathOf("live.abs");
    CreateWith("new.abs", "new");
    auto oldTarget = CreateWith("live.abs", "old");

    m_fs->Rename(from, to);
    EXPECT_FALSE(m_fs->Exists(from));
    EXPECT_TRUE(m_fs->Exists(to));
    EXPECT_EQ(Bytes(*m_fs->Open(to, OpenMode::kReadOnly), 0, 3), "new");
    EXPECT_EQ(Bytes(*oldTarget, 0, 3), "old") << "an open File keeps the replaced contents";

    m_fs->Remove(to);
    EXPECT_FALSE(m_fs->Exists(to));

    const auto removeError = ErrorOf([&] { m_fs->Remove(to); });
    EXPECT_EQ(removeError.NativeCode(), native::kFileRemove);
    EXPECT_EQ(removeError.Text(),
              "Cannot delete file '" + to + "'. ErrorCode:2. ErrorMessage: No such file or directory");
    // from no longer exists after the first rename, so renaming it again fails with the
    // missing-file text.
    const auto renameError = ErrorOf([&] { m_fs->Rename(from, to); });
    EXPECT_EQ(renameError.NativeCode(), native::kFileRename);
    EXPECT_EQ(renameError.Text(), "Cannot rename file '" + from + "' to '" + to +
                                      "'. ErrorCode:2. ErrorMessage: No such file or directory");
}

// Different spellings of one path must give one absolute key. "sub" never exists, so ".." must be
// removed without that folder being there.
TEST_P(FileSystemTest, CanonicalPathIsAbsoluteAndNormalised) {
    CreateWith("x.abs", "");
    const std::string canonical = m_fs->CanonicalPath(PathOf("x.abs"));
    ASSERT_FALSE(canonical.empty());
    EXPECT_EQ(canonical.front(), '/');
    for (const std::string& spelling :
         {PathOf("./x.abs"), PathOf("sub/../x.abs"), m_folder + "//x.abs", PathOf("x.abs")}) {
        EXPECT_EQ(m_fs->CanonicalPath(spelling), canonical) << spelling;
    }
    // A file not yet created gets the key it will have once it exists.
    const std::string before = m_fs->CanonicalPath(PathOf("later/../y.abs"));
    CreateWith("y.abs", "");
    EXPECT_EQ(m_fs->CanonicalPath(PathOf("y.abs")), before);
    EXPECT_NE(before, canonical);
}

// Four Files on one path use an exclusive byte lock as a mutex around a read-modify-write of a
// counter in the file: no increment may be lost.
TEST_P(FileSystemTest, ExclusiveByteLockSerialisesOpenFilesAcrossThreads) {
    const std::string path = PathOf("counter.abs");
    auto creator = CreateWith("counter.abs", std::string(8, '\0'));
    constexpr int kThreads = 4;
    constexpr int kRounds = 200;
    std::vector<std::thread> threads;
    std::atomic<int> overlaps{0};
    std::atomic<int> inside{0};
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            // Each thread opens its own File, so exclusion comes from the locks between open
            // files. TryLockByte does not wait, hence the yield loop.
            auto file = m_fs->Open(path, OpenMode::kReadWrite);
            for (int i = 0; i < kRounds; ++i) {
                while (!file->TryLockByte(360, true)) {
                    std::this_thread::yield();
                }
                // fetch_add returns the previous count; a nonzero value means another thread is
                // between its lock and unlock.
                if (inside.fetch_add(1) != 0) {
                    ++overlaps;
                }
                uint64_t value = 0;
                file->Read(0, &value, sizeof value);
                ++value;
                file->Write(0, &value, sizeof value);
                // The count drops before the unlock, so the next holder never sees this thread
                // still inside.
                inside.fetch_sub(1);
                file->UnlockByte(360);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    uint64_t value = 0;
    creator->Read(0, &value, sizeof value);
    // 4 threads of 200 rounds each must leave 800 in the counter.
    EXPECT_EQ(value, uint64_t{kThreads * kRounds});
    EXPECT_EQ(overlaps.load(), 0);
}

// The name generator gives the "Disk" and "Memory" suffixes to test names.
INSTANTIATE_TEST_SUITE_P(Backends, FileSystemTest, ::testing::Values(Backend::kDisk, Backend::kMemory),
                         [](const auto& test) { return test.param == Backend::kDisk ? "Disk" : "Memory"; });

}  // namespace
}  // namespace quorvane
