/*
 * Holds one process-wide filter compiler behind a mutex. CompileFilter copies it out under the
 * lock and calls the copy unlocked, so a long compile never blocks SetFilterCompiler; an empty
 * compiler throws.
 */
#include "store/components/FilterCompiler.h"

#include <mutex>

#include "store/common/Errors.h"

namespace quorvane {

namespace {
std::mutex g_mutex;
FilterCompiler& Installed() {
    static FilterCompiler compiler;
    return compiler;
}
}  // namespace

void SetFilterCompiler(FilterCompiler compiler) {
    std::lock_guard<std::mutex> guard(g_mutex);
    Installed() = std::move(compiler);
}

FilterPredicate CompileFilter(TABSDataSet& dataSet, const std::string& text, TFilterOptions options) {
    FilterCompiler compiler;
    {
        std::lock_guard<std::mutex> guard(g_mutex);
        compiler = Installed();
    }
    if (!compiler) throw EABSException(native::kNotAvailableYet, "Filter expressions are not available yet");
    return compiler(dataSet, text, options);
}

}  // namespace quorvane
