// hadr-cli passwd, run in-process on an in-memory file system.
#include <gtest/gtest.h>

#include "store/common/Errors.h"
#include "tests/cli/RepairTestStore.h"

namespace hadr::cli::test {
namespace {

// OpenCode turns a failed Open into the engine's native error code. It returns 0 when the store
// opens.
class PasswdCommandTest : public MaintenanceCliTest {
protected:
    int OpenCode(const std::string& password) {
        try {
            Open(password);
        } catch (const quorvane::EABSException& e) {
            return e.NativeCode();
        }
        return 0;
    }
};

TEST_F(PasswdCommandTest, StoreIsRewrittenUnderTheNewPassword) {
    // environment and prompted are the old or new password coming from the environment or from the
    // prompt instead of options. The prompt answers whichever password the options left out.
    // cipher is the code expected when the store is opened afterwards.
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::optional<std::string> environment;
        std::optional<std::string> prompted;
        std::string newPassword;
        bool encrypted;
        uint8_t cipher;
    };
    // An empty new password leaves the store unencrypted, so any password opens it. The UTF-8 new
    // password must open the store as its single-byte form. Without --cipher, the cipher the store
    // was made with (5) is kept.
    const Case cases[] = {
        {"old password as an option, cipher kept",
         {"passwd", kStore, "--password", "old", "--new-password", "new"},
         std::nullopt,
         std::nullopt,
         "new",
         true,
         5},
        {"old password from the environment, other cipher",
         {"passwd", kStore, "--new-password=new", "--cipher", "3"},
         "old",
         std::nullopt,
         "new",
         true,
         3},
        {"old password typed, new one empty",
         {"passwd", kStore, "--new-password", ""},
         std::nullopt,
         "old",
         "",
         false,
         0},
        {"new password in UTF-8",
         {"passwd", kStore, "--password", "old", "--new-password", "n\xC3\xA9w"},
         std::nullopt,
         std::nullopt,
         "n\xE9w",
         true,
         5},
        {"new password typed twice, kept out of the process list",
         {"passwd", kStore, "--password", "old"},
         std::nullopt,
         "typed",
         "typed",
         true,
         5},
    };
    // Each case rebuilds the store with password "old" and 20 records, and removes it at the end,
    // so every case starts from the same file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeStore("old", 5, 20);
        const InProcessRun run = Run(c.args, c.environment, c.prompted);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "The password was changed.\n");
        if (c.encrypted) {
            // Besides opening under the new password, the old one must now fail with the
            // incorrect-password code.
            EXPECT_EQ(OpenCode("old"), quorvane::native::kIncorrectPassword);
            EXPECT_EQ(Open(c.newPassword)->CipherCode(), c.cipher);
        } else {
            EXPECT_FALSE(Open("anything")->IsEncrypted());
        }
        EXPECT_EQ(RecordCount(c.newPassword), 20u);
        m_fs->Remove(kStore);
    }
}

TEST_F(PasswdCommandTest, RefusalsLeaveTheStoreAlone) {
    MakeStore("old", 0, 5);
    // The raw bytes are taken before any refusal, so every refused run must leave the file
    // unchanged byte for byte.
    const std::string before = Bytes();
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* errStart;
    };
    // The cipher is checked as a single digit 0 to 7, so "10" fails like "8". The last case shows
    // that a wrong old password is still reported when a valid cipher is given.
    const Case cases[] = {
        {"no new password given or typed", {"passwd", kStore, "--password", "old"}, "No new password given."},
        {"cipher out of range",
         {"passwd", kStore, "--password", "old", "--new-password", "n", "--cipher", "8"},
         "The cipher code must be a number from 0 to 7."},
        {"cipher of two digits",
         {"passwd", kStore, "--password", "old", "--new-password", "n", "--cipher", "10"},
         "The cipher code must be a number from 0 to 7."},
        {"cipher not a number",
         {"passwd", kStore, "--password", "old", "--new-password", "n", "--cipher", "x"},
         "The cipher code must be a number from 0 to 7."},
        {"wrong old password",
         {"passwd", kStore, "--password", "bad", "--new-password", "n"},
         "Cannot open database because incorrect password"},
        {"wrong old password with a cipher",
         {"passwd", kStore, "--password", "bad", "--new-password", "n", "--cipher", "1"},
         "Cannot open database because incorrect password"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const InProcessRun run = Run(c.args);
        EXPECT_EQ(run.status, kExitRefused);
        EXPECT_EQ(run.err.rfind(c.errStart, 0), 0u) << run.err;
        EXPECT_EQ(Bytes(), before);
    }
    // The five records are still readable under the old password after every refusal.
    EXPECT_EQ(RecordCount("old"), 5u);
}

}  // namespace
}  // namespace hadr::cli::test
