// What only the disk file system has: permissions, other processes, descriptors that cannot write.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "store/common/Errors.h"
#include "store/platform/File.h"

namespace quorvane {
namespace {

class PosixFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/hadr-posix-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string PathOf(const std::string& name) const { return m_folder + "/" + name; }
    FileSystem& Fs() { return FileSystem::Default(); }

    // Runs fn in a child process; returns its exit status (fn's return value).
    template <typename Fn>
    int InChild(Fn fn) {
        // In the child, status stays 99 if fn throws. _exit ends the child without running exit
        // handlers or the test framework's own shutdown.
        const pid_t pid = fork();
        if (pid == 0) {
            int status = 99;
            try {
                status = fn();
            } catch (...) {
            }
            _exit(status);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // Returns -1 when the child did not exit normally. An exit status keeps only 8 bits, so
        // fn's result must stay within 0..255.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string m_folder;
};

// Create asks for 0644 and the umask clears bits from it: 077 leaves 0600, while 022 and 0 leave
// 0644.
TEST_F(PosixFileTest, CreateGivesMode0644LessTheUmask) {
    const struct {
        mode_t umask;
        mode_t expected;
    } cases[] = {{022, 0644}, {077, 0600}, {0, 0644}};
    for (const auto& c : cases) {
        // The previous mask is restored right after Create, so the stat check and later tests use
        // the old mask.
        const mode_t previous = umask(c.umask);
        const std::string path = PathOf("mode" + std::to_string(c.umask) + ".abs");
        Fs().Create(path);
        umask(previous);
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, c.expected) << "umask " << std::oct << c.umask;
    }
}

// In these cases the file counts as read-only exactly when the owner write bit 0200 is clear.
TEST_F(PosixFileTest, ReadOnlyAttributeFollowsTheWriteBits) {
    const std::string path = PathOf("attr.abs");
    EXPECT_FALSE(Fs().IsReadOnlyFile(path)) << "a missing file carries no attribute";
    Fs().Create(path);
    const struct {
        mode_t mode;
        bool readOnly;
    } cases[] = {{0644, false}, {0444, true}, {0400, true}, {0200, false}, {0000, true}};
    for (const auto& c : cases) {
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        EXPECT_EQ(Fs().IsReadOnlyFile(path), c.readOnly) << std::oct << c.mode;
    }
}

// The locks belong to open files, so another process sees them as well.
TEST_F(PosixFileTest, LocksAndShareModesReachOtherProcesses) {
    const std::string path = PathOf("shared.abs");
    auto file = Fs().Create(path);
    ASSERT_TRUE(file->TryLockByte(360, false));
    ASSERT_TRUE(file->TryLockByte(376, true));

    // The child opens its own File in another process. Each failed expectation adds a distinct bit
    // (1, 2, 4, 8), so a nonzero exit status shows which ones failed.
    const int child = InChild([&] {
        auto other = FileSystem::Default().Open(path, OpenMode::kReadWrite);
        int failures = 0;
        // The child's shared lock on 360 goes away when the child exits.
        failures += other->TryLockByte(360, false) ? 0 : 1;  // shared with shared: granted
        failures += other->TryLockByte(360, true) ? 2 : 0;   // refused
        failures += other->TryLockByte(376, false) ? 4 : 0;  // refused
        try {
            FileSystem::Default().Open(path, OpenMode::kExclusive);
            failures += 8;
        } catch (const EABSException&) {
        }
        return failures;
    });
    EXPECT_EQ(child, 0);

    // Dropping the parent's File releases its locks and its open, so the parent's exclusive open
    // can succeed.
    file.reset();
    auto alone = Fs().Open(path, OpenMode::kExclusive);
    // The child returns 0 for a refusal with the open code, 1 for another code, and 2 if the open
    // succeeded.
    const int refused = InChild([&] {
        try {
            FileSystem::Default().Open(path, OpenMode::kReadOnly);
        } catch (const EABSException& e) {
            return e.NativeCode() == native::kFileOpen ? 0 : 1;
        }
        return 2;
    });
    EXPECT_EQ(refused, 0);
}

// Opening or creating over a folder fails with the open or create code and the "Is a directory"
// text.
TEST_F(PosixFileTest, AFolderIsNotAFile) {
    for (const OpenMode mode : {OpenMode::kReadOnly, OpenMode::kReadWrite}) {
        try {
            Fs().Open(m_folder, mode);
            ADD_FAILURE() << "a folder opened";
        } catch (const EABSException& e) {
            EXPECT_EQ(e.NativeCode(), native::kFileOpen);
            EXPECT_EQ(e.Text(), "Cannot open file:'" + m_folder + "' Error code: 21. ErrorMessage: Is a directory");
        }
    }
    try {
        Fs().Create(m_folder);
        ADD_FAILURE() << "a folder created over";
    } catch (const EABSException& e) {
        EXPECT_EQ(e.NativeCode(), native::kFileCreate);
        EXPECT_EQ(e.Text(), "Cannot create file: '" + m_folder + "' Error code: 21. ErrorMessage: Is a directory");
    }
}

TEST_F(PosixFileTest, CreateInAMissingFolderGivesTheCreateErrorText) {
    const std::string path = PathOf("no/such/folder.abs");
    try {
        Fs().Create(path);
        ADD_FAILURE() << "created";
    } catch (const EABSException& e) {
        EXPECT_EQ(e.NativeCode(), native::kFileCreate);
        EXPECT_EQ(e.Text(),
                  "Cannot create file: '" + path + "' Error code: 2. ErrorMessage: No such file or directory");
    }
}

// The running test program cannot be opened for writing on kernels that guard executables (ETXTBSY),
// so a read-only open of it gets a descriptor that cannot write: its exclusive locks become shared.
TEST_F(PosixFileTest, ReadOnlyDescriptorTakesExclusiveLocksAsShared) {
    // /proc/self/exe names the running test program. The probe decides whether this kernel refuses
    // opening it for writing; otherwise the test is skipped.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const int probe = open(self.c_str(), O_RDWR | O_CLOEXEC);
    if (probe >= 0) {
        close(probe);
        GTEST_SKIP() << "this kernel lets a running program be opened for writing";
    }
    auto reader = Fs().Open(self, OpenMode::kReadOnly);
    auto second = Fs().Open(self, OpenMode::kReadOnly);
    EXPECT_TRUE(reader->TryLockByte(360, true));
    EXPECT_FALSE(reader->TryLockByte(360, true)) << "the File itself still counts it as exclusive";
    EXPECT_TRUE(second->TryLockByte(360, true)) << "another such reader is not excluded";
    // A read-write open of the running program is refused with an engine error.
    EXPECT_THROW(Fs().Open(self, OpenMode::kReadWrite), EABSException);
}

TEST_F(PosixFileTest, RenameIntoAnotherFolderMovesTheFile) {
    std::filesystem::create_directory(PathOf("sub"));
    const std::string from = PathOf("a.abs");
    const std::string to = PathOf("sub/b.abs");
    auto file = Fs().Create(from);
    file->Write(0, "abc", 3);
    file->Flush();
    Fs().Rename(from, to);
    EXPECT_FALSE(Fs().Exists(from));
    char buffer[3];
    Fs().Open(to, OpenMode::kReadOnly)->Read(0, buffer, 3);
    EXPECT_EQ(std::string(buffer, 3), "abc");
}

// Relative names resolve against the current folder at call time, so the folder is switched only
// around the two calls and restored before the checks.
TEST_F(PosixFileTest, CanonicalPathOfARelativeNameUsesTheCurrentFolder) {
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(m_folder);
    const std::string relative = Fs().CanonicalPath("store.abs");
    const std::string dotted = Fs().CanonicalPath("./x/../store.abs");
    std::filesystem::current_path(previous);
    // std::filesystem::canonical resolves symlinks in the temp folder's own path, so the expected
    // value is compared in the same resolved form.
    const std::string expected = std::filesystem::canonical(m_folder).string() + "/store.abs";
    EXPECT_EQ(relative, expected);
    EXPECT_EQ(dotted, expected);
    // An empty name maps to an empty string.
    EXPECT_EQ(Fs().CanonicalPath(""), "");
}

}  // namespace
}  // namespace quorvane
