// The activity statistics: tables of records against the rows they give, the tags taken from the
// pattern keys, the periods of the two commands, and a run over a real register that leaves the view
// filtered to the period with captions that say so and STATS holding the rows.
#include <gtest/gtest.h>

#include "register/Installation.h"
#include "reports/ActivityStatistics.h"
#include "store/common/Dates.h"
#include "store/components/FieldText.h"
#include "tests/support/register/RegisterStoreFixture.h"
#include "views/FilteredRegisterView.h"

namespace hadr {
namespace {

using quorvane::DayNumberFromCivil;

// Fills a StatisticsRecord positionally, so the arguments must follow its member order. By default
// a record is completed but neither primary nor distributed.
StatisticsRecord R(const char* type, const char* referrer, const char* subject, bool primary = false,
                   bool distributed = false, bool completed = true) {
    return {type, referrer, subject, primary, distributed, completed};
}

// Trace: SURV@, Wire@, Drug@, Gun@ and Cash@ give the five tags, upper-cased. Keys with no letter
// are skipped, as are a@b@ (its first @ is not its end) and X@Y. Late@ comes after the fifth tag
// is taken.
TEST(ActivityStatisticsTest, TagsAreTheFirstFiveKeysWithLettersEndingInTheirFirstAt) {
    EXPECT_EQ(ActivityTags({"SURV@", ">^^", "(((-((((", "a@b@", "Wire@", "X@Y", "Drug@", "Gun@", "Cash@", "Late@"}),
              (std::vector<std::string>{"SURV", "WIRE", "DRUG", "GUN", "CASH"}));
    // Keys with no letter, including a bare @ and the empty string, yield no tag at all.
    EXPECT_TRUE(ActivityTags({"((@", "@", ""}).empty());
}

TEST(ActivityStatisticsTest, RecordsGiveRowsPerTrimmedType) {
    // U2 gives no row, so these seven records fall into four types. The blank before or after DEA
    // is trimmed before records are grouped.
    const std::vector<StatisticsRecord> records = {
        R("DEA", "Smith", "Surveillance of the port", true, true),
        R(" DEA", "smith", "wire transfer", false, false, false),  // a type with a blank before it counts
        R("DEA ", "Jones", "SURV and WIRE", false, true),
        R("CRIMPAT", "", "nothing", true),  // no referrer: "Unknown"
        R("", "Brown", "surv"),             // the empty type: "Unknown"
        R("U2", "Brown", "surv"),           // never counted
        R("Late Type", "Green", "x"),       // a type entered after start-up is counted
    };
    // Tag counts follow the order of this list: tagCounts[0] is SURV and tagCounts[1] is WIRE.
    const ActivityStatistics s = TabulateActivity(records, {"SURV", "WIRE"});
    ASSERT_EQ(s.rows.size(), 4u);
    struct Expected {
        std::string type;
        int total, primary, notified, completed, referrers, surv, wire;
    };
    // DEA worked through: three records, one primary, two distributed and two completed. The
    // referrers Smith, smith and Jones count as two. SURV appears in two subjects and WIRE in two,
    // with case ignored. The empty referrer of CRIMPAT still counts as one referrer, and the
    // Unknown row comes first.
    const std::vector<Expected> expected = {
        {"Unknown", 1, 0, 0, 1, 1, 1, 0},
        {"CRIMPAT", 1, 1, 0, 1, 1, 0, 0},
        {"DEA", 3, 1, 2, 2, 2, 2, 2},
        {"Late Type", 1, 0, 0, 1, 1, 0, 0},
    };
    // Each failure message names the row's type, so a wrong field points at its row.
    for (size_t i = 0; i < expected.size(); ++i) {
        const StatisticsRow& row = s.rows[i];
        const Expected& e = expected[i];
        EXPECT_EQ(row.type, e.type) << i;
        EXPECT_EQ(row.total, e.total) << e.type;
        EXPECT_EQ(row.primary, e.primary) << e.type;
        EXPECT_EQ(row.notified, e.notified) << e.type;
        EXPECT_EQ(row.completed, e.completed) << e.type;
        EXPECT_EQ(row.referrers, e.referrers) << e.type;
        EXPECT_EQ(row.tagCounts[0], e.surv) << e.type;
        EXPECT_EQ(row.tagCounts[1], e.wire) << e.type;
    }
}

TEST(ActivityStatisticsTest, ReferrersAreCountedExactlyPast41Names) {
    std::vector<StatisticsRecord> records;
    // Sixty distinct names are each entered twice. The total counts all 120 records, while the
    // repeats add nothing to referrers, which reach 60.
    for (int i = 0; i < 60; ++i) {
        const std::string name = "Referrer " + std::to_string(i);
        records.push_back({"DEA", name, "", false, false, false});
        records.push_back({"DEA", name, "", false, false, false});  // the same referrer again
    }
    const ActivityStatistics s = TabulateActivity(records, {});
    ASSERT_EQ(s.rows.size(), 1u);
    EXPECT_EQ(s.rows[0].total, 120);
    EXPECT_EQ(s.rows[0].referrers, 60);
}

TEST(ActivityStatisticsTest, PeriodsOfTheTwoCommands) {
    // May 15 falls in the second quarter, so the period runs from its first day to its last,
    // written M/d/yyyy without leading zeros.
    const std::optional<StatisticsPeriod> may = QuarterPeriod(DayNumberFromCivil(2008, 5, 15));
    ASSERT_TRUE(may);
    EXPECT_EQ(may->fromText, "4/1/2008");
    EXPECT_EQ(may->toText, "6/30/2008");
    EXPECT_EQ(may->string1, "Covering period 4/1/2008 to 6/30/2008");
    // Months 1 and 3 are both ends of the first quarter and 12 is the end of the last, so each
    // maps to its quarter's bounds.
    const struct {
        int month;
        const char* from;
        const char* to;
    } quarters[] = {{1, "1/1/2008", "3/31/2008"},
                    {3, "1/1/2008", "3/31/2008"},
                    {7, "7/1/2008", "9/30/2008"},
                    {12, "10/1/2008", "12/31/2008"}};
    for (const auto& q : quarters) {
        const std::optional<StatisticsPeriod> p = QuarterPeriod(DayNumberFromCivil(2008, q.month, 2));
        EXPECT_EQ(p->fromText, q.from);
        EXPECT_EQ(p->toText, q.to);
    }
    const std::optional<StatisticsPeriod> range =
        DatesPeriod(DayNumberFromCivil(2008, 1, 15), DayNumberFromCivil(2008, 2, 20));
    ASSERT_TRUE(range);
    // The dates command's caption differs from the quarter's: a colon and two blanks follow
    // "period".
    EXPECT_EQ(range->string1, "Covering period:  1/15/2008 to 2/20/2008");
    // A date text shorter than eight characters would end the command; M/d/yyyy has eight at least.
    EXPECT_TRUE(DatesPeriod(DayNumberFromCivil(2008, 1, 5), DayNumberFromCivil(2008, 2, 2)));
}

// Opens the external dictionary, pattern keys and STATS tables on the fixture's store, so a run
// can read keys and write rows. The dictionary is given its file system, path and password before
// Open.
class ActivityRunTest : public test::RegisterStoreFixture {
protected:
    ActivityRunTest() : m_view(*m_data, m_values, m_clock) {
        m_data->ExternalDict.SetFileSystem(*m_fs);
        m_data->ExternalDict.SetDatabaseFileName(StorePath(test::kRegisterFolder, "ExDict.abs"));
        m_data->ExternalDict.SetPassword(test::kRegisterPassword);
        m_data->ExternalDict.Open();
        m_data->PatKey.Open();
        m_data->gSTATS.Open();
    }
    // Appends and posts one pattern key row, with the key text in PatChar; the SURV@ key below
    // gives the SURV tag this way.
    void AddKey(const char* name, const char* key) {
        m_data->PatKey.Append();
        m_data->PatKey.FieldByName("PatName").SetAsString(name);
        m_data->PatKey.FieldByName("PatChar").SetAsString(key);
        m_data->PatKey.Post();
    }
    // Reads one field of every STATS row, from First until Eof, as text, so the trailing row's
    // unused fields come back empty.
    std::vector<std::string> Stats(const std::string& field) {
        std::vector<std::string> values;
        for (m_data->gSTATS.First(); !m_data->gSTATS.Eof(); m_data->gSTATS.Next())
            values.push_back(m_data->gSTATS.FieldByName(field).AsString());
        return values;
    }

