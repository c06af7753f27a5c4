// hadr-cli filter-text: the filter text and the caption of the steps, exactly, without a store.
#include <gtest/gtest.h>

#include "tests/cli/CliProcess.h"

namespace hadr::cli {
namespace {

using namespace hadr::cli::test;

// Each step becomes a "--step" pair after the filter-text verb, keeping the order given, and the
// run goes through the CLI helper.
CliRun FilterText(const std::vector<std::string>& steps) {
    std::vector<std::string> args = {"filter-text"};
    for (const std::string& step : steps) {
        args.push_back("--step");
        args.push_back(step);
    }
    return RunCli(args);
}

// Line one of the output is the filter text and line two is the caption, both with their blanks
// exactly. The date range has no blank before AND, and primary has blanks on both sides. A
// repeated source step is joined with OR, and its caption gets "and Source: Mail".
TEST(CliFilterText, PrintsTheFilterAndTheCaptionBlanksIncluded) {
    CliRun run = FilterText({"start-date=1/1/2008..1/31/2008"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "REFERDATE >= '1/1/2008'AND REFERDATE <= '1/31/2008'\nStart Date From 1/1/2008 to 1/31/2008\n");

    run = FilterText({"primary"});
    EXPECT_EQ(run.out, " ADDREFER = TRUE \nPrimary Item \n");

    run = FilterText({"referrer=Smith", "source=Web", "source=Mail"});
    EXPECT_EQ(run.out,
              "REFERRER = 'Smith' AND Source = 'Web' OR Source = 'Mail'\n"
              "REFERRER = 'Smith' AND Source = 'Web' and Source: Mail\n");
}

// The value keeps its outer blanks and non-ASCII bytes as given. The single quote is doubled in
// the filter text but not in the caption.
TEST(CliFilterText, ValuesAreTakenAsWrittenInWindows1252) {
    CliRun run = FilterText({"referrer= O'N\xC3\xA9il "});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "REFERRER = ' O''N\xC3\xA9il '\nReferrer:  O'N\xC3\xA9il \n");
}

TEST(CliFilterText, ShowAllNoneSearchAndDuplicates) {
    CliRun run = FilterText({"todo", "show-all"});
    EXPECT_EQ(run.out, "\n\n");
    // Category 7 switches filtering off and keeps the text; the label shows the previous expression.
    run = FilterText({"todo", "none"});
    EXPECT_EQ(run.out, "CheckThis=True\nCheckThis=True\n");
    // The search and duplicates filters replace the text and leave the caption alone.
    run = FilterText({"todo", "search=smith, jones", "secondary"});
    EXPECT_EQ(run.status, 0) << run.err;
    // Only line index 1, the caption, is compared here.
    EXPECT_EQ(LinesOf(run.out).at(1),
              " (ReferSub Like '%SMITH%' AND ReferSub like '%JONES%' ) OR (Dispos Like '%SMITH%' AND Dispos Like "
              "'%JONES%' ) OR (DEACaseAgent Like '%SMITH%' AND DEACaseAgent Like '%JONES%' ) OR (MemHold Like "
              "'%SMITH%' AND MemHold Like '%JONES%') and Secondary Item");
    run = FilterText({"source=Web", "duplicates"});
    EXPECT_EQ(run.out, "DupMark Like '%*%'\nSource: Web\n");
    // Only the digits before the first hyphen of the stamp go into the Like pattern.
    run = FilterText({"stamp=100000-PRIM-01"});
    EXPECT_EQ(run.out, "DayChkSQ Like '%100000%'\nSequence\n");
    run = FilterText({"filter=Source = 'X'", "type=DEA"});
    EXPECT_EQ(run.out, "Source = 'X' AND ASSESSED = 'DEA'\nSource = 'X' and Type: DEA\n");
}

// When the end of a range comes before its start, the run still exits 0 and only writes "Date
// Range Invalid" to stderr. That step is skipped and the next step still applies.
TEST(CliFilterText, AnInvalidRangeIsAMessageAndTheStepsGoOn) {
    CliRun run = FilterText({"end-date=2/1/2008..1/31/2008", "secondary"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "Date Range Invalid\n");
    EXPECT_EQ(run.out, "SIGNI = True\nSecondary Item\n");
    // The same day both ends is a valid range.
    run = FilterText({"end-date=2/1/2008..2/1/2008"});
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "DISPNOTIFI >= '2/1/2008'AND DISPNOTIFI <= '2/1/2008'\nEnd Date From 2/1/2008 to 2/1/2008\n");
}

TEST(CliFilterText, StepsThatAreNotUnderstoodAreRefused) {
    // Refused with status 2 and no output: an unknown step, a date without a range, a day-first
    // date in a range, and a value on a step that takes none.
    for (const char* step : {"bogus", "start-date=1/1/2008", "end-date=1/1/2008..31/1/2008", "secondary=1"}) {
        CliRun run = FilterText({step});
        EXPECT_EQ(run.status, 2) << step;
        EXPECT_EQ(run.out, "") << step;
    }
}

}  // namespace
}  // namespace hadr::cli
