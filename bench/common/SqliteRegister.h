// The register workload through SQLite (or SQLCipher: the same source is built against either
// library, each in a benchmark binary of its own, since both export the same symbols).
//
// Same table, same fifteen indexes, same locale collation of strings (our CompareLocale registered
// as a collation), same durability as our engine: synchronous=FULL, rollback journal, one
// transaction per record.
#pragma once

#include <string>

#include "bench/common/BenchReport.h"
#include "register/SampleRecords.h"

struct sqlite3;
struct sqlite3_stmt;

namespace quorvane {
struct Value;
}

namespace hadr::bench {

// Opens a benchmark database with the same settings on every side: 4096-byte pages, rollback journal,
// synchronous=FULL, our locale comparison registered as the collation LOCALE; exits on failure.
sqlite3* OpenSqliteBenchDb(const std::string& path, const std::string& key);
// Exits the benchmark with SQLite's message unless rc reports success, a row or the end.
void CheckSqlite(int rc, sqlite3* db, const char* what);

// The register table with every index of ours, strings in the LOCALE collation.
void CreateSqliteRegisterTable(sqlite3* db);
// INSERT INTO Ledgra VALUES (?, ...), one parameter per field in field order.
std::string SqliteRegisterInsert();
// Binds a value of ours: strings as their bytes, numbers, dates and Booleans as integers, null as null.
void BindSqliteValue(sqlite3_stmt* st, int column, const quorvane::Value& value);

// key empty: a plain SQLite file; otherwise an encrypted one keyed with it (SQLCipher builds only),
// 4096-byte pages.
RegisterFigures RunSqliteRegister(const std::string& path, const SampleRecords& records, const std::string& key);
// The same table and records, loaded in one transaction (for the query figures alone).
void LoadSqliteRegister(const std::string& path, const SampleRecords& records, const std::string& key);

}  // namespace hadr::bench
