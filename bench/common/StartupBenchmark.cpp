/*
 * Drives the start-up benchmark from start to finish. For each register size it makes sure our
 * encrypted folder and the SQLite register are installed side by side. It then times our start-up,
 * plain SQLite, and SQLite doing our start-up's extra reads, five runs each, and prints the three
 * medians. Any exception ends the whole run with exit status 1.
 */
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>

#include "app/Startup.h"
#include "bench/common/BenchReport.h"
#include "bench/common/SqliteRegister.h"
#include "bench/common/StartupWorkload.h"
#include "store/common/Dates.h"

namespace hadr::bench {

namespace {
// "--keep DIR": the installed registers stay in DIR/<records>/ and are reused by the next run.
std::string KeptFolder(int argc, char** argv) {
    // The loop stops one short of argc so that argv[i + 1] always exists; a trailing "--keep" with
    // no folder after it is ignored, and the empty result means temporary folders.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--keep") == 0) return argv[i + 1];
    }
    return {};
}
}  // namespace

int RunStartupBenchmark(int argc, char** argv, const std::string& theirName, const std::string& theirKey) {
    // The same fixed day goes to installation, to the sample records and to our start-up, so all
    // three agree on what today is.
    const int32_t today = quorvane::DayNumberFromCivil(2026, 12, 13);
    const std::string password = "bench-password";
    constexpr int kRuns = 5;
    const std::string keptFolder = KeptFolder(argc, argv);
    try {
        for (int n : RegisterSizes(argc, argv, {100000})) {
            std::string folder = keptFolder.empty() ? MakeTempFolder() : keptFolder + "/" + std::to_string(n);
            const std::string theirPath = folder + "/ledgra." + theirName;
            // Only the SQLite file is checked: when it exists, our stores in the same folder are
            // taken as installed too, and a kept folder is reused as it is.
            if (!std::filesystem::exists(theirPath)) {
                std::printf("Installing %d records for the start-up benchmark...\n", n);
                std::fflush(stdout);
                std::filesystem::create_directories(folder);
                InstallOurStartupFolder(folder, password, n, today);
                LoadSqliteRegister(theirPath, SampleRecords(n, today), theirKey);
            }
            StartupFigures ours = RunOurStartup(folder, password, today, kRuns);
            StartupFigures theirs = RunSqliteStartup(theirPath, theirKey, false, kRuns);
            // The same register is read twice: once for the first screen only, and once also with
            // the record count and the deferred lists.
            StartupFigures theirsLikeStartup = RunSqliteStartup(theirPath, theirKey, true, kRuns);
            PrintStartupComparison("Start-up and first screen of an encrypted register", n, ours, theirName, theirs,
                                   theirsLikeStartup);
            // Temporary folders are removed after each size; kept ones stay for the next run.
            if (keptFolder.empty()) RemoveFolder(folder);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "startup benchmark: %s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace hadr::bench
