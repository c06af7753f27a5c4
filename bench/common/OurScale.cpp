// Our filtered counts of the scale run, as the application's filtered view counts.
#include <cstdio>

#include "bench/common/OurQueries.h"
#include "bench/common/ScaleWorkload.h"
#include "register/StoreSchema.h"
#include "store/components/TABSDatabase.h"
#include "store/components/TABSTable.h"

namespace hadr::bench {

// Opens the store at path and counts the records the date filter passes when which is "dates", and
// the search filter for any other value.
int OurScaleCount(const std::string& path, const std::string& password, const std::string& which) {
    const QueryWorkload workload = DefaultQueryWorkload();
    quorvane::TABSDatabase database;
    database.SetDatabaseName("BenchScale");
    database.SetDatabaseFileName(path);
    database.SetPassword(password);
    database.SetSilentMode(true);
    database.Open();
    uint64_t count = 0;
    {
        quorvane::TABSTable table;
        table.SetDatabaseName("BenchScale");
        table.SetTableName(kLedgraTable);
        table.Open();
        count = OurFilteredCount(table, which == "dates" ? workload.dateFilter : workload.searchFilter);
    }
    database.Close();
    // The count alone, on one line of standard output, is the step's result; the return is always
    // 0.
    std::printf("%llu\n", static_cast<unsigned long long>(count));
    return 0;
}

}  // namespace hadr::bench
