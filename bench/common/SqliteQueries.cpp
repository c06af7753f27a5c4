/*
 * Times the query workload on an SQLite register file. Best runs each query kRuns times and keeps
 * the lowest wall time and the lowest CPU time separately. Run steps each statement to its end and
 * reads every column, so the time includes producing the rows. The counts kept in QueryFigures
 * come from the last run. SqliteSearchCount turns on case_sensitive_like for the connection, and
 * the later prefix LIKE relies on that, so the search count must run first.
 */
#include "bench/common/SqliteQueries.h"

#include <sqlite3.h>

#include <algorithm>
#include <functional>

#include "bench/common/BenchReport.h"
#include "bench/common/SqliteRegister.h"

namespace hadr::bench {

namespace {

// Runs per query in Best.
constexpr int kRuns = 3;

// Runs the statement to its end, reading every column of every row; returns the rows (or the first
// column of a single row when `scalar`), and adds the second column's values up into `total` when asked.
uint64_t Run(sqlite3* db, const std::string& sql, const std::function<void(sqlite3_stmt*)>& bind, bool scalar,
             uint64_t* total = nullptr) {
    // The statement is prepared on every call, so preparing it is part of each timed run.
    sqlite3_stmt* st = nullptr;
    CheckSqlite(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), db, sql.c_str());
    // An empty bind function skips binding, for statements whose values are already in the SQL
    // text.
    if (bind) bind(st);
    uint64_t rows = 0;
    uint64_t bytes = 0;
    // Reset here so the total covers only this run's rows, not those of an earlier run into the
    // same figure.
    if (total) *total = 0;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        // For COUNT(*) the one row's first column is the result; otherwise rows are counted, so a
        // GROUP BY that yields 6 groups returns 6.
        if (scalar) rows = static_cast<uint64_t>(sqlite3_column_int64(st, 0));
        // Column 1 is the COUNT(*) of a GROUP BY, so the total adds up the group sizes; for
        // perType, with no WHERE, it equals the table's row count.
        if (total) *total += static_cast<uint64_t>(sqlite3_column_int64(st, 1));
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            // Asking for the text converts each value before its byte length is read, so every
            // column of every row is produced as a reader would see it.
            sqlite3_column_text(st, c);
            bytes += static_cast<uint64_t>(sqlite3_column_bytes(st, c));
        }
        if (!scalar) ++rows;
    }
    // A finished loop leaves SQLITE_DONE here; any error code ends the process through CheckSqlite
    // before finalize.
    CheckSqlite(rc, db, sql.c_str());
    sqlite3_finalize(st);
    (void)bytes;
    return rows;
}

// The best wall time of a few runs; `cpu` gets the best CPU time.
double Best(double& cpu, const std::function<void()>& run) {
    // Both minimums start huge so the first run always replaces them; the best wall time and the
    // best CPU time may come from different runs.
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

}  // namespace

// The engine day numbers are bound as integers, matching the integer dates BindSqliteValue stored,
// so both ends of the range compare numerically and inclusively.
uint64_t SqliteDateCount(sqlite3* db, const QueryWorkload& workload) {
    const std::string dates = "SELECT COUNT(*) FROM Ledgra WHERE REFERDATE >= ? AND REFERDATE <= ?";
    return Run(
        db, dates,
        [&](sqlite3_stmt* st) {
            sqlite3_bind_int64(st, 1, workload.fromDay);
            sqlite3_bind_int64(st, 2, workload.toDay);
        },
        true);
}

uint64_t SqliteSearchCount(sqlite3* db, const QueryWorkload& workload) {
    // The engine's LIKE without the case-insensitive filter option tells letter case apart.
    CheckSqlite(sqlite3_exec(db, "PRAGMA case_sensitive_like = ON", nullptr, nullptr, nullptr), db, "pragma");
    // The word is spliced into the SQL text: the word ABC gives '%ABC%', used for all four fields.
    const std::string p = "'%" + workload.word + "%'";
    const std::string search = "SELECT COUNT(*) FROM Ledgra WHERE REFERSUB LIKE " + p + " OR DISPOS LIKE " + p +
                               " OR DEACaseAgent LIKE " + p + " OR MemHold LIKE " + p;
    return Run(db, search, {}, true);
}

