// The store side of content analysis, on an encrypted register of generated records as the program
// holds it: Generate Index with two keys over the whole register (every hit written to PatternText.txt,
// new hits to the pattern index), Get Word List on a 20 KB raw-data memo (the temporary list replaced,
// WordExt.txt written) and Store All of 3,000 words against a 50,000-word permanent list. Wall and
// processor seconds of one run each.
#pragma once

namespace hadr::bench {

// Part of hadr-bench analysis: n register records.
void RunAnalysisStoreFigures(int n);

}  // namespace hadr::bench
