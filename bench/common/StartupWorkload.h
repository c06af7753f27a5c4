// The start-up benchmark: the program's own start-up over an installed encrypted register (the three
// stores opened as start-up opens them, the counts and pick lists it shows) followed by the first grid
// screen, 50 records in ReferDate order with every field read; beside it SQLite (or SQLCipher) opening
// the same register and reading the same 50 rows by the same key.
#pragma once

#include <string>
#include <vector>

#include "register/SampleRecords.h"

namespace hadr::bench {

inline constexpr int kFirstScreenRows = 50;

// Wall and CPU (user + system) seconds of each phase.
struct StartupFigures {
    double startSeconds = 0;        // opening the stores and everything start-up does before the grid shows
    double firstScreenSeconds = 0;  // the first screen of rows, every field read
    double deferredSeconds = 0;     // what start-up leaves until the first screen has shown
    double startCpu = 0;
    double firstScreenCpu = 0;
    double deferredCpu = 0;
    int rows = 0;
    double Total() const { return startSeconds + firstScreenSeconds; }
    double TotalCpu() const { return startCpu + firstScreenCpu; }
};

// Installs the three stores in `folder` under `password` with the records, as the installation step does,
// and lets the benchmark's machine pass the machine check.
void InstallOurStartupFolder(const std::string& folder, const std::string& password, int records, int32_t today);
// Starts the program core in `folder` `runs` times, each with a fresh data module; the median run.
StartupFigures RunOurStartup(const std::string& folder, const std::string& password, int32_t today, int runs);

// Opens the SQLite register at path (key empty: plain), reads the first screen by the ReferDate key with
// ORDER BY ... LIMIT; with `likeStartup` it first also counts the records as the program's start-up
// does, and after the first screen reads what the program leaves until then (the pick lists, the
// register's referrer and address pairs). The median of `runs`.
StartupFigures RunSqliteStartup(const std::string& path, const std::string& key, bool likeStartup, int runs);

// "figure | ours | theirs | ours/theirs" for the start-up runs.
void PrintStartupComparison(const std::string& title, int records, const StartupFigures& ours,
                            const std::string& theirName, const StartupFigures& theirs,
                            const StartupFigures& theirsLikeStartup);

// The median by total time.
StartupFigures Median(std::vector<StartupFigures> runs);

}  // namespace hadr::bench

namespace hadr::bench {

// `startup` of both benchmark programs: for each register size (default 100,000) installs our encrypted
// folder and the SQLite register (key empty: plain SQLite), runs both five times and prints the medians.
// With "--keep DIR" the installed folders stay in DIR/<records>/ and later runs reuse them.
int RunStartupBenchmark(int argc, char** argv, const std::string& theirName, const std::string& theirKey);

}  // namespace hadr::bench
