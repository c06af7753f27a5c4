// SQLite's side of the start-up benchmark: open the register, optionally do what our start-up does
// besides (the record count), then the first screen by the ReferDate key, then what our start-up leaves
// until after the first screen (the pick lists, the e-mail pairs).
#include <sqlite3.h>

#include "bench/common/BenchReport.h"
#include "bench/common/SqliteRegister.h"
#include "bench/common/StartupWorkload.h"

namespace hadr::bench {

namespace {

// Steps the statement to its end reading every column; returns the number of rows.
int ReadAll(sqlite3* db, const char* sql, size_t* characters) {
    sqlite3_stmt* st = nullptr;
    CheckSqlite(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), db, sql);
    int rows = 0;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            *characters += static_cast<size_t>(sqlite3_column_bytes(st, c));
    }
    if (rc != SQLITE_DONE) CheckSqlite(rc, db, sql);
    sqlite3_finalize(st);
    return rows;
}

// The statement of our start-up's record count.
constexpr const char* kLikeStartup[] = {
    "SELECT COUNT(*) FROM Ledgra",
};

// What it leaves until the first screen has shown: the pick lists, the referrer and address pairs the
// e-mail list is brought up to date with, and the referrer e-mail list.
constexpr const char* kAfterFirstScreen[] = {
    "SELECT DISTINCT \"REFERRER\" FROM Ledgra ORDER BY \"REFERRER\"",
    "SELECT DISTINCT \"Source\" FROM Ledgra ORDER BY \"Source\"",
    "SELECT DISTINCT \"ASSESSED\" FROM Ledgra ORDER BY \"ASSESSED\"",
    "SELECT DISTINCT \"REFERRER\", \"ReferrerEmail\" FROM Ledgra WHERE \"REFERRER\" <> '' AND "
    "\"ReferrerEmail\" <> '' ORDER BY \"REFERRER\"",
    "SELECT DISTINCT \"ReferrerEmail\" FROM Ledgra ORDER BY \"REFERRER\"",
};

constexpr const char* kFirstScreen =
    "SELECT * FROM Ledgra ORDER BY \"REFERDATE\" DESC, \"DayChkSq\" DESC, \"Source\" LIMIT 50";

StartupFigures RunOnce(const std::string& path, const std::string& key, bool likeStartup) {
    StartupFigures figures;
    size_t characters = 0;
    Stopwatch start;
    CpuStopwatch startCpu;
    sqlite3* db = OpenSqliteBenchDb(path, key);
    if (likeStartup) {
        for (const char* sql : kLikeStartup) ReadAll(db, sql, &characters);
    }
    figures.startSeconds = start.Seconds();
    figures.startCpu = startCpu.Seconds();
    Stopwatch screen;
    CpuStopwatch screenCpu;
    figures.rows = ReadAll(db, kFirstScreen, &characters);
    figures.firstScreenSeconds = screen.Seconds();
    figures.firstScreenCpu = screenCpu.Seconds();
    if (likeStartup) {
        Stopwatch deferred;
        CpuStopwatch deferredCpu;
        for (const char* sql : kAfterFirstScreen) ReadAll(db, sql, &characters);
        figures.deferredSeconds = deferred.Seconds();
        figures.deferredCpu = deferredCpu.Seconds();
    }
    sqlite3_close(db);
    return figures;
}

}  // namespace

StartupFigures RunSqliteStartup(const std::string& path, const std::string& key, bool likeStartup, int runs) {
    std::vector<StartupFigures> all;
    for (int i = 0; i < runs; ++i) all.push_back(RunOnce(path, key, likeStartup));
    return Median(all);
}

}  // namespace hadr::bench
