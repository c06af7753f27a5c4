/*
 * Times the query workload through the engine's data-access components over an existing store
 * file. RunOurQueries opens a TABSDatabase under a fixed name, and the table and query attach to
 * it by that name. Each filter is timed through OurFilteredCount on one TABSTable, and each SQL
 * text through one TABSQuery re-run by WalkQuery. Best repeats each piece kRuns times and keeps
 * the smallest wall and CPU times, while the lambdas store each run's result into the figures. The
 * table and query live in inner blocks, so they are gone before database.Close().
 */
#include "bench/common/OurQueries.h"

#include <algorithm>
#include <functional>

#include "bench/common/BenchReport.h"
#include "register/StoreSchema.h"
#include "store/components/TABSDatabase.h"
#include "store/components/TABSQuery.h"
#include "store/components/TABSTable.h"

namespace hadr::bench {

namespace {

// The minimum over the runs is kept, so a run slowed by other load does not count.
constexpr int kRuns = 3;

// The best wall time of a few runs; `cpu` gets the best CPU time.
double Best(double& cpu, const std::function<void()>& run) {
    // Both minima start at 1e30 so the first run always replaces them.
    double best = 1e30;
    cpu = 1e30;
    for (int i = 0; i < kRuns; ++i) {
        Stopwatch watch;
        CpuStopwatch cpuWatch;
        run();
        best = std::min(best, watch.Seconds());
        cpu = std::min(cpu, cpuWatch.Seconds());
    }
    return best;
}

// Opens the query and reads every field of every row, as a pick list filling itself does; adds the
// second column's values up into `total` when asked.
uint64_t WalkQuery(quorvane::TABSQuery& query, uint64_t* total = nullptr) {
    // Closing first makes each timed run open and execute the query again, instead of reusing rows
    // from the previous run or the previous SQL text.
    query.Close();
    query.Open();
    uint64_t rows = 0;
    uint64_t bytes = 0;
    if (total) *total = 0;
    for (query.First(); !query.Eof(); query.Next()) {
        // Every field is converted to a string so the cost of reading it is included; the byte
        // total itself is discarded.
        for (quorvane::TField* field : query.Fields()) bytes += field->AsString().size();
        // Column 1 is the COUNT(*) of the per-type queries, so the sum is the number of records
        // grouped, which the report checks against SQLite's; at() throws if there is no second
        // column.
        if (total) *total += static_cast<uint64_t>(query.Fields().at(1)->AsInteger());
        ++rows;
    }
    (void)bytes;
    return rows;
}

}  // namespace

uint64_t OurFilteredCount(quorvane::TABSTable& table, const std::string& filter) {
    // Turning filtering off, setting the text and turning it on again makes every call apply the
    // filter afresh, even when the same text is repeated across the timed runs.
    table.SetFiltered(false);
    table.SetFilter(filter);
    table.SetFiltered(true);
    return static_cast<uint64_t>(table.RecordCount());
}

QueryFigures RunOurQueries(const std::string& path, const std::string& password, const QueryWorkload& workload) {
    QueryFigures figures;
    quorvane::TABSDatabase database;
    // The table and query below find this database by this name.
    database.SetDatabaseName("BenchQueries");
    database.SetDatabaseFileName(path);
    database.SetPassword(password);
    database.SetSilentMode(true);
    database.Open();
    {
        quorvane::TABSTable table;
        table.SetDatabaseName("BenchQueries");
        table.SetTableName(kLedgraTable);
        table.Open();
        figures.dateCountSeconds =
            Best(figures.dateCountCpu, [&] { figures.dateCount = OurFilteredCount(table, workload.dateFilter); });
        figures.searchCountSeconds =
            Best(figures.searchCountCpu, [&] { figures.searchCount = OurFilteredCount(table, workload.searchFilter); });
        figures.referrerCountSeconds = Best(figures.referrerCountCpu, [&] {
            figures.referrerCount = OurFilteredCount(table, workload.referrerFilter);
        });
        figures.sourceCountSeconds =
            Best(figures.sourceCountCpu, [&] { figures.sourceCount = OurFilteredCount(table, workload.sourceFilter); });
        figures.typeCountSeconds =
            Best(figures.typeCountCpu, [&] { figures.typeCount = OurFilteredCount(table, workload.typeFilter); });
        figures.prefixCountSeconds =
            Best(figures.prefixCountCpu, [&] { figures.prefixCount = OurFilteredCount(table, workload.prefixFilter); });
    }
    {
        quorvane::TABSQuery query;
        query.SetDatabaseName("BenchQueries");
        query.SetSQLText(workload.sourceRows);
        // The same TABSQuery is reused: only its SQL text changes between the timed statements,
        // and WalkQuery closes it before each run.
        figures.sourceRowsSeconds = Best(figures.sourceRowsCpu, [&] { figures.sourceRows = WalkQuery(query); });
        query.SetSQLText(workload.distinctSources);
        figures.distinctSourcesSeconds = Best(figures.distinctSourcesCpu, [&] { figures.sources = WalkQuery(query); });
        query.SetSQLText(workload.emailPairs);
        figures.emailPairsSeconds = Best(figures.emailPairsCpu, [&] { figures.pairs = WalkQuery(query); });
        query.SetSQLText(workload.perType);
        // Only the two per-type queries pass a total, because only their second column is a count.
        figures.perTypeSeconds =
            Best(figures.perTypeCpu, [&] { figures.types = WalkQuery(query, &figures.perTypeTotal); });
        query.SetSQLText(workload.perTypeInRange);
        figures.perTypeInRangeSeconds = Best(
            figures.perTypeInRangeCpu, [&] { figures.typesInRange = WalkQuery(query, &figures.perTypeInRangeTotal); });
    }
    database.Close();
    return figures;
}

}  // namespace hadr::bench
