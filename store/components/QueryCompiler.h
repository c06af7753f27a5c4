// The seam through which the query language opens TABSQuery statements. The language layer installs
// its compiler once at start-up; until one is installed, opening a query raises "Queries are not
// available yet" (native 10999).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "store/components/DataSetTypes.h"

namespace quorvane {

class StoredTable;
class TABSDatabase;
class TABSQuery;

// What an opened statement gives the dataset: the table the cursor runs over (the base table for a live
// result, else a temporary result table), the index giving its order, whether it may be edited, a
// condition restricting the rows (a live result's WHERE), and whatever must live as long as the cursor.
struct QueryResult {
    std::shared_ptr<StoredTable> table;
    int index = -1;
    bool live = false;
    FilterPredicate where;
    std::shared_ptr<void> keepAlive;
};

using QueryCompiler =
    std::function<QueryResult(TABSQuery& query, TABSDatabase& database, const std::string& statement)>;

void SetQueryCompiler(QueryCompiler compiler);
// Opens with the installed compiler; throws 10999 when there is none.
QueryResult CompileQuery(TABSQuery& query, TABSDatabase& database, const std::string& statement);

}  // namespace quorvane
