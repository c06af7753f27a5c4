// The register workload through our engine's table API: the same records, indexes and durability
// as the SQLite side (every post is its own commit, flushed before it returns).
#pragma once

#include <string>

#include "bench/common/BenchReport.h"
#include "register/SampleRecords.h"

namespace hadr::bench {

// password empty: a plain store; otherwise encrypted with cipher code 0.
RegisterFigures RunOurRegister(const std::string& path, const SampleRecords& records, const std::string& password);
// The same store and records, loaded in one transaction (for the query figures alone).
void LoadOurRegister(const std::string& path, const SampleRecords& records, const std::string& password);

}  // namespace hadr::bench
