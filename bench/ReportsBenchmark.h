// hadr-bench reports: what the user waits for in the reports, through the application's own core on an
// encrypted register made by the installation step: the first page of the MVReferenceReport preview and
// every page after it, the PDF of DisemmREPORT over the whole register with its progress, the
// statistics of a quarter, and the dissemination text of the whole register.
#pragma once

namespace hadr::bench {

// Usage: hadr-bench reports [--n RECORDS] [--keep DIR] [--pages-kept]
//   --n           the register's size (default 100000)
//   --keep        keeps the generated register in DIR (and reuses it on the next run)
//   --pages-kept  the preview keeps every page as prepared, unpacked (for comparing with the bounded store)
int RunReportsBenchmark(int argc, char** argv);

}  // namespace hadr::bench
