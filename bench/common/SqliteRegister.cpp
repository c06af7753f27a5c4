/*
 * Builds and drives the SQLite copy of the register. CreateSqliteRegisterTable derives the table
 * and its indexes from LedgraRegisterSchema, and SqliteRegisterInsert with BindSqliteValue turns
 * our records into positional insert parameters. Every connection goes through OpenSqliteBenchDb,
 * which applies the page, journal and sync settings and registers the LOCALE collation the text
 * columns need. RunSqliteRegister times insert, reopen with count, ordered traversal and a full
 * update, in that order, on one file; LoadSqliteRegister fills the same table in a single untimed
 * transaction. Any failure exits the process through CheckSqlite.
 */
#include "bench/common/SqliteRegister.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "register/StoreSchema.h"
#include "store/platform/Collation.h"

namespace hadr::bench {

namespace {

using quorvane::FieldType;
using quorvane::TableSchema;
using quorvane::Value;

void Check(int rc, sqlite3* db, const char* what) {
    CheckSqlite(rc, db, what);
}

void Exec(sqlite3* db, const std::string& sql) {
    Check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db, sql.c_str());
}

// SQLite passes strings that are not NUL-terminated, so each is wrapped with its length before
// CompareLocale sees it.
int LocaleCollation(void*, int lengthA, const void* a, int lengthB, const void* b) {
    return quorvane::CompareLocale({static_cast<const char*>(a), static_cast<size_t>(lengthA)},
                                   {static_cast<const char*>(b), static_cast<size_t>(lengthB)}, false);
}

// Only these three field types become TEXT columns in LOCALE; every other type, dates and Booleans
// included, becomes INTEGER.
bool IsText(FieldType t) {
    return t == FieldType::kString || t == FieldType::kMemo || t == FieldType::kFixedChar;
}

// Double quotes keep field and index names as written, mixed case included, when used as SQL
// identifiers.
std::string Quoted(const std::string& name) {
    return "\"" + name + "\"";
}

}  // namespace

// Columns follow the schema's field order, which the positional parameters of SqliteRegisterInsert
// and the column numbers used when reading rows back depend on.
void CreateSqliteRegisterTable(sqlite3* db) {
    const TableSchema schema = LedgraRegisterSchema();
    std::string sql = "CREATE TABLE Ledgra (";
    for (size_t i = 0; i < schema.fields.size(); ++i) {
        const auto& f = schema.fields[i];
        sql += (i ? ", " : "") + Quoted(f.name) + (IsText(f.type) ? " TEXT COLLATE LOCALE" : " INTEGER");
    }
    Exec(db, sql + ")");
    for (const auto& index : schema.indexes) {
        std::string cols;
        for (const auto& c : index.columns) {
            cols += (cols.empty() ? "" : ", ") + Quoted(c.fieldName) + (c.descending ? " DESC" : "");
        }
        // Each index gets an ix_ prefix and keeps the column order and DESC flags of our index.
        Exec(db, "CREATE INDEX " + Quoted("ix_" + index.name) + " ON Ledgra (" + cols + ")");
    }
}

std::string SqliteRegisterInsert() {
    std::string insert = "INSERT INTO Ledgra VALUES (";
    // One placeholder per field, so three fields would give "?, ?, ?".
    for (size_t i = 0; i < LedgraRegisterSchema().fields.size(); ++i) insert += i ? ", ?" : "?";
    return insert + ")";
}

void BindSqliteValue(sqlite3_stmt* st, int column, const Value& v) {
    switch (v.kind) {
        case Value::Kind::kNull:
            sqlite3_bind_null(st, column);
            break;
        // Byte values are bound as text too, by length, so embedded bytes are kept.
        case Value::Kind::kString:
        case Value::Kind::kBytes:
            sqlite3_bind_text(st, column, v.s.data(), static_cast<int>(v.s.size()), SQLITE_TRANSIENT);
            break;
        case Value::Kind::kFloat:
            sqlite3_bind_double(st, column, v.f);
            break;
        // Every other kind is bound from v.i as a 64-bit integer.
        default:
            sqlite3_bind_int64(st, column, v.i);
            break;
    }
}

// SQLITE_ROW and SQLITE_DONE count as success, so step results can be passed in directly; any
// other code prints the message (or "?" when db is null) and exits with status 2.
void CheckSqlite(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "sqlite: %s: %s\n", what, db ? sqlite3_errmsg(db) : "?");
        std::exit(2);
    }
}

