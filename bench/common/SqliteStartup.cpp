// SQLite's side of the start-up benchmark: open the register, optionally do what our start-up does
// besides (count, the three pick lists), then the first screen by the ReferDate key.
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

// The statements of our start-up's count and pick-list queries.
constexpr const char* kLikeStartup[] = {
    "SELECT COUNT(*) FROM Ledgra",
    "SELECT DISTINCT \"REFERRER\" FROM Ledgra ORDER BY \"REFERRER\"",
    "SELECT DISTINCT \"ReferrerEmail\" FROM Ledgra ORDER BY \"REFERRER\"",
    "SELECT DISTINCT \"Source\" FROM Ledgra ORDER BY \"Source\"",
};

constexpr const char* kFirstScreen =
    "SELECT * FROM Ledgra ORDER BY \"REFERDATE\" DESC, \"DayChkSq\" DESC, \"Source\" LIMIT 50";

StartupFigures RunOnce(const std::string& path, const std::string& key, bool likeStartup) {
    StartupFigures figures;
    size_t characters = 0;
    Stopwatch start;
    sqlite3* db = OpenSqliteBenchDb(path, key);
    if (likeStartup) {
        for (const char* sql : kLikeStartup) ReadAll(db, sql, &characters);
    }
    figures.startSeconds = start.Seconds();
    Stopwatch screen;
    figures.rows = ReadAll(db, kFirstScreen, &characters);
    figures.firstScreenSeconds = screen.Seconds();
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
