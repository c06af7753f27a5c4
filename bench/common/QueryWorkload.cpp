#include "bench/common/QueryWorkload.h"

#include <cstdio>

#include "store/common/Dates.h"

namespace hadr::bench {

namespace {

void Row(const char* figure, double ours, double theirs) {
    std::printf("  %-38s %12.4f %12.4f %8.2f\n", figure, ours, theirs, theirs > 0 ? ours / theirs : 0);
}

}  // namespace

QueryWorkload DefaultQueryWorkload() {
    QueryWorkload w;
    w.fromDay = quorvane::DayNumberFromCivil(2025, 1, 5);
    w.toDay = quorvane::DayNumberFromCivil(2025, 3, 31);
    w.dateFilter = "REFERDATE >= '1/5/2025' AND REFERDATE <= '3/31/2025'";
    w.word = "NCIC";
    const std::string s = "'%" + w.word + "%'";
    w.searchFilter = "ReferSub Like UPPER(" + s + ") OR Dispos Like UPPER(" + s + ") OR DEACaseAgent Like UPPER(" + s +
                     ") OR MemHold Like UPPER(" + s + ")";
    w.distinctSources = "Select DISTINCT [Ledgra].[Source] FROM [Ledgra] ORDER BY [Ledgra].[Source]";
    w.emailPairs =
        "Select DISTINCT [Ledgra].[Referrer], [Ledgra].[ReferrerEmail] FROM [Ledgra] where [Referrer]<>'' and "
        "[ReferrerEmail]<>'' ORDER BY [Ledgra].[Referrer]";
    return w;
}

void PrintQueryComparison(const std::string& title, int records, const QueryFigures& ours, const QueryFigures& theirs) {
    std::printf("\n%s, %d register records\n", title.c_str(), records);
    std::printf("  %-38s %12s %12s %8s\n", "figure (s, best of 3)", "ours", "sqlite", "ratio");
    Row("date-range filter, record count", ours.dateCountSeconds, theirs.dateCountSeconds);
    Row("search filter (LIKE, 4 fields), count", ours.searchCountSeconds, theirs.searchCountSeconds);
    Row("DISTINCT Source ORDER BY Source", ours.distinctSourcesSeconds, theirs.distinctSourcesSeconds);
    Row("referrer/e-mail pairs", ours.emailPairsSeconds, theirs.emailPairsSeconds);
    std::printf("  rows: dates %llu/%llu, search %llu/%llu, sources %llu/%llu, pairs %llu/%llu%s\n",
                static_cast<unsigned long long>(ours.dateCount), static_cast<unsigned long long>(theirs.dateCount),
                static_cast<unsigned long long>(ours.searchCount), static_cast<unsigned long long>(theirs.searchCount),
                static_cast<unsigned long long>(ours.sources), static_cast<unsigned long long>(theirs.sources),
                static_cast<unsigned long long>(ours.pairs), static_cast<unsigned long long>(theirs.pairs),
                ours.dateCount != theirs.dateCount || ours.searchCount != theirs.searchCount ||
                        ours.sources != theirs.sources || ours.pairs != theirs.pairs
                    ? "  MISMATCH"
                    : "");
    std::fflush(stdout);
}

}  // namespace hadr::bench
