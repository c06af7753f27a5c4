/*
 * Keeps a process-wide query compiler behind a mutex. CompileQuery copies it under the lock,
 * throws kNotAvailableYet when it is empty, and runs the copy after releasing the lock.
 */
#include "store/components/QueryCompiler.h"

#include <mutex>

#include "store/common/Errors.h"

namespace quorvane {

namespace {
std::mutex g_mutex;
QueryCompiler& Installed() {
    static QueryCompiler compiler;
    return compiler;
}
}  // namespace

void SetQueryCompiler(QueryCompiler compiler) {
    std::lock_guard<std::mutex> guard(g_mutex);
    Installed() = std::move(compiler);
}

QueryResult CompileQuery(TABSQuery& query, TABSDatabase& database, const std::string& statement) {
    QueryCompiler compiler;
    {
        std::lock_guard<std::mutex> guard(g_mutex);
        compiler = Installed();
    }
    if (!compiler) throw EABSException(native::kNotAvailableYet, "Queries are not available yet");
    return compiler(query, database, statement);
}

}  // namespace quorvane
