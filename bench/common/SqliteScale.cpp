// The other side of the scale run: SQLite doing what hadr-cli does, step by step.
#include <sqlite3.h>

#include <cstdio>
#include <fstream>

#include "bench/common/QueryWorkload.h"
#include "bench/common/ScaleWorkload.h"
#include "bench/common/SqliteQueries.h"
#include "bench/common/SqliteRegister.h"
#include "cli/Csv.h"
#include "cli/CsvRecordReader.h"
#include "cli/FieldText.h"
#include "register/StoreSchema.h"
#include "store/platform/Windows1252.h"

namespace hadr::bench {

namespace {

constexpr int kRowsPerCommit = 1000;  // as hadr-cli import commits

// Runs a fixed statement; a failure exits through CheckSqlite with the SQL as its label.
void Exec(sqlite3* db, const char* sql) {
    CheckSqlite(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db, sql);
}

}  // namespace

// Reads the CSV a row at a time, converts the cells as hadr-cli import does and inserts them.
int SqliteScaleImport(const std::string& path, const std::string& key, const std::string& csvPath) {
    const quorvane::TableSchema schema = LedgraRegisterSchema();
    sqlite3* db = OpenSqliteBenchDb(path, key);
    CreateSqliteRegisterTable(db);
    sqlite3_stmt* st = nullptr;
    CheckSqlite(sqlite3_prepare_v2(db, SqliteRegisterInsert().c_str(), -1, &st, nullptr), db, "prepare insert");
    std::ifstream file(csvPath, std::ios::binary);
    // The CSV reader converts each cell by the schema, the same conversion hadr-cli import
    // performs.
    cli::CsvRecordReader reader(file, kLedgraTable, schema);
    quorvane::Record record;
    uint64_t rows = 0;
    // The first record is read before the loop, so an empty CSV never opens a transaction.
    bool more = reader.Next(record);
    while (more) {
        Exec(db, "BEGIN");
        int inBatch = 0;
        do {
            for (size_t c = 0; c < record.size(); ++c) BindSqliteValue(st, static_cast<int>(c + 1), record[c]);
            CheckSqlite(sqlite3_step(st), db, "insert");
            sqlite3_reset(st);
            ++inBatch;
            more = reader.Next(record);
        } while (more && inBatch < kRowsPerCommit);
        Exec(db, "COMMIT");
        rows += static_cast<uint64_t>(inBatch);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    // The imported row count is printed, as hadr-cli import prints one.
    std::printf("%llu\n", static_cast<unsigned long long>(rows));
    return 0;
}

// Every row in the order of our Referrer index, written as the CSV hadr-cli export writes.
int SqliteScaleExport(const std::string& path, const std::string& key) {
    const quorvane::TableSchema schema = LedgraRegisterSchema();
    sqlite3* db = OpenSqliteBenchDb(path, key);
    sqlite3_stmt* st = nullptr;
    CheckSqlite(
        sqlite3_prepare_v2(db, "SELECT * FROM Ledgra ORDER BY \"REFERRER\", \"REFERDATE\" DESC", -1, &st, nullptr), db,
        "prepare export");
    std::vector<std::string> cells;
    for (const quorvane::FieldDef& field : schema.fields) cells.push_back(quorvane::Windows1252ToUtf8(field.name));
    std::string out = cli::CsvRecord(cells);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        for (size_t c = 0; c < schema.fields.size(); ++c) {
            const int column = static_cast<int>(c);
            quorvane::Value value;
            // Stored types map back to Values: NULL stays null, integers cover numbers, dates and
            // Booleans, and everything else is read as a string by its byte length.
            switch (sqlite3_column_type(st, column)) {
                case SQLITE_NULL:
                    break;
                case SQLITE_INTEGER:
                    value = quorvane::Value::Integer(sqlite3_column_int64(st, column));
                    break;
                default:
                    value = quorvane::Value::String(
                        std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, column)),
                                    static_cast<size_t>(sqlite3_column_bytes(st, column))));
                    break;
            }
            // ValueToText formats by the schema field, so dates and Booleans come out as hadr-cli
            // export writes them.
            cells[c] = cli::ValueToText(schema.fields[c], value);
        }
        out += cli::CsvRecord(cells);
        // Output is buffered and written in chunks of at least 64 KiB, so the run does not pay for
        // a write per row.
        if (out.size() >= (1 << 16)) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    }
    CheckSqlite(rc, db, "export");
    // Writes whatever remains after the last row, and the header alone when the table is empty.
    std::fwrite(out.data(), 1, out.size(), stdout);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return 0;
}

int SqliteScaleCount(const std::string& path, const std::string& key, const std::string& which) {
    sqlite3* db = OpenSqliteBenchDb(path, key);
    const QueryWorkload workload = DefaultQueryWorkload();
    // Any value of `which` other than "dates" runs the search count.
    const uint64_t count = which == "dates" ? SqliteDateCount(db, workload) : SqliteSearchCount(db, workload);
    sqlite3_close(db);
    std::printf("%llu\n", static_cast<unsigned long long>(count));
    return 0;
}

// PRAGMA integrity_check: every page, every index against the table. Prints "ok" or the faults.
int SqliteScaleCheck(const std::string& path, const std::string& key) {
    sqlite3* db = OpenSqliteBenchDb(path, key);
    sqlite3_stmt* st = nullptr;
    CheckSqlite(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr), db, "prepare check");
    int rc;
    // integrity_check returns one row, "ok", when it finds nothing, or one row for each fault it
    // finds.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        std::printf("%s\n", reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    CheckSqlite(rc, db, "integrity_check");
    sqlite3_finalize(st);
    sqlite3_close(db);
    return 0;
}

}  // namespace hadr::bench
