#include <cstdio>

#include "bench/common/StartupWorkload.h"

namespace hadr::bench {

namespace {
void Row(const char* figure, double ours, double theirs, double theirsLikeStartup) {
    std::printf("  %-34s %10.4f %10.4f %8.2f %14.4f %8.2f\n", figure, ours, theirs, theirs > 0 ? ours / theirs : 0,
                theirsLikeStartup, theirsLikeStartup > 0 ? ours / theirsLikeStartup : 0);
}
}  // namespace

void PrintStartupComparison(const std::string& title, int records, const StartupFigures& ours,
                            const std::string& theirName, const StartupFigures& theirs,
                            const StartupFigures& theirsLikeStartup) {
    std::printf("\n%s, %d register records (median run, seconds)\n", title.c_str(), records);
    std::printf("  %-34s %10s %10s %8s %14s %8s\n", "figure", "ours", theirName.c_str(), "ratio",
                (theirName + "+lists").c_str(), "ratio");
    Row("open (start-up steps)", ours.startSeconds, theirs.startSeconds, theirsLikeStartup.startSeconds);
    Row("first screen (50 rows)", ours.firstScreenSeconds, theirs.firstScreenSeconds,
        theirsLikeStartup.firstScreenSeconds);
    Row("total", ours.Total(), theirs.Total(), theirsLikeStartup.Total());
    std::printf("  %-34s %10.4f\n", "after the first screen (ours)", ours.deferredSeconds);
    std::printf(
        "  (%s: open, ORDER BY the ReferDate key, LIMIT 50; %s+lists: also the record count and the three\n"
        "   pick lists our start-up reads. Goal: ours under 0.3 s and at or below %s.)\n",
        theirName.c_str(), theirName.c_str(), theirName.c_str());
    if (ours.rows != theirs.rows) std::printf("  MISMATCH: %d rows / %d rows\n", ours.rows, theirs.rows);
    std::fflush(stdout);
}

}  // namespace hadr::bench
