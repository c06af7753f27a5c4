// The query workload (QueryWorkload.h) through our engine's components, as the application runs it:
// a filtered TABSTable's RecordCount for the filters, a TABSQuery opened and walked for the queries.
// Over the store file RunOurRegister made.
#pragma once

#include <cstdint>
#include <string>

#include "bench/common/QueryWorkload.h"

namespace quorvane {
class TABSTable;
}

namespace hadr::bench {

// Switches the filter on (compiling it and going to the first visible record) and counts the records it
// shows, as the application's filtered views do.
uint64_t OurFilteredCount(quorvane::TABSTable& table, const std::string& filter);

QueryFigures RunOurQueries(const std::string& path, const std::string& password, const QueryWorkload& workload);

}  // namespace hadr::bench
