// A real `hadr-cli backup` killed with SIGKILL at random moments: every backup made before stays whole,
// and the slot being written holds either its former copy or a whole new one, never a torn one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "tests/cli/CliProcess.h"

namespace hadr::cli::test {
namespace {

pid_t StartBackup(const std::string& program, const std::string& folder) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int devNull = ::open("/dev/null", O_WRONLY);
        dup2(devNull, 1);
        dup2(devNull, 2);
        execl(program.c_str(), program.c_str(), "backup", folder.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

TEST(BackupKillTest, BackupKilledAtRandomMomentsLeavesEveryEarlierBackupWhole) {
    const char* program = std::getenv("HADR_CLI");
    if (!program) GTEST_SKIP() << "HADR_CLI is not set";
    TempFolder dir;
    ASSERT_EQ(Init(dir.Path(), 3000).status, 0);
    const std::vector<std::string> stores{dir / "LedgroD.abs", dir / "ExDict.abs"};
    auto copyOf = [&](const std::string& store, int slot) {
        return store.substr(0, store.rfind('.')) + "BK" + std::to_string(slot) + ".abs";
    };
    // Three whole backups to start with.
    for (int slot = 1; slot <= 3; ++slot) ASSERT_EQ(RunCli({"backup", dir.Path().string()}).status, 0);
    std::vector<std::string> whole;
    for (const std::string& store : stores) whole.push_back(ReadAll(store));

    const int rounds = std::getenv("HADR_CRASH_SWEEP") ? 40 : 10;
    std::mt19937 random(2026);
    int killedMidway = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        const pid_t pid = StartBackup(program, dir.Path().string());
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 60000));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        if (WIFSIGNALED(status)) ++killedMidway;
        // The stores never change, so every slot holds exactly their bytes: a copy is whole or was never
        // put in place.
        for (size_t s = 0; s < stores.size(); ++s) {
            for (int slot = 1; slot <= 3; ++slot) {
                const std::string copy = copyOf(stores[s], slot);
                ASSERT_TRUE(fs::exists(copy)) << copy;
                EXPECT_TRUE(ReadAll(copy) == whole[s]) << copy << " is torn";
            }
            EXPECT_EQ(ReadAll(stores[s]), whole[s]);
        }
    }
    EXPECT_EQ(RunCli({"check", copyOf(stores[0], 1), "--password", kPassword}).status, 0);
    RecordProperty("killed", killedMidway);
}

}  // namespace
}  // namespace hadr::cli::test
