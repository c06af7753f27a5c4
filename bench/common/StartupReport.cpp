/*
 * Prints one table comparing the three start-up runs. Each row gives the wall seconds of ours,
 * plain SQLite and SQLite with the lists, with ours as a ratio of each. It then gives the CPU
 * seconds of all three, with one ratio against the lists run. PrintStartupComparison lays out the
 * header, four rows through Row, a legend and a check that both first screens read as many rows.
 */
#include <cstdio>

#include "bench/common/StartupWorkload.h"

namespace hadr::bench {

namespace {
// Gives zero instead of dividing by zero when theirs took no measurable time or the phase was not
// run; for example 0.12 over 0.08 gives 1.50.
double Ratio(double ours, double theirs) {
    return theirs > 0 ? ours / theirs : 0;
}

// One figure, wall then CPU (user + system): ours, theirs and theirs doing the start-up's work too.
void Row(const char* figure, double ours, double theirs, double theirsLikeStartup, double oursCpu, double theirsCpu,
         double theirsLikeStartupCpu) {
    // The CPU half carries a single ratio, ours against the lists run, after the bar.
    std::printf("  %-30s %9.4f %9.4f %6.2f %9.4f %6.2f | %9.4f %9.4f %9.4f %6.2f\n", figure, ours, theirs,
                Ratio(ours, theirs), theirsLikeStartup, Ratio(ours, theirsLikeStartup), oursCpu, theirsCpu,
                theirsLikeStartupCpu, Ratio(oursCpu, theirsLikeStartupCpu));
}
}  // namespace

void PrintStartupComparison(const std::string& title, int records, const StartupFigures& ours,
                            const std::string& theirName, const StartupFigures& theirs,
                            const StartupFigures& theirsLikeStartup) {
    const std::string lists = theirName + "+lists";
    std::printf("\n%s, %d register records (median run, seconds: wall | CPU user+sys)\n", title.c_str(), records);
    std::printf("  %-30s %9s %9s %6s %9s %6s | %9s %9s %9s %6s\n", "figure", "ours", theirName.c_str(), "ratio",
                lists.c_str(), "ratio", "ours", theirName.c_str(), lists.c_str(), "ratio");
    Row("open (start-up steps)", ours.startSeconds, theirs.startSeconds, theirsLikeStartup.startSeconds, ours.startCpu,
        theirs.startCpu, theirsLikeStartup.startCpu);
    Row("first screen (50 rows)", ours.firstScreenSeconds, theirs.firstScreenSeconds,
        theirsLikeStartup.firstScreenSeconds, ours.firstScreenCpu, theirs.firstScreenCpu,
        theirsLikeStartup.firstScreenCpu);
    // Total and TotalCpu add only the start and first-screen phases, so the deferred work is left
    // out of this row.
    Row("total to the first screen", ours.Total(), theirs.Total(), theirsLikeStartup.Total(), ours.TotalCpu(),
        theirs.TotalCpu(), theirsLikeStartup.TotalCpu());
    // Plain SQLite defers nothing, so its column is zero and the Ratio guard prints 0.00 for its
    // ratio.
    Row("after the first screen", ours.deferredSeconds, 0, theirsLikeStartup.deferredSeconds, ours.deferredCpu, 0,
        theirsLikeStartup.deferredCpu);
    std::printf(
        "  (%s: open, ORDER BY the ReferDate key, LIMIT 50; %s: also the record count before, and after\n"
        "   the first screen the pick lists and e-mail pairs our start-up leaves until then. Goal: ours under\n"
        "   0.3 s to the first screen and at or below %s.)\n",
        theirName.c_str(), lists.c_str(), lists.c_str());
    // Only ours and plain SQLite are compared; a different row count is printed as a mismatch but
    // does not change what the benchmark returns.
    if (ours.rows != theirs.rows) std::printf("  MISMATCH: %d rows / %d rows\n", ours.rows, theirs.rows);
    std::fflush(stdout);
}

}  // namespace hadr::bench
