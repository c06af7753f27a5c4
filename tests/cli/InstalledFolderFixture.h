// A data folder installed in memory at "/d" (password "pw") and the verbs run against it in process, with a
// fixed today, for the tests of the register, view and analysis verbs.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/Cli.h"
#include "cli/Csv.h"
#include "register/Installation.h"
#include "store/common/Dates.h"

namespace hadr::cli::test {

using Table = std::vector<std::vector<std::string>>;

inline const int32_t kInstallDay = quorvane::DayNumberFromCivil(2008, 2, 20);
inline const int32_t kToday = quorvane::DayNumberFromCivil(2008, 2, 24);

class InstalledFolderFixture : public ::testing::Test {
protected:
    InstalledFolderFixture() { InstallStores("/d", "pw", 0, kInstallDay, *m_fs); }

    struct Run {
        int status;
        std::string out;
        std::string err;
    };

    Run Cli(std::vector<std::string> args) {
        std::ostringstream out, err;
        CommandIo io{out, err, *m_fs, std::string("pw"), nullptr, kToday};
        const int status = RunCli(args, io);
        return {status, out.str(), err.str()};
    }
    static Table CsvCells(const Run& run) {
        Table cells;
        for (const CsvRow& row : ParseCsv(run.out)) cells.push_back(row.cells);
        return cells;
    }
    // Runs a verb that must succeed and gives its CSV.
    Table Cells(std::vector<std::string> args) {
        const Run run = Cli(std::move(args));
        EXPECT_EQ(run.status, kExitOk) << run.err;
        return CsvCells(run);
    }

    std::unique_ptr<quorvane::FileSystem> m_fs = quorvane::NewMemoryFileSystem();
};

}  // namespace hadr::cli::test
