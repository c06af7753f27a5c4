// A result of one field whose value is null: hadr-cli writes the row as "" (an empty line would be
// skipped by CSV readers) and reads it back as a null field.
#include <gtest/gtest.h>

#include <string>

#include "tests/cli/CliProcess.h"

namespace hadr::cli::test {
namespace {

constexpr char kDistinctSources[] = "Select DISTINCT [Ledgra].[Source] FROM [Ledgra] ORDER BY [Ledgra].[Source]";

TEST(CliOneFieldRows, ANullOnlyFieldSurvivesQueryImportAndQueryAgain) {
    TempFolder first, second;
    ASSERT_EQ(Init(first.Path(), 0).status, 0);
    ASSERT_EQ(Init(second.Path(), 0).status, 0);
    WriteAll(first / "in.csv", "REFERRER,Source\r\nA,Tip\r\nB,\r\nC,Harbor\r\nD,Tip\r\n");
    ASSERT_EQ(RunCli({"import", first / "LedgroD.abs", "Ledgra", first / "in.csv", "--password", kPassword}).status, 0);

    const CliRun query = RunCli({"query", first / "LedgroD.abs", kDistinctSources, "--password", kPassword});
    ASSERT_EQ(query.status, 0) << query.err;
    EXPECT_EQ(query.out, "Source\r\n\"\"\r\nHarbor\r\nTip\r\n");

    WriteAll(second / "sources.csv", query.out);
    const CliRun imported =
        RunCli({"import", second / "LedgroD.abs", "Ledgra", second / "sources.csv", "--password", kPassword});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.out, "Imported 3 records into Ledgra.\n");
    const CliRun again = RunCli({"query", second / "LedgroD.abs", kDistinctSources, "--password", kPassword});
    EXPECT_EQ(again.out, query.out);
    // The quoted empty cell is a null, as an empty cell is: the filter for null sources finds it.
    const CliRun nulls =
        RunCli({"export", second / "LedgroD.abs", "Ledgra", "--filter", "Source = ''", "--password", kPassword});
    ASSERT_EQ(nulls.status, 0) << nulls.err;
    EXPECT_EQ(ParseExport(nulls).size(), 2u);  // the header and the one record
}

}  // namespace
}  // namespace hadr::cli::test