QueryFigures RunSqliteQueries(const std::string& path, const std::string& key, const QueryWorkload& workload) {
    QueryFigures figures;
    sqlite3* db = OpenSqliteBenchDb(path, key);

    figures.dateCountSeconds = Best(figures.dateCountCpu, [&] { figures.dateCount = SqliteDateCount(db, workload); });
    figures.searchCountSeconds =
        Best(figures.searchCountCpu, [&] { figures.searchCount = SqliteSearchCount(db, workload); });

    // Only the value is bound, while the field name goes into the SQL text; SQLITE_TRANSIENT makes
    // SQLite take its own copy of the string.
    const auto countWhere = [&](const std::string& field, const std::string& value) {
        return Run(
            db, "SELECT COUNT(*) FROM Ledgra WHERE " + field + " = ?",
            [&](sqlite3_stmt* st) { sqlite3_bind_text(st, 1, value.c_str(), -1, SQLITE_TRANSIENT); }, true);
    };
    figures.referrerCountSeconds =
        Best(figures.referrerCountCpu, [&] { figures.referrerCount = countWhere("REFERRER", workload.referrer); });
    figures.sourceCountSeconds =
        Best(figures.sourceCountCpu, [&] { figures.sourceCount = countWhere("Source", workload.source); });
    figures.typeCountSeconds =
        Best(figures.typeCountCpu, [&] { figures.typeCount = countWhere("ASSESSED", workload.type); });
    // case_sensitive_like is on (the search count above), as the engine's LIKE tells case apart.
    const std::string prefix = "SELECT COUNT(*) FROM Ledgra WHERE REFERRER LIKE '" + workload.namePrefix + "%'";
    figures.prefixCountSeconds = Best(figures.prefixCountCpu, [&] { figures.prefixCount = Run(db, prefix, {}, true); });
    // Counted row by row instead of with COUNT(*), so the result is the number of rows returned
    // and the time includes reading both columns.
    const std::string sourceRows = "SELECT REFERRER, REFERDATE FROM Ledgra WHERE Source = ?";
    figures.sourceRowsSeconds = Best(figures.sourceRowsCpu, [&] {
        figures.sourceRows = Run(
            db, sourceRows,
            [&](sqlite3_stmt* st) { sqlite3_bind_text(st, 1, workload.source.c_str(), -1, SQLITE_TRANSIENT); }, false);
    });

    const std::string sources = "SELECT DISTINCT Source FROM Ledgra ORDER BY Source";
    figures.distinctSourcesSeconds =
        Best(figures.distinctSourcesCpu, [&] { figures.sources = Run(db, sources, {}, false); });

    // DISTINCT covers both columns, so a referrer with two different e-mail addresses counts as
    // two pairs.
    const std::string pairs =
        "SELECT DISTINCT REFERRER, ReferrerEmail FROM Ledgra WHERE REFERRER IS NOT NULL AND ReferrerEmail IS NOT NULL "
        "ORDER BY REFERRER";
    figures.emailPairsSeconds = Best(figures.emailPairsCpu, [&] { figures.pairs = Run(db, pairs, {}, false); });

    // ORDER BY 2 sorts by the COUNT(*) column, largest group first.
    const std::string perType = "SELECT ASSESSED, COUNT(*) FROM Ledgra GROUP BY ASSESSED ORDER BY 2 DESC";
    figures.perTypeSeconds =
        Best(figures.perTypeCpu, [&] { figures.types = Run(db, perType, {}, false, &figures.perTypeTotal); });

    const std::string perTypeInRange =
        "SELECT ASSESSED, COUNT(*), MIN(REFERDATE), MAX(REFERDATE) FROM Ledgra WHERE REFERDATE >= ? AND REFERDATE <= ? "
        "GROUP BY ASSESSED ORDER BY 2 DESC";
    figures.perTypeInRangeSeconds = Best(figures.perTypeInRangeCpu, [&] {
        figures.typesInRange = Run(
            db, perTypeInRange,
            [&](sqlite3_stmt* st) {
                sqlite3_bind_int64(st, 1, workload.fromDay);
                sqlite3_bind_int64(st, 2, workload.toDay);
            },
            false, &figures.perTypeInRangeTotal);
    });

    sqlite3_close(db);
    return figures;
}

}  // namespace hadr::bench
