// The report layer's pagination over small templates and rows made in memory: pages counted, bands in
// their places, texts never lost when a band is taller than a page, groups kept together, aggregates
// with and without running totals, formats and nulls.
#include <gtest/gtest.h>

#include "reports/MemoryReportData.h"
#include "reports/render/ReportEngine.h"
#include "store/common/Dates.h"
#include "tests/reports/render/GuiApplication.h"

namespace hadr::report {
namespace {

using quorvane::Value;
using Rows = std::vector<MemoryReportData::Row>;

// The fixed moment of preparation; the time part counts milliseconds since midnight, here 13 h 5
// min 9 s, which the values test reads back as 1:05:09 PM through [Time].
const LocalDateTime kNow{quorvane::DayNumberFromCivil(2008, 2, 24), (13 * 3600 + 5 * 60 + 9) * 1000};

// Letter, 10 mm margins: 259.4 mm for bands.
ReportTemplate Simple(double rowHeight, bool keep = false) {
    // Four bands: a 20 mm title, a 10 mm column header, the data band of the given height with one
    // field as tall as the band, and a 10 mm page footer with the page number and count. `keep`
    // only sets the data band's keepTogether.
    ReportTemplate t;
    t.name = "Simple";
    t.dataSet = "D";
    Band title = MakeBand(BandKind::kReportTitle, "ReportTitle1", 20, {Text(0, 0, 100, 10, "Title")});
    Band header = MakeBand(BandKind::kColumnHeader, "ColumnHeader1", 10, {Text(0, 0, 50, 8, "Name")});
    Band data = MakeBand(BandKind::kMasterData, "MasterData1", rowHeight, {Text(0, 0, 50, rowHeight, "[D.\"NAME\"]")});
    data.keepTogether = keep;
    Band footer = MakeBand(BandKind::kPageFooter, "PageFooter1", 10, {Text(0, 0, 60, 8, "[Page#] of [TotalPages#]")});
    t.bands = {title, header, data, footer};
    return t;
}

// Rows "row0" to "row<count-1>" under the single field NAME, so a row's text also gives its
// position.
Rows Names(int count) {
    Rows rows;
    for (int i = 0; i < count; ++i) rows.push_back({{"NAME", Value::String("row" + std::to_string(i))}});
    return rows;
}

// Wraps the rows in a data set named after the template's own dataSet, so that the template's
// [D."NAME"] fields find them; a report that fails to prepare marks the test failed.
PreparedReport Prepare(const ReportTemplate& t, Rows rows, ReportVariables variables = {}) {
    MemoryReportData data(t.dataSet, std::move(rows));
    std::optional<PreparedReport> report = PrepareReport(t, data, std::move(variables), kNow);
    EXPECT_TRUE(report.has_value());
    return std::move(*report);
}

// A copy of a page's items: pages are unpacked on demand and may be let go of.
std::vector<PageItem> Items(const PreparedReport& report, int page) {
    return report.Page(page)->items;
}

// Only text items, read through ItemText rather than item.text, so a footer holding the page-count
// marker comes back with the count filled in, as the "N of M" checks need.
std::vector<QString> Texts(const PreparedReport& report, int page) {
    std::vector<QString> texts;
    for (const PageItem& item : Items(report, page)) {
        if (item.kind == ObjectKind::kText) texts.push_back(report.ItemText(item));
    }
    return texts;
}

// Exact matches on one page; the bool adds 1 or 0, so a text printed twice counts twice.
int Count(const PreparedReport& report, int page, const QString& text) {
    int n = 0;
    for (const QString& t : Texts(report, page)) n += t == text;
    return n;
}

TEST(ReportEngineTest, RowsFillPagesUnderRepeatedHeadersAndTheTitleOnlyOnTheFirst) {
    // Body: 259.4 - 10 (footer) - 10 (column header) = 239.4 mm, less the 20 mm title on page 1:
    // 21 rows of 10 mm on the first page, 23 on each further one.
    const PreparedReport report = Prepare(Simple(10), Names(100));
    // 100 rows: 21 on page 1 leave 79, and (79 + 22) / 23 rounds that up to 4 further pages, 5 in
    // all.
    ASSERT_EQ(report.PageCount(), 1 + (100 - 21 + 22) / 23);
    EXPECT_EQ(Count(report, 0, "Title"), 1);
    EXPECT_EQ(Count(report, 1, "Title"), 0);
    // Counting every "row" text over all pages shows no row was lost or printed twice; "Name" and
    // "Title" do not start with "row".
    int rows = 0;
    for (int page = 0; page < report.PageCount(); ++page) {
        EXPECT_EQ(Count(report, page, "Name"), 1) << page;
        EXPECT_EQ(Count(report, page, QString("%1 of %2").arg(page + 1).arg(report.PageCount())), 1) << page;
        for (const QString& text : Texts(report, page)) rows += text.startsWith("row");
    }
    EXPECT_EQ(rows, 100);
    // row20 is the 21st row, the last to fit on page 1, and row21 opens page 2.
    EXPECT_EQ(Count(report, 0, "row20"), 1);
    EXPECT_EQ(Count(report, 1, "row21"), 1);
}

TEST(ReportEngineTest, BandsStandWhereTheTemplatePutsThem) {
    const PreparedReport report = Prepare(Simple(10), Names(2));
    ASSERT_EQ(report.PageCount(), 1);
    // A text not found gives an empty QRectF whose top of 0 fails the checks below.
    auto find = [&](const QString& text) {
        for (const PageItem& item : Items(report, 0))
            if (report.ItemText(item) == text) return item.rect;
        return QRectF();
    };
    // Tops in millimetres through Points: the 10 mm margin, then 20 mm of title puts the header at
    // 30, and the rows follow 10 mm apart.
    EXPECT_NEAR(find("Title").top(), Points(10), 0.01);
    EXPECT_NEAR(find("Name").top(), Points(30), 0.01);
    EXPECT_NEAR(find("row0").top(), Points(40), 0.01);
    EXPECT_NEAR(find("row1").top(), Points(50), 0.01);
    // The footer sits against the bottom margin: 279.4 mm page height, less 10 mm margin, less its
    // own 10 mm.
    EXPECT_NEAR(find("1 of 1").top(), Points(279.4 - 10 - 10), 0.01);
    EXPECT_NEAR(find("row0").left(), Points(10), 0.01);
}

TEST(ReportEngineTest, ABandTallerThanAPageIsSplitBetweenLinesAndNoLineIsLost) {
    ReportTemplate t = Simple(10);
    // The field grows with its text, and the added "after" object sits 10 mm down, right under the
    // field's unstretched height, so it must move down with the memo.
    t.bands[2].objects[0].grows = true;
    t.bands[2].objects.push_back(Text(0, 10, 50, 5, "after"));
    QString memo;
    for (int i = 0; i < 300; ++i) memo += QString("line %1\n").arg(i, 3, 10, QChar('0'));
    // Dropping the final newline makes the split below give exactly 300 pieces, with no empty one
    // at the end.
    memo.chop(1);
    Rows rows = {{{"NAME", Value::String("before")}},
                 {{"NAME", Value::String(memo.toStdString())}},
                 {{"NAME", Value::String("last")}}};
    const PreparedReport report = Prepare(t, rows);
    ASSERT_GE(report.PageCount(), 3);
    QStringList seen;
    for (int page = 0; page < report.PageCount(); ++page) {
        for (const PageItem& item : Items(report, page)) {
            const QString text = report.ItemText(item);
            if (text.startsWith("line")) {
                // Pieces are gathered in page order, so the ordered check below shows the split
                // kept each line whole and in sequence.
                seen += text.split('\n');
                // Nothing runs into the page footer.
                EXPECT_LE(item.rect.bottom(), report.pageSize.height() - Points(20) + 0.5) << page;
            }
        }
    }
    ASSERT_EQ(seen.size(), 300);
    for (int i = 0; i < 300; ++i) EXPECT_EQ(seen[i], QString("line %1").arg(i, 3, 10, QChar('0')));
    // The object under the memo follows its last line, after it on the same page.
    const int last = report.PageCount() - 1;
    EXPECT_EQ(Count(report, last, "last"), 1);
    // Every row carries "after", so the first one in item order on the last page is taken, the
    // memo's own, and -1 marks it as not yet found.
    double memoBottom = 0, after = -1;
    for (const PageItem& item : Items(report, last)) {
        if (report.ItemText(item).startsWith("line")) memoBottom = std::max(memoBottom, item.rect.bottom());
        if (report.ItemText(item) == "after" && after < 0) after = item.rect.top();
    }
    EXPECT_GE(after + 0.01, memoBottom);
}

TEST(ReportEngineTest, AKeptTogetherBandMovesWholeToTheNextPage) {
    // 239.4 mm on a page after the first's title: rows of 45 mm, 4 on page 1 (219.4 mm after title).
    ReportTemplate t = Simple(45, true);
    // Each row gets a second text 30 mm down; counting it per page shows where each 45 mm row
    // landed.
    t.bands[2].objects.push_back(Text(0, 30, 50, 10, "second line"));
    const PreparedReport report = Prepare(t, Names(6));
    ASSERT_EQ(report.PageCount(), 2);
    // Page 1 takes 4 rows (180 of 219.4 mm); the 5th would need 45 mm with 39.4 left, so it starts
    // page 2.
    EXPECT_EQ(Count(report, 0, "second line"), 4);
    EXPECT_EQ(Count(report, 1, "second line"), 2);
}

TEST(ReportEngineTest, GroupHeadersPrintAtEachChangeAndKeepTheirGroupTogether) {
    ReportTemplate t = Simple(10);
    Band group = MakeBand(BandKind::kGroupHeader, "GroupHeader1", 10, {Text(0, 0, 50, 8, "Group [D.\"KEY\"]")});
    group.groupField = "KEY";
    group.keepTogether = true;
    // Placed between the column header and the data band, the group header prints above the first
    // row of each run of equal KEY values.
    t.bands.insert(t.bands.begin() + 2, group);
    Rows rows;
    // Group A: 18 rows; group B: 5 rows, which with its header does not fit under A on page 1 (21 slots).
    for (int i = 0; i < 18; ++i) rows.push_back({{"KEY", Value::String("A")}, {"NAME", Value::String("a")}});
    for (int i = 0; i < 5; ++i) rows.push_back({{"KEY", Value::String("B")}, {"NAME", Value::String("b")}});
    for (int i = 0; i < 2; ++i) rows.push_back({{"KEY", Value::String("A")}, {"NAME", Value::String("a2")}});
    const PreparedReport report = Prepare(t, rows);
    // Page 1: header A plus 18 rows take 19 of 21 slots; group B needs 6 and goes whole to page 2,
    // where B, its 5 rows, a new header A and 2 rows take 9 of 23.
    ASSERT_EQ(report.PageCount(), 2);
    EXPECT_EQ(Count(report, 0, "Group A"), 1);
    EXPECT_EQ(Count(report, 0, "Group B"), 0);
    EXPECT_EQ(Count(report, 1, "Group B"), 1);
    EXPECT_EQ(Count(report, 1, "b"), 5);
    // A value seen before starts a group again once another came between.
    EXPECT_EQ(Count(report, 1, "Group A"), 1);
}

TEST(ReportEngineTest, AggregatesResetAfterEachColumnFooterUnlessTheyRun) {
    ReportTemplate t;
    t.name = "Sums";
    t.dataSet = "S";
    Band data = MakeBand(BandKind::kMasterData, "MasterData1", 100, {Text(0, 0, 50, 8, "[S.\"N\"]")});
    // The third argument 2 makes the first sum run over the whole report; the second sum and the
    // maximum start again after each column footer.
    Band footer = MakeBand(
        BandKind::kColumnFooter, "ColumnFooter1", 10,
        {Text(0, 0, 30, 8, "[SUM(<S.\"N\">,MasterData1,2)]"), Text(40, 0, 30, 8, "[SUM(<S.\"N\">,MasterData1)]"),
         Text(80, 0, 30, 8, "[MAX(<S.\"N\">,MasterData1)]"), Text(120, 0, 30, 8, "[SUM(<S.\"Z\">,MasterData1)]")});
    // The Z column is all zeros, so its sum would print "0" on both pages unless hidden.
    footer.objects[3].hideZeros = true;
    t.bands = {data, footer};
    Rows rows;
    for (int n : {1, 5, 2, 10}) rows.push_back({{"N", Value::Integer(n)}, {"Z", Value::Integer(0)}});
    const PreparedReport report = Prepare(t, rows);
    // 259.4 mm less the 10 mm footer: two 100 mm rows a page.
    ASSERT_EQ(report.PageCount(), 2);
    EXPECT_EQ(Count(report, 0, "6"), 2);  // running and per-page sums agree on the first page
    EXPECT_EQ(Count(report, 0, "5"), 2);  // the row and the page's maximum
    // Page 2 holds rows 2 and 10: running 1+5+2+10 = 18, page sum 12, and 10 as both the row and
    // the page's maximum.
    EXPECT_EQ(Count(report, 1, "18"), 1);
    EXPECT_EQ(Count(report, 1, "12"), 1);
    EXPECT_EQ(Count(report, 1, "10"), 2);
    EXPECT_EQ(Count(report, 1, "0"), 0);  // zeros hidden
}

TEST(ReportEngineTest, FormatsNullsVariablesAndTheReportsOwnValues) {
    ReportTemplate t;
    t.name = "Values";
    t.dataSet = "V";
    Band data = MakeBand(BandKind::kMasterData, "MasterData1", 60, {});
    // Pairs of object text and format; an empty format leaves the value's default form: a boolean
    // as True/False, a date as month/day/year.
    const std::vector<std::pair<QString, std::string>> objects = {
        {"[V.\"FLAG\"]", ""},        {"[V.\"FLAG\"]", "No,Yes"}, {"[V.\"DAY\"]", ""}, {"[V.\"DAY\"]", "mmmm dd, yyyy"},
        {"[DEA] [date] [Time]", ""}, {"<[V.\"TEXT\"]>", ""},
    };
    for (size_t i = 0; i < objects.size(); ++i) {
        // Objects stand 8 mm apart, so the band's items come out in this order for each row.
        ReportObject object = Text(0, 8.0 * i, 100, 8, objects[i].first);
        object.format = objects[i].second;
        data.objects.push_back(object);
    }
    t.bands = {data};
    // TEXT holds the lone byte 0xE9, not UTF-8, and comes out as é; the second row holds nulls.
    Rows rows = {{{"FLAG", Value::Boolean(true)},
                  {"DAY", Value::Date(quorvane::DayNumberFromCivil(2008, 1, 5))},
                  {"TEXT", Value::String("caf\xE9")}},
                 {{"FLAG", Value::Boolean(false)}, {"DAY", Value::Null()}, {"TEXT", Value::Null()}}};
    // Only DEA is known; any other name yields no value.
    auto variables = [](const std::string& name) -> std::optional<std::string> {
        if (name == "DEA") return std::string("ID7");
        return std::nullopt;
    };
    const PreparedReport report = Prepare(t, rows, variables);
    const std::vector<QString> texts = Texts(report, 0);
    // All six texts of the first row, then those of the second: the "No,Yes" format picks the
    // first word for false, null dates print nothing, and a null text leaves only the literal
    // brackets.
    const std::vector<QString> expected = {"True",
                                           "Yes",
                                           "1/5/2008",
                                           "January 05, 2008",
                                           "ID7 2/24/2008 1:05:09 PM",
                                           QString::fromUtf8("<caf\u00e9>"),
                                           "False",
                                           "No",
                                           "",
                                           "",
                                           "ID7 2/24/2008 1:05:09 PM",
                                           "<>"};
    EXPECT_EQ(texts, expected);
}

TEST(ReportEngineTest, RepeatedValuesAreSuppressedUnderTheSameValue) {
    ReportTemplate t;
    t.dataSet = "R";
    Band data = MakeBand(BandKind::kMasterData, "MasterData1", 8, {Text(0, 0, 50, 8, "[R.\"K\"]")});
    // An object that suppresses repeated values prints nothing where the row's value equals the
    // row before; "a" after "b" prints again.
    data.objects[0].suppressRepeated = true;
    t.bands = {data};
    Rows rows;
    for (const char* k : {"a", "a", "b", "a"}) rows.push_back({{"K", Value::String(k)}});
    EXPECT_EQ(Texts(Prepare(t, rows), 0), (std::vector<QString>{"a", "", "b", "a"}));
}

TEST(ReportEngineTest, AnEmptyDataSetPrintsItsFrameBandsOrNoPage) {
    ReportTemplate t = Simple(10);
    // With no rows the title, header and footer still make one page, and no data text appears.
    PreparedReport report = Prepare(t, {});
    ASSERT_EQ(report.PageCount(), 1);
    EXPECT_EQ(Texts(report, 0), (std::vector<QString>{"Title", "Name", "1 of 1"}));
    t.noPageWhenEmpty = true;
    EXPECT_EQ(Prepare(t, {}).PageCount(), 0);
}

TEST(ReportEngineTest, PreparesInStepsAndStopsWhenAskedTo) {
    const ReportTemplate t = Simple(10);
    MemoryReportData data("D", Names(1000));
    ReportEngine engine(t, data, {}, kNow);
    // PrepareSome(30) handles 30 rows and returns false while rows remain; 21 rows fill page 1 and
    // the other 9 sit on the page still open.
    EXPECT_FALSE(engine.PrepareSome(30));
    // 21 rows fill the first page; the second, still being filled, is not counted yet.
    EXPECT_EQ(engine.Result().PageCount(), 1);
    EXPECT_FALSE(engine.Result().complete);
    // Repeated calls carry on from where the last one stopped until it returns true.
    while (!engine.PrepareSome(100)) {
    }
    EXPECT_TRUE(engine.Result().complete);
    EXPECT_EQ(engine.RowsDone(), 1000);

    MemoryReportData again("D", Names(5000));
    int calls = 0;
    // The callback stops preparation on its second call by returning false, and a stopped report
    // gives no value.
    EXPECT_FALSE(PrepareReport(t, again, {}, kNow, [&](int) { return ++calls < 2; }).has_value());
}

TEST(ReportEngineTest, LongTextsWrapInsideTheirBoxAndGrow) {
    ReportTemplate t;
    t.dataSet = "W";
    // A box 30 mm wide and 5 mm tall, too small for the words, so it must wrap and grow.
    Band data = MakeBand(BandKind::kMasterData, "MasterData1", 5, {Text(0, 0, 30, 5, "[W.\"T\"]")});
    data.objects[0].grows = true;
    t.bands = {data};
    const std::string words = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu";
    const PreparedReport report = Prepare(t, {{{"T", Value::String(words)}}});
    const QStringList lines = Texts(report, 0)[0].split('\n');
    EXPECT_GT(lines.size(), 2);
    // Joining the lines with spaces gives the words back, so wrapping broke only at spaces and
    // dropped nothing.
    EXPECT_EQ(lines.join(' ').toStdString(), words);
    const PageItem item = Items(report, 0)[0];
    // The grown height is one line height per line plus the padding above and below.
    EXPECT_NEAR(item.rect.height(), lines.size() * report.StyleOf(item).lineHeight + 2 * kTextPadding, 0.01);
}

}  // namespace
}  // namespace hadr::report
