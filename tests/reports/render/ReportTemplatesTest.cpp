// The seven templates over rows made in memory: their fixed texts, the formats their fields print in,
// groups, totals, and the statistics template that prints no page without rows.
#include <gtest/gtest.h>

#include "reports/MemoryReportData.h"
#include "reports/render/ReportEngine.h"
#include "reports/render/templates/ReportTemplates.h"
#include "store/common/Dates.h"
#include "tests/reports/render/GuiApplication.h"

namespace hadr::report {
namespace {

using quorvane::Value;
using Row = MemoryReportData::Row;

// Fixed clock for every preparation: 24 February 2008 at 13:05:09, the time part in milliseconds
// since midnight, (13*3600 + 5*60 + 9) * 1000 = 47,109,000; the program-link test expects it
// printed as 2/24/2008 and 1:05:09 PM.
const LocalDateTime kNow{quorvane::DayNumberFromCivil(2008, 2, 24), (13 * 3600 + 5 * 60 + 9) * 1000};

// Builds one register row with every field the register templates read; distributed fills both
// DISPNOTIFI (5 January 2008, else null) and DEANotified, primary sets AddRefer, and memo goes
// into MemHold.
Row RegisterRow(const std::string& referrer, int recno, bool distributed, bool primary,
                const std::string& memo = "raw") {
    return {{"REFERRER", Value::String(referrer)},
            {"REFERRERID", Value::String("ID-" + std::to_string(recno))},
            {"REFERDATE", Value::Date(quorvane::DayNumberFromCivil(2008, 2, 24))},
            {"REFERSUB", Value::String("Subject " + std::to_string(recno))},
            {"AddRefer", Value::Boolean(primary)},
            {"VITAL#", Value::String("R1")},
            {"ASSESSED", Value::String("DEA")},
            {"DISPOS", Value::String("Disposition of " + std::to_string(recno))},
            {"DISPNOTIFI", distributed ? Value::Date(quorvane::DayNumberFromCivil(2008, 1, 5)) : Value::Null()},
            {"RECNO", Value::Integer(recno)},
            {"ReferrerEmail", Value::String("ref@example.org")},
            {"DEANotified", Value::Boolean(distributed)},
            {"DEACaseAgent", Value::String("Agent K")},
            {"SIGNI", Value::Boolean(false)},
            {"Source", Value::String("Web")},
            {"DayChkNo", Value::Integer(3)},
            {"DayChkSq", Value::String("00017-PRIM-03")},
            {"MemHold", Value::String(memo)}};
}

// Two rows for J Smith, then one for O'Neil. Distributed runs false, true, true and primary runs
// true, false, true, which gives the two Yes and one No, and the two True and one False, that the
// tests count.
std::vector<Row> RegisterRows() {
    return {RegisterRow("J Smith", 17, false, true), RegisterRow("J Smith", 18, true, false),
            RegisterRow("O'Neil", 19, true, true)};
}

// Lookup for report variables: three names have values and every other name yields std::nullopt.
ReportVariables Variables() {
    return [](const std::string& name) -> std::optional<std::string> {
        if (name == "DEA") return std::string("AB12");
        if (name == "String1") return std::string("Covering period 4/1/2008 to 6/30/2008");
        if (name == "String2") return std::string("First action: 4/2/2008 Last action: 6/1/2008");
        return std::nullopt;
    };
}

// Binds the rows to the data set the named template declares, then prepares the report with these
// variables at kNow and unwraps the result.
PreparedReport Prepare(const std::string& name, std::vector<Row> rows) {
    const ReportTemplate t = TemplateNamed(name);
    MemoryReportData data(t.dataSet, std::move(rows));
    return *PrepareReport(t, data, Variables(), kNow);
}

// Collects the text of every text item on every page, in page order, joined with '|' so that
// Occurrences can count whole items.
QString AllText(const PreparedReport& report) {
    QStringList texts;
    for (int p = 0; p < report.PageCount(); ++p) {
        const std::shared_ptr<const PreparedPage> page = report.Page(p);
        for (const PageItem& item : page->items)
            if (item.kind == ObjectKind::kText) texts += report.ItemText(item);
    }
    return texts.join(QLatin1Char('|'));
}

// Counts only items whose whole text equals text, not substrings: an item reading "112" does not
// count as "12". An item that itself holds '|' would be split into pieces.
int Occurrences(const QString& all, const QString& text) {
    return static_cast<int>(all.split(QLatin1Char('|')).count(text));
}

TEST(ReportTemplatesTest, EveryTemplateIsFoundByItsName) {
    ASSERT_EQ(TemplateNames().size(), 7u);
    for (const std::string& name : TemplateNames()) EXPECT_EQ(TemplateNamed(name).name, name);
    EXPECT_EQ(TemplateNamed("disemmreport").name, "DisemmREPORT");
    EXPECT_THROW(TemplateNamed("Nothing"), std::out_of_range);
}

// J Smith has two rows but one heading, so headings come per referrer group. The CHECK END line
// appears once for each of the three records, and AB12, the DEA variable, appears nine times over
// them.
TEST(ReportTemplatesTest, DisseminationPrintsAHeadingPerReferrerAndABlockPerRecord) {
    const PreparedReport report = Prepare("DisemmREPORT", RegisterRows());
    EXPECT_NEAR(report.pageSize.width(), 612, 0.1);
    const QString all = AllText(report);
    EXPECT_EQ(Occurrences(all, "J Smith"), 1);
    EXPECT_EQ(Occurrences(all, "O'Neil"), 1);
    EXPECT_EQ(Occurrences(all, " Indices Item CHECK END"), 3);
    EXPECT_EQ(Occurrences(all, "AB12"), 9);
    EXPECT_EQ(Occurrences(all, "Yes"), 2);
    EXPECT_EQ(Occurrences(all, "No"), 1);
    EXPECT_EQ(Occurrences(all, QString(97, '-')), 2);
}

// Distributed prints as Yes/No and primary as True/False. The January date comes only from the two
// rows with a DISPNOTIFI, and the date and time of kNow print once.
TEST(ReportTemplatesTest, ProgramLinkPrintsYesUnderDistributedAndTrueOrFalseUnderPrimary) {
    const QString all = AllText(Prepare("ProgramLinkReport", RegisterRows()));
    EXPECT_EQ(Occurrences(all, "Yes"), 2);
    EXPECT_EQ(Occurrences(all, "No"), 1);
    EXPECT_EQ(Occurrences(all, "True"), 2);
    EXPECT_EQ(Occurrences(all, "False"), 1);
    EXPECT_EQ(Occurrences(all, "January 05, 2008"), 2);
    EXPECT_EQ(Occurrences(all, "2/24/2008"), 1);  // [Date]
    EXPECT_EQ(Occurrences(all, "1:05:09 PM"), 1);
}

// 400 lines ending in CRLF force the memo over at least four pages. Each line must appear exactly
// once after splitting on '\n', so no line is lost or repeated at a page break and no '\r' is left
// in the text.
TEST(ReportTemplatesTest, TheReferenceReportSplitsALongRawDataOverPages) {
    std::string memo;
    for (int i = 0; i < 400; ++i) memo += "raw line " + std::to_string(i) + "\r\n";
    const PreparedReport report = Prepare("MVReferenceReport", {RegisterRow("J Smith", 17, false, true, memo)});
    ASSERT_GE(report.PageCount(), 4);
    const QString all = AllText(report);
    QStringList lines;
    for (const QString& text : all.split(QLatin1Char('|'))) lines += text.split(QLatin1Char('\n'));
    for (int i = 0; i < 400; ++i) EXPECT_EQ(lines.count(QStringLiteral("raw line %1").arg(i)), 1) << i;
    // The title repeats on each page, while only the last page reads Page N of N.
    EXPECT_EQ(Occurrences(all, "Halvek Analysis Data Research Reference Report"), report.PageCount());
    EXPECT_EQ(Occurrences(all, QStringLiteral("Page %1 of %1").arg(report.PageCount())), 1);
}

// 150 referrers fill more than one page, so the Response column header repeats on each page while
// the title prints once. The rows with even i, 0 to 148, are the 75 distributed ones that print
// True.
TEST(ReportTemplatesTest, TheReferListRepeatsItsHeaderAndPrintsBooleansUnformatted) {
    std::vector<Row> rows;
    for (int i = 0; i < 150; ++i) {
        std::string referrer = "R";
        referrer += std::to_string(i);
        rows.push_back(RegisterRow(referrer, i, i % 2 == 0, false));
    }
    const PreparedReport report = Prepare("ReferListReport", rows);
    ASSERT_GT(report.PageCount(), 1);
    const QString all = AllText(report);
    EXPECT_EQ(Occurrences(all, "Response"), report.PageCount());
    EXPECT_EQ(Occurrences(all, "Refer List Report"), 1);
    EXPECT_EQ(Occurrences(all, "True"), 75);
}

TEST(ReportTemplatesTest, StatisticsTotalsAndNoPageWithoutRows) {
    EXPECT_EQ(Prepare("StatReport", {}).PageCount(), 0);
    // The third row carries only TimeFrame and StatTitle. The checks total 5 + 7 = 12, and
    // nTypeCheck1 sums 2 + 1 = 3.
    std::vector<Row> rows = {
        {{"cTypeCheck", Value::String("CRIMPAT")},
         {"nTotalChecks", Value::Integer(5)},
         {"nReferrers", Value::Integer(3)},
         {"nProgram", Value::Integer(2)},
         {"nNotified", Value::Integer(1)},
         {"cTypeCheck1", Value::String("SURV")},
         {"nTypeCheck1", Value::Integer(2)}},
        {{"cTypeCheck", Value::String("DEA")},
         {"nTotalChecks", Value::Integer(7)},
         {"nReferrers", Value::Integer(4)},
         {"nProgram", Value::Integer(0)},
         {"nNotified", Value::Integer(6)},
         {"cTypeCheck1", Value::String("SURV")},
         {"nTypeCheck1", Value::Integer(1)}},
        {{"TimeFrame", Value::String(" 4/1/2008 - 6/30/2008")}, {"StatTitle", Value::String("First action: ")}},
    };
    const QString all = AllText(Prepare("StatReport", rows));
    EXPECT_EQ(Occurrences(all, "Covering period 4/1/2008 to 6/30/2008"), 1);
    EXPECT_EQ(Occurrences(all, "12"), 1);         // total checks
    EXPECT_EQ(Occurrences(all, "4"), 2);          // the most referrers: a row and the total
    EXPECT_EQ(Occurrences(all, "3"), 2);          // the tag's hits in total, and a row's referrers
    EXPECT_EQ(Occurrences(all, "SURV"), 1);       // printed once while it repeats
    EXPECT_EQ(Occurrences(all, "Referrers"), 1);  // the labels too
}

TEST(ReportTemplatesTest, PatternIndexHeadsEachRunOfAKey) {
    auto hit = [](const char* key, const char* item) {
        return Row{{"PatkeyName", Value::String(key)},
                   {"Item", Value::String(item)},
                   {"Source", Value::String("Web")},
                   {"DayChkSq", Value::String("00017-PRIM-03")},
                   {"RecNo", Value::Integer(17)}};
    };
    // PHONE, PHONE, SURV, PHONE form three runs, so a key heads the first PHONE run, the SURV run
    // and the second PHONE run: PHONE twice, SURV once.
    const QString all =
        AllText(Prepare("PatCharReport", {hit("PHONE", "a"), hit("PHONE", "b"), hit("SURV", "c"), hit("PHONE", "d")}));
    EXPECT_EQ(Occurrences(all, "PHONE"), 2);
    EXPECT_EQ(Occurrences(all, "SURV"), 1);
    EXPECT_EQ(Occurrences(all, "Global Content Pattern Index"), 1);
}

TEST(ReportTemplatesTest, WordListPrintsItsWords) {
    const QString all = AllText(Prepare(
        "WordListReport",
        {{{"Word", Value::String("alpha")}, {"Source", Value::String("Web")}, {"Position", Value::Integer(12)}}}));
    // One word row: its word and its Position 12 print once, and so does the date of kNow.
    EXPECT_EQ(Occurrences(all, "alpha"), 1);
    EXPECT_EQ(Occurrences(all, "12"), 1);
    EXPECT_EQ(Occurrences(all, "MV Word Usage Report"), 1);
    EXPECT_EQ(Occurrences(all, "2/24/2008"), 1);
}

}  // namespace
}  // namespace hadr::report
