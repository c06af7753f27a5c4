// hadr-bench: the register workload through our plain stores and through SQLite, side by side.
// Usage: hadr-bench [--n RECORDS]...   (default 10000 and 100000)
#include <cstdio>

#include "bench/common/OurRegister.h"
#include "bench/common/SqliteRegister.h"
#include "store/common/Dates.h"

int main(int argc, char** argv) {
    using namespace hadr::bench;
    const int32_t today = quorvane::DayNumberFromCivil(2026, 12, 13);
    for (int n : RegisterSizes(argc, argv, {10000, 100000})) {
        hadr::SampleRecords records(n, today);
        std::string folder = MakeTempFolder();
        RegisterFigures ours = RunOurRegister(folder + "/LedgroD.abs", records, "");
        RegisterFigures theirs = RunSqliteRegister(folder + "/ledgra.sqlite", records, "");
        PrintComparison("Plain store vs SQLite (synchronous=FULL, rollback journal)", n, "ours", ours, "sqlite",
                        theirs);
        RemoveFolder(folder);
    }
    return 0;
}
