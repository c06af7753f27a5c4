// hadr-bench views: what the user waits for in the register views, through the application's own core
// (views/) on an encrypted register made by the installation step: category filters with their counts,
// percentages and first screen, the search filters, Find, Check Duplicates, the pick-list refresh, Show
// All, orders and title clicks, a bulk flag command, and the grid's jumps over a large register.
#pragma once

namespace hadr::bench {

// Usage: hadr-bench views [--n RECORDS] [--grid-n RECORDS] [--keep DIR]
//   --n      the register the view commands run on (default 100000)
//   --grid-n the register the grid's jumps run on (default 1000000; 0 leaves them out)
//   --keep   keeps the generated registers in DIR (and reuses them on the next run)
int RunViewsBenchmark(int argc, char** argv);

}  // namespace hadr::bench
