/*
 * Defines the fixed filters and queries both engines run and prints their figures side by side.
 * DefaultQueryWorkload builds every filter and SQL text from a few chosen values, so the same
 * strings reach our components and SQLite. PrintQueryComparison prints one Row per figure: wall
 * times with their ratio, then CPU times with theirs. It ends with one line of every result count
 * from both sides, marked MISMATCH if any pair differs.
 */
#include "bench/common/QueryWorkload.h"

#include <cstdio>

#include "register/SampleRecords.h"
#include "store/common/Dates.h"

namespace hadr::bench {

namespace {

// Each ratio is ours over theirs, printed as 0 when the denominator is not positive; 0.002 against
// 0.004 prints 0.50.
void Row(const char* figure, double ours, double theirs, double oursCpu, double theirsCpu) {
    std::printf("  %-38s %12.6f %12.6f %8.2f | %12.6f %12.6f %8.2f\n", figure, ours, theirs,
                theirs > 0 ? ours / theirs : 0, oursCpu, theirsCpu, theirsCpu > 0 ? oursCpu / theirsCpu : 0);
}

}  // namespace

QueryWorkload DefaultQueryWorkload() {
    QueryWorkload w;
    // fromDay and toDay hold as day numbers the range that dateFilter spells out as text: 5
    // January to 31 March 2025, both ends included by >= and <=.
    w.fromDay = quorvane::DayNumberFromCivil(2025, 1, 5);
    w.toDay = quorvane::DayNumberFromCivil(2025, 3, 31);
    // The dates in the filter text are written month/day/year.
    w.dateFilter = "REFERDATE >= '1/5/2025' AND REFERDATE <= '3/31/2025'";
    w.word = "NCIC";
    // With the word NCIC, s is '%NCIC%', so each test reads ReferSub Like UPPER('%NCIC%'). A
    // record matches when the word appears anywhere in any of the four fields.
    const std::string s = "'%" + w.word + "%'";
    w.searchFilter = "ReferSub Like UPPER(" + s + ") OR Dispos Like UPPER(" + s + ") OR DEACaseAgent Like UPPER(" + s +
                     ") OR MemHold Like UPPER(" + s + ")";
    // The name is taken from SampleRecords rather than written out, so the filter follows the
    // names the sample data uses.
    w.referrer = hadr::SampleRecords::ReferrerName(40);
    w.referrerFilter = "REFERRER = '" + w.referrer + "'";
    w.source = "Customs";
    w.sourceFilter = "Source = '" + w.source + "'";
    w.type = "NARCINT";
    w.typeFilter = "ASSESSED = '" + w.type + "'";
    w.namePrefix = "Mar";
    // This gives REFERRER LIKE 'Mar%', which matches referrers that begin with Mar.
    w.prefixFilter = "REFERRER LIKE '" + w.namePrefix + "%'";
    // This uses the same WHERE as the Source count but reads two columns of every match, so it
    // walks as many rows as that count finds.
    w.sourceRows = "SELECT REFERRER, REFERDATE FROM Ledgra WHERE " + w.sourceFilter;
    // The bracket quoting is part of the text both engines are given, and so is the test of each
    // engine's parser.
    w.distinctSources = "Select DISTINCT [Ledgra].[Source] FROM [Ledgra] ORDER BY [Ledgra].[Source]";
    w.emailPairs =
        "Select DISTINCT [Ledgra].[Referrer], [Ledgra].[ReferrerEmail] FROM [Ledgra] where [Referrer]<>'' and "
        "[ReferrerEmail]<>'' ORDER BY [Ledgra].[Referrer]";
    // ORDER BY 2 sorts by the second column, the count, largest first; WalkQuery sums that column
    // into perTypeTotal.
    w.perType = "SELECT Assessed, COUNT(*) FROM Ledgra GROUP BY Assessed ORDER BY 2 DESC";
    // The date filter's text is reused, so only records in the range are grouped; the MIN and MAX
    // columns are read but not summed.
    w.perTypeInRange = "SELECT Assessed, COUNT(*), MIN(REFERDATE), MAX(REFERDATE) FROM Ledgra WHERE " + w.dateFilter +
                       " GROUP BY Assessed ORDER BY 2 DESC";
    return w;
}

void PrintQueryComparison(const std::string& title, int records, const QueryFigures& ours, const QueryFigures& theirs) {
    std::printf("\n%s, %d register records\n", title.c_str(), records);
    std::printf("  %-38s %12s %12s %8s | %12s %12s %8s\n", "figure (s, best of 3: wall | CPU)", "ours", "sqlite",
                "ratio", "ours", "sqlite", "ratio");
    Row("date-range filter, record count", ours.dateCountSeconds, theirs.dateCountSeconds, ours.dateCountCpu,
        theirs.dateCountCpu);
    Row("search filter (LIKE, 4 fields), count", ours.searchCountSeconds, theirs.searchCountSeconds,
        ours.searchCountCpu, theirs.searchCountCpu);
    Row("Referrer = 'x' filter, record count", ours.referrerCountSeconds, theirs.referrerCountSeconds,
        ours.referrerCountCpu, theirs.referrerCountCpu);
    Row("Source = 'x' filter, record count", ours.sourceCountSeconds, theirs.sourceCountSeconds, ours.sourceCountCpu,
        theirs.sourceCountCpu);
    Row("Type = 'x' filter, record count", ours.typeCountSeconds, theirs.typeCountSeconds, ours.typeCountCpu,
        theirs.typeCountCpu);
    Row("Referrer LIKE 'x%' filter, record count", ours.prefixCountSeconds, theirs.prefixCountSeconds,
        ours.prefixCountCpu, theirs.prefixCountCpu);
    Row("SELECT 2 fields WHERE Source = 'x'", ours.sourceRowsSeconds, theirs.sourceRowsSeconds, ours.sourceRowsCpu,
        theirs.sourceRowsCpu);
    Row("DISTINCT Source ORDER BY Source", ours.distinctSourcesSeconds, theirs.distinctSourcesSeconds,
        ours.distinctSourcesCpu, theirs.distinctSourcesCpu);
    Row("referrer/e-mail pairs", ours.emailPairsSeconds, theirs.emailPairsSeconds, ours.emailPairsCpu,
        theirs.emailPairsCpu);
    Row("records per type (GROUP BY, COUNT)", ours.perTypeSeconds, theirs.perTypeSeconds, ours.perTypeCpu,
        theirs.perTypeCpu);
    Row("per type in the date range, with dates", ours.perTypeInRangeSeconds, theirs.perTypeInRangeSeconds,
        ours.perTypeInRangeCpu, theirs.perTypeInRangeCpu);
    // n shortens the cast that printf's %llu needs.
    const auto n = [](uint64_t v) { return static_cast<unsigned long long>(v); };
    // Every count and total is compared, and one differing pair marks the whole line.
    const bool mismatch = ours.dateCount != theirs.dateCount || ours.searchCount != theirs.searchCount ||
                          ours.referrerCount != theirs.referrerCount || ours.sourceCount != theirs.sourceCount ||
                          ours.typeCount != theirs.typeCount || ours.prefixCount != theirs.prefixCount ||
                          ours.sourceRows != theirs.sourceRows || ours.sources != theirs.sources ||
                          ours.pairs != theirs.pairs || ours.types != theirs.types ||
                          ours.perTypeTotal != theirs.perTypeTotal || ours.typesInRange != theirs.typesInRange ||
                          ours.perTypeInRangeTotal != theirs.perTypeInRangeTotal;
    // Each pair prints as ours/sqlite, in the order the format lists them.
    std::printf(
        "  rows: dates %llu/%llu, search %llu/%llu, sources %llu/%llu, pairs %llu/%llu, types %llu/%llu (%llu/%llu "
        "records), in range %llu/%llu (%llu/%llu), referrer %llu/%llu, source %llu/%llu, type %llu/%llu, prefix "
        "%llu/%llu, source rows %llu/%llu%s\n",
        n(ours.dateCount), n(theirs.dateCount), n(ours.searchCount), n(theirs.searchCount), n(ours.sources),
        n(theirs.sources), n(ours.pairs), n(theirs.pairs), n(ours.types), n(theirs.types), n(ours.perTypeTotal),
        n(theirs.perTypeTotal), n(ours.typesInRange), n(theirs.typesInRange), n(ours.perTypeInRangeTotal),
        n(theirs.perTypeInRangeTotal), n(ours.referrerCount), n(theirs.referrerCount), n(ours.sourceCount),
        n(theirs.sourceCount), n(ours.typeCount), n(theirs.typeCount), n(ours.prefixCount), n(theirs.prefixCount),
        n(ours.sourceRows), n(theirs.sourceRows), mismatch ? "  MISMATCH" : "");
    std::fflush(stdout);
}

}  // namespace hadr::bench
