// hadr-bench-sqlcipher: the register workload through our encrypted stores and through SQLCipher.
// Usage: hadr-bench-sqlcipher [--n RECORDS]... [--queries-only]  (default 10000 and 100000)
//        hadr-bench-sqlcipher startup [--n RECORDS]...   (default 100000)
//        hadr-bench-sqlcipher scale [--n RECORDS]... [--keep DIR] [--cli PATH]  (default 10000, 100000, 1000000)
//   After the register workload, the application's filters and queries on both encrypted stores;
//   --queries-only loads the records in one transaction on each side and runs only those.
#include <cstdio>
#include <cstring>

#include "bench/common/OurQueries.h"
#include "bench/common/OurRegister.h"
#include "bench/common/ScaleWorkload.h"
#include "bench/common/SqliteQueries.h"
#include "bench/common/SqliteRegister.h"
#include "bench/common/StartupWorkload.h"
#include "store/common/Dates.h"

int main(int argc, char** argv) {
    using namespace hadr::bench;
    const int32_t today = quorvane::DayNumberFromCivil(2026, 12, 13);
    const std::string password = "bench-password";
    if (argc > 1 && std::strcmp(argv[1], "startup") == 0) return RunStartupBenchmark(argc, argv, "sqlcipher", password);
    if (argc > 1 && (std::strcmp(argv[1], "scale") == 0 || std::strcmp(argv[1], "--scale") == 0))
        return RunScaleBenchmark(argc, argv, "sqlcipher", password);
    if (argc > 1 && std::strcmp(argv[1], "scale-step") == 0) return RunScaleStep(argc, argv);
    const QueryWorkload workload = DefaultQueryWorkload();
    bool queriesOnly = false;
    for (int i = 1; i < argc; ++i) queriesOnly = queriesOnly || std::strcmp(argv[i], "--queries-only") == 0;
    for (int n : RegisterSizes(argc, argv, {10000, 100000})) {
        hadr::SampleRecords records(n, today);
        std::string folder = MakeTempFolder();
        const std::string ourPath = folder + "/LedgroD.abs";
        const std::string theirPath = folder + "/ledgra.sqlcipher";
        if (queriesOnly) {
            LoadOurRegister(ourPath, records, password);
            LoadSqliteRegister(theirPath, records, password);
        } else {
            RegisterFigures ours = RunOurRegister(ourPath, records, password);
            RegisterFigures theirs = RunSqliteRegister(theirPath, records, password);
            PrintComparison("Encrypted store vs SQLCipher (4096-byte pages, synchronous=FULL, rollback journal)", n,
                            "ours", ours, "sqlcipher", theirs);
        }
        PrintQueryComparison("Filters and queries on the encrypted stores (ours vs SQLCipher)", n,
                             RunOurQueries(ourPath, password, workload),
                             RunSqliteQueries(theirPath, password, workload));
        RemoveFolder(folder);
    }
    return 0;
}
