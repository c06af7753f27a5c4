// The query workload (QueryWorkload.h) through SQLite, over the file RunSqliteRegister made.
#pragma once

#include <string>

#include "bench/common/QueryWorkload.h"

namespace hadr::bench {

QueryFigures RunSqliteQueries(const std::string& path, const std::string& key, const QueryWorkload& workload);

}  // namespace hadr::bench
