// hadr-bench library: the library exchange on a register of generated records, as the windows run it:
// "All" exporting the whole register to the template library, Create Library from that full library,
// "All" importing the library into another installation, and the merge of another installation's
// e-mail and word lists into this dictionary.
#pragma once

namespace hadr::bench {

// Usage: hadr-bench library [--n RECORDS] [--emails N] [--words N]  (defaults 100000, 10000, 50000)
int RunLibraryBenchmark(int argc, char** argv);

}  // namespace hadr::bench
