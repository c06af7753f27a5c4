// Queries open through the query language directly (TABSQuery.h, store/sql/SelectQuery.h). This header
// remains only for test code written while they could not: SetQueryCompiler accepts a compiler and
// never calls it. Nothing else uses it; it goes once no caller is left.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "store/components/DataSetTypes.h"

namespace quorvane {

class StoredTable;
class TABSDatabase;
class TABSQuery;

struct QueryResult {
    std::shared_ptr<StoredTable> table;
    int index = -1;
    bool live = false;
    FilterPredicate where;
    std::shared_ptr<void> keepAlive;
};

using QueryCompiler =
    std::function<QueryResult(TABSQuery& query, TABSDatabase& database, const std::string& statement)>;

// Ignores the compiler.
inline void SetQueryCompiler(QueryCompiler) {}

}  // namespace quorvane
