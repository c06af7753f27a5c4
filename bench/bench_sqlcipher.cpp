// hadr-bench-sqlcipher: the register workload through our encrypted stores and through SQLCipher.
// Usage: hadr-bench-sqlcipher [--n RECORDS]...           (default 10000 and 100000)
//        hadr-bench-sqlcipher startup [--n RECORDS]...   (default 100000)
//        hadr-bench-sqlcipher scale [--n RECORDS]... [--keep DIR] [--cli PATH]  (default 10000, 100000, 1000000)
#include <cstdio>
#include <cstring>

#include "bench/common/OurRegister.h"
#include "bench/common/ScaleWorkload.h"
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
    for (int n : RegisterSizes(argc, argv, {10000, 100000})) {
        hadr::SampleRecords records(n, today);
        std::string folder = MakeTempFolder();
        RegisterFigures ours = RunOurRegister(folder + "/LedgroD.abs", records, password);
        RegisterFigures theirs = RunSqliteRegister(folder + "/ledgra.sqlcipher", records, password);
        PrintComparison("Encrypted store vs SQLCipher (4096-byte pages, synchronous=FULL, rollback journal)", n, "ours",
                        ours, "sqlcipher", theirs);
        RemoveFolder(folder);
    }
    return 0;
}
