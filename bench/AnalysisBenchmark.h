// hadr-bench analysis: the text work of content analysis alone, without the store (cleaning memos, the
// word extraction of "Get Word List", the pattern scans of "Generate Index" over the texts of generated
// register records), then the same commands over the stores (AnalysisStoreBenchmark.h).
#pragma once

namespace hadr::bench {

// Usage: hadr-bench analysis [--n RECORDS]  (default 100000)
int RunAnalysisBenchmark(int argc, char** argv);

}  // namespace hadr::bench
