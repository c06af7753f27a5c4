// A real `hadr-cli import` process killed with SIGKILL at random moments: after each kill the store
// opens, read-only first, without a repair question, passes Check(), and holds whole import batches
// only.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "store/file/Journal.h"
#include "store/file/Store.h"
#include "tests/store/file/StoreTestSupport.h"

namespace quorvane {
namespace {

// The kill check relies on this: the row count after each kill must be a multiple of 1000.
constexpr int kBatch = 1000;  // rows per transaction of the import command
constexpr int kRows = 4 * kBatch;
const char kPassword[] = "secret";

std::shared_ptr<Store> OpenStore(const std::string& path, bool readOnly = false) {
    StoreOpenOptions options;
    options.password.password = kPassword;
    options.readOnly = readOnly;
    return Store::Open(FileSystem::Default(), path, options);
}

// The child sends its output to /dev/null and runs the import; execl returns only on failure, and
// _exit(127) then ends the child without running exit handlers inherited from the test process.
pid_t StartImport(const std::string& program, const std::string& store, const std::string& csv) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int devNull = ::open("/dev/null", O_WRONLY);
        dup2(devNull, 1);
        dup2(devNull, 2);
        execl(program.c_str(), program.c_str(), "import", store.c_str(), "T", csv.c_str(), "--password", kPassword,
              static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

TEST(CrashKillTest, ImportKilledAtRandomMomentsLeavesWholeBatches) {
    const char* program = std::getenv("HADR_CLI");
    // The test needs a built command-line program, so it is skipped when HADR_CLI is unset.
    if (!program) GTEST_SKIP() << "HADR_CLI is not set";
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("hadr-kill-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string store = (dir / "kill.abs").string();
    const std::string csv = (dir / "rows.csv").string();
    {
        StoreCreateOptions create;
        create.password.password = kPassword;
        Store::CreateFile(FileSystem::Default(), store, create);
        TableSchema schema;
        schema.fields = {tabletest::MakeField("No", FieldType::kInteger),
                         tabletest::MakeField("Name", FieldType::kString, 60)};
        schema.indexes = {MakeIndexDef("ByName", "Name")};
        OpenStore(store)->CreateTable("T", schema);
        std::ofstream out(csv);
        out << "No,Name\r\n";
        // 7919 shares no factor with 4000, so (i * 7919) % 4000 hits each value once and every
        // name is distinct while arriving out of order.
        for (int i = 0; i < kRows; ++i) out << i << ",row " << (i * 7919) % kRows << " of the import\r\n";
    }
    // 8 rounds by default, 40 when HADR_CRASH_SWEEP is set; the fixed seed repeats the same kill
    // times on every run.
    const int rounds = std::getenv("HADR_CRASH_SWEEP") ? 40 : 8;
    std::mt19937 random(12345);
    uint32_t expectedAtLeast = 0;
    int killedMidway = 0;
    int hotJournals = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        const pid_t pid = StartImport(program, store, csv);
        ASSERT_GT(pid, 0);
        // Waits 20 to 619 ms before the kill, so kills land at different points of the import.
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + random() % 600));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        // An import that finished before the kill exits normally; only those ended by the signal
        // count as killed midway.
        if (WIFSIGNALED(status)) ++killedMidway;

        // The first to open is a reader, as export or check would be: it rolls back a commit the
        // kill interrupted.
        JournalImage journal;
        // A journal still on disk before anyone opens the store means the kill cut into a commit;
        // the read-only open must then remove it.
        if (Journal::Read(FileSystem::Default(), store, journal)) ++hotJournals;
        auto opened = OpenStore(store, true);
        EXPECT_FALSE(Journal::Read(FileSystem::Default(), store, journal));
        EXPECT_FALSE(opened->NeedsRepair());
        const std::vector<std::string> faults = opened->Check();
        ASSERT_TRUE(faults.empty()) << faults.front();
        const uint32_t count = opened->OpenTable("T")->RecordCount();
        // A count that is not a multiple of 1000 would mean part of a batch survived.
        EXPECT_EQ(count % kBatch, 0u) << count;
        // Every round imports the same rows into the same store again, so the count may grow
        // between rounds but never shrinks.
        EXPECT_GE(count, expectedAtLeast);
        expectedAtLeast = count;
    }
    RecordProperty("killed", killedMidway);
    RecordProperty("hot journals", hotJournals);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace quorvane
