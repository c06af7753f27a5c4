// hadr-bench: the register workload, then the application's filters and queries, through our plain
// stores and through SQLite, side by side.
// Usage: hadr-bench [--n RECORDS]... [--queries-only]   (default 10000 and 100000)
//        hadr-bench startup [--n RECORDS]... [--keep DIR]  (default 100000)
//        hadr-bench scale [--n RECORDS]... [--keep DIR] [--cli PATH]  (default 10000, 100000, 1000000)
//        hadr-bench analysis [--n RECORDS]  (default 100000): cleaning, word extraction and pattern scans
//        hadr-bench records [--n RECORDS]  (default 100000): record entry and the bulk text tools
//        hadr-bench library [--n RECORDS]  (default 100000): export, Create Library, import, dictionary merge
//        hadr-bench views [--n RECORDS] [--grid-n RECORDS] [--keep DIR]  (default 100000 and 1000000): the
//          register views' filters, search, duplicates, pick lists, orders, flags, and the grid's jumps
//        hadr-bench reports [--n RECORDS] [--keep DIR]  (default 100000): the report preview's first page,
//          a PDF of the whole register, a quarter's statistics, the dissemination text
//        hadr-bench admin [--n RECORDS]  (default 100000): backup, compact and change of passwords
//   --queries-only loads the records in one transaction on each side and runs only the filters and
//   queries (the register workload commits every record durably, which takes long on slow disks).
#include <cstdio>
#include <cstring>

#include "bench/AdminBenchmark.h"
#include "bench/AnalysisBenchmark.h"
#include "bench/LibraryBenchmark.h"
#include "bench/RecordsBenchmark.h"
#include "bench/ReportsBenchmark.h"
#include "bench/ViewsBenchmark.h"
#include "bench/common/OurQueries.h"
#include "bench/common/OurRegister.h"
#include "bench/common/ScaleWorkload.h"
#include "bench/common/SqliteQueries.h"
#include "bench/common/SqliteRegister.h"
#include "bench/common/StartupWorkload.h"
#include "store/common/Dates.h"

int main(int argc, char** argv) {
    using namespace hadr::bench;
    if (argc > 1 && std::strcmp(argv[1], "startup") == 0) return RunStartupBenchmark(argc, argv, "sqlite", "");
    if (argc > 1 && (std::strcmp(argv[1], "scale") == 0 || std::strcmp(argv[1], "--scale") == 0))
        return RunScaleBenchmark(argc, argv, "sqlite", "");
    if (argc > 1 && std::strcmp(argv[1], "scale-step") == 0) return RunScaleStep(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "analysis") == 0) return RunAnalysisBenchmark(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "records") == 0) return RunRecordsBenchmark(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "library") == 0) return RunLibraryBenchmark(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "views") == 0) return RunViewsBenchmark(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "reports") == 0) return RunReportsBenchmark(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "admin") == 0) return RunAdminBenchmark(argc, argv);
    const int32_t today = quorvane::DayNumberFromCivil(2026, 12, 13);
    const QueryWorkload workload = DefaultQueryWorkload();
    bool queriesOnly = false;
    for (int i = 1; i < argc; ++i) queriesOnly = queriesOnly || std::strcmp(argv[i], "--queries-only") == 0;
    for (int n : RegisterSizes(argc, argv, {10000, 100000})) {
        hadr::SampleRecords records(n, today);
        std::string folder = MakeTempFolder();
        const std::string ourPath = folder + "/LedgroD.abs";
        const std::string theirPath = folder + "/ledgra.sqlite";
        if (queriesOnly) {
            LoadOurRegister(ourPath, records, "");
            LoadSqliteRegister(theirPath, records, "");
        } else {
            RegisterFigures ours = RunOurRegister(ourPath, records, "");
            RegisterFigures theirs = RunSqliteRegister(theirPath, records, "");
            PrintComparison("Plain store vs SQLite (synchronous=FULL, rollback journal)", n, "ours", ours, "sqlite",
                            theirs);
        }
        PrintQueryComparison("Filters and queries as the application runs them", n,
                             RunOurQueries(ourPath, "", workload), RunSqliteQueries(theirPath, "", workload));
        RemoveFolder(folder);
    }
    return 0;
}
