// The query workload (QueryWorkload.h) through SQLite, over the file RunSqliteRegister made.
#pragma once

#include <cstdint>
#include <string>

#include "bench/common/QueryWorkload.h"

struct sqlite3;

namespace hadr::bench {

// The two filtered counts of the workload as single statements (the date range; the LIKE search over
// four fields, letter case told apart as the engine's LIKE does).
uint64_t SqliteDateCount(sqlite3* db, const QueryWorkload& workload);
uint64_t SqliteSearchCount(sqlite3* db, const QueryWorkload& workload);

QueryFigures RunSqliteQueries(const std::string& path, const std::string& key, const QueryWorkload& workload);

}  // namespace hadr::bench