    // Declared before m_view, so both exist by the time the view's constructor receives them.
    RunTimeValues m_values;
    test::PinnedClock m_clock;
    FilteredRegisterView m_view;
};

TEST_F(ActivityRunTest, AQuarterFiltersTheViewToItsEndDatesAndWritesTheRows) {
    // Only 4/2 and 6/1 fall inside 4/1 to 6/30. The 7/1 and 3/31 records lie just outside, so
    // CRIMPAT gets no row and DEA counts two.
    AddKey("s", "SURV@");
    AddRecord({{"ASSESSED", "DEA"},
               {"REFERRER", "Smith"},
               {"REFERSUB", "Surveillance"},
               {"DISPNOTIFI", "4/2/2008"},
               {"DEANotified", "True"},
               {"DEACaseAgent", "No one"}});
    AddRecord({{"ASSESSED", "DEA"},
               {"REFERRER", "Jones"},
               {"REFERSUB", "x"},
               {"DISPNOTIFI", "6/1/2008"},
               {"DEACaseAgent", "Yes man"},
               {"AddRefer", "True"}});
    AddRecord({{"ASSESSED", "CRIMPAT"}, {"REFERRER", "Jones"}, {"DISPNOTIFI", "7/1/2008"}});
    AddRecord({{"ASSESSED", "CRIMPAT"}, {"REFERRER", "Brown"}, {"DISPNOTIFI", "3/31/2008"}});

    const StatisticsRun run = RunActivityReport(m_view, m_data->PatKey, m_data->gSTATS,
                                                *QuarterPeriod(DayNumberFromCivil(2008, 5, 15)), true);
    // First and last action are the earliest and latest DISPNOTIFI dates among the records kept.
    EXPECT_EQ(run.string2, "First action: 4/2/2008 Last action: 6/1/2008");
    // The run writes the DEA row, then a trailing row with an empty type that carries TimeFrame
    // and StatTitle.
    EXPECT_EQ(Stats("cTypeCheck"), (std::vector<std::string>{"DEA", ""}));
    EXPECT_EQ(Stats("nTotalChecks"), (std::vector<std::string>{"2", ""}));
    // Distributed by the flag, not by the agent's name.
    EXPECT_EQ(Stats("nNotified"), (std::vector<std::string>{"1", ""}));
    EXPECT_EQ(Stats("nProgram"), (std::vector<std::string>{"1", ""}));
    EXPECT_EQ(Stats("nReferrers"), (std::vector<std::string>{"2", ""}));
    EXPECT_EQ(Stats("cTypeCheck1"), (std::vector<std::string>{"SURV", ""}));
    // Only "Surveillance" contains SURV, so the first tag counts one.
    EXPECT_EQ(Stats("nTypeCheck1"), (std::vector<std::string>{"1", ""}));
    EXPECT_EQ(Stats("TimeFrame"), (std::vector<std::string>{"", " 4/1/2008 - 6/30/2008"}));
    EXPECT_EQ(Stats("StatTitle"), (std::vector<std::string>{"", run.string2}));
    // The register stays filtered to the period, in "Assessment" order, and the captions say so.
    EXPECT_EQ(Column("REFERRER"), (std::vector<std::string>{"Smith", "Jones"}));
    // The run leaves the register on the Assessment index with the period filter still applied.
    EXPECT_EQ(m_data->RegisterTable.IndexName(), "Assessment");
    EXPECT_EQ(m_view.Captions().services, "End Date From 4/1/2008 to 6/30/2008");
    EXPECT_EQ(m_view.WorkCount(), 2);
}

TEST_F(ActivityRunTest, APeriodWithoutRecordsLeavesOnlyTheQuartersRow) {
    // The only record dates from 2007, so the quarter run finds no action and writes just the
    // period row.
    AddRecord({{"ASSESSED", "DEA"}, {"DISPNOTIFI", "1/2/2007"}});
    const StatisticsRun run = RunActivityReport(m_view, m_data->PatKey, m_data->gSTATS,
                                                *QuarterPeriod(DayNumberFromCivil(2008, 5, 15)), true);
    EXPECT_EQ(run.string2, "First action:  Last action: ");
    EXPECT_EQ(Stats("TimeFrame"), (std::vector<std::string>{" 4/1/2008 - 6/30/2008"}));
    // A second run over an empty range writes no row, and the quarter's row is gone, so each run
    // replaces what STATS held.
    RunActivityReport(m_view, m_data->PatKey, m_data->gSTATS,
                      *DatesPeriod(DayNumberFromCivil(2008, 1, 15), DayNumberFromCivil(2008, 2, 20)), false);
    EXPECT_TRUE(Stats("TimeFrame").empty());
}

}  // namespace
}  // namespace hadr
