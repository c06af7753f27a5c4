// hadr-bench: the register workload, then the application's filters and queries, through our plain
// stores and through SQLite, side by side.
// Usage: hadr-bench [--n RECORDS]...   (default 10000 and 100000)
#include <cstdio>

#include "bench/common/OurQueries.h"
#include "bench/common/OurRegister.h"
#include "bench/common/SqliteQueries.h"
#include "bench/common/SqliteRegister.h"
#include "store/common/Dates.h"

int main(int argc, char** argv) {
    using namespace hadr::bench;
    const int32_t today = quorvane::DayNumberFromCivil(2026, 12, 13);
    const QueryWorkload workload = DefaultQueryWorkload();
    for (int n : RegisterSizes(argc, argv, {10000, 100000})) {
        hadr::SampleRecords records(n, today);
        std::string folder = MakeTempFolder();
        const std::string ourPath = folder + "/LedgroD.abs";
        const std::string theirPath = folder + "/ledgra.sqlite";
        RegisterFigures ours = RunOurRegister(ourPath, records, "");
        RegisterFigures theirs = RunSqliteRegister(theirPath, records, "");
        PrintComparison("Plain store vs SQLite (synchronous=FULL, rollback journal)", n, "ours", ours, "sqlite",
                        theirs);
        PrintQueryComparison("Filters and queries as the application runs them", n,
                             RunOurQueries(ourPath, "", workload), RunSqliteQueries(theirPath, "", workload));
        RemoveFolder(folder);
    }
    return 0;
}
