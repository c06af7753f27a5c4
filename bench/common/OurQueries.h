// The query workload (QueryWorkload.h) through our engine's components, as the application runs it:
// a filtered TABSTable's RecordCount for the filters, a TABSQuery opened and walked for the queries.
// Over the store file RunOurRegister made.
#pragma once

#include <string>

#include "bench/common/QueryWorkload.h"

namespace hadr::bench {

QueryFigures RunOurQueries(const std::string& path, const std::string& password, const QueryWorkload& workload);

}  // namespace hadr::bench