sqlite3* OpenSqliteBenchDb(const std::string& path, const std::string& key) {
    sqlite3* db = nullptr;
    Check(sqlite3_open(path.c_str(), &db), db, "open");
    if (!key.empty()) {
        Exec(db, "PRAGMA key = '" + key + "'");
        Exec(db, "PRAGMA cipher_page_size = 4096");
    } else {
        Exec(db, "PRAGMA page_size = 4096");
    }
    Exec(db, "PRAGMA journal_mode = DELETE");
    Exec(db, "PRAGMA synchronous = FULL");
    // A collation belongs to the connection, so it is registered on each open; tables declared
    // with COLLATE LOCALE need it on every connection that uses them.
    Check(sqlite3_create_collation(db, "LOCALE", SQLITE_UTF8, nullptr, LocaleCollation), db, "collation");
    return db;
}

// Same table and numbering as RunSqliteRegister, but one BEGIN/COMMIT around all rows instead of
// one commit per insert.
void LoadSqliteRegister(const std::string& path, const SampleRecords& records, const std::string& key) {
    sqlite3* db = OpenSqliteBenchDb(path, key);
    CreateSqliteRegisterTable(db);
    const std::string insert = SqliteRegisterInsert();
    sqlite3_stmt* st = nullptr;
    Check(sqlite3_prepare_v2(db, insert.c_str(), -1, &st, nullptr), db, "prepare insert");
    Exec(db, "BEGIN");
    for (int i = 0; i < records.Count(); ++i) {
        quorvane::Record r = records.At(i);
        r[LedgraField::RECNO] = Value::Integer(i + 1);
        for (size_t c = 0; c < r.size(); ++c) BindSqliteValue(st, static_cast<int>(c + 1), r[c]);
        Check(sqlite3_step(st), db, "insert");
        sqlite3_reset(st);
    }
    Exec(db, "COMMIT");
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// Each insert here runs outside BEGIN, so autocommit makes every record its own durable
// transaction.
RegisterFigures RunSqliteRegister(const std::string& path, const SampleRecords& records, const std::string& key) {
    RegisterFigures figures;
    const int recnoColumn = LedgraField::RECNO;
    sqlite3* db = OpenSqliteBenchDb(path, key);
    CreateSqliteRegisterTable(db);

    const std::string insert = SqliteRegisterInsert();
    sqlite3_stmt* st = nullptr;
    Check(sqlite3_prepare_v2(db, insert.c_str(), -1, &st, nullptr), db, "prepare insert");
    {
        Stopwatch watch;
        for (int i = 0; i < records.Count(); ++i) {
            quorvane::Record r = records.At(i);
            r[recnoColumn] = Value::Integer(i + 1);  // the auto-increment value our engine assigns
            for (size_t c = 0; c < r.size(); ++c) BindSqliteValue(st, static_cast<int>(c + 1), r[c]);
            Check(sqlite3_step(st), db, "insert");
            sqlite3_reset(st);
        }
        figures.insertSeconds = watch.Seconds();
    }
    // Closed so that the next block measures a cold open followed by the count.
    sqlite3_finalize(st);
    sqlite3_close(db);

    {
        Stopwatch watch;
        db = OpenSqliteBenchDb(path, key);
        Check(sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM Ledgra", -1, &st, nullptr), db, "prepare count");
        Check(sqlite3_step(st), db, "count");
        figures.counted = static_cast<uint64_t>(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        figures.reopenSeconds = watch.Seconds();
    }

    {
        Stopwatch watch;
        // Same order as our Referrer index: referrer ascending, and newest date first within a
        // referrer.
        Check(
            sqlite3_prepare_v2(db, "SELECT * FROM Ledgra ORDER BY \"REFERRER\", \"REFERDATE\" DESC", -1, &st, nullptr),
            db, "prepare traverse");
        uint64_t bytes = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                bytes += static_cast<uint64_t>(sqlite3_column_bytes(st, c));
            ++figures.traversed;
        }
        sqlite3_finalize(st);
        figures.traverseSeconds = watch.Seconds();
        // A traversal that read no bytes is reported, since its time would then measure nothing.
        if (bytes == 0) std::fprintf(stderr, "sqlite: traversal read nothing\n");
    }

    {
        // Row ids are collected before the stopwatch starts, so the update time covers only the
        // updates, each one its own autocommit.
        std::vector<int64_t> rowids;
        Check(sqlite3_prepare_v2(db, "SELECT rowid FROM Ledgra", -1, &st, nullptr), db, "prepare rowids");
        while (sqlite3_step(st) == SQLITE_ROW) rowids.push_back(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        Stopwatch watch;
        Check(sqlite3_prepare_v2(db, "UPDATE Ledgra SET \"CheckThis\" = 1 WHERE rowid = ?", -1, &st, nullptr), db,
              "prepare update");
        for (int64_t rowid : rowids) {
            sqlite3_bind_int64(st, 1, rowid);
            Check(sqlite3_step(st), db, "update");
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        figures.updateSeconds = watch.Seconds();
    }
    sqlite3_close(db);
    // The size is taken after close, when the rollback journal has been removed and every page is
    // written.
    figures.fileBytes = FileBytes(path);
    return figures;
}

}  // namespace hadr::bench
