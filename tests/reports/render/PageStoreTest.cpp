// Prepared pages kept in bounded memory: packed, spilled to the sealed temporary file and read back,
// they must equal the pages as prepared, item for item and to the last bit of every rectangle; the
// preview's find and every export must give what they give over pages never packed.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstring>

#include "reports/MemoryReportData.h"
#include "reports/render/PageCodec.h"
#include "reports/render/PageStore.h"
#include "reports/render/ReportEngine.h"
#include "reports/render/ReportExport.h"
#include "reports/render/ReportFind.h"
#include "store/common/Dates.h"
#include "tests/reports/render/GuiApplication.h"

namespace hadr::report {
namespace {

using quorvane::Value;
using Rows = std::vector<MemoryReportData::Row>;

const LocalDateTime kNow{quorvane::DayNumberFromCivil(2008, 2, 24), 0};

// Nothing kept in memory: every page goes to the temporary file, and only the page in hand is unpacked.
const PageStoreLimits kAllSpilled{0, 1};

bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Exact equality, where QRectF's own comparison is fuzzy.
void ExpectSamePage(const PreparedPage& expected, const PreparedPage& actual, int page) {
    ASSERT_EQ(expected.items.size(), actual.items.size()) << "page " << page;
    for (size_t i = 0; i < expected.items.size(); ++i) {
        const PageItem& e = expected.items[i];
        const PageItem& a = actual.items[i];
        SCOPED_TRACE(testing::Message() << "page " << page << " item " << i << " " << e.text.toStdString());
        EXPECT_EQ(e.kind, a.kind);
        EXPECT_EQ(e.band, a.band);
        EXPECT_EQ(e.hasTotalPages, a.hasTotalPages);
        EXPECT_EQ(e.style, a.style);
        EXPECT_EQ(e.row, a.row);
        EXPECT_TRUE(SameBits(e.rect.x(), a.rect.x()) && SameBits(e.rect.y(), a.rect.y()) &&
                    SameBits(e.rect.width(), a.rect.width()) && SameBits(e.rect.height(), a.rect.height()));
        EXPECT_EQ(e.text, a.text);
    }
}

PageItem Item(ObjectKind kind, BandKind band, QRectF rect, QString text, uint32_t style = 0, uint32_t row = 0) {
    PageItem item;
    item.kind = kind;
    item.band = band;
    item.rect = rect;
    item.text = std::move(text);
    item.style = style;
    item.row = row;
    item.hasTotalPages = item.text.contains(kTotalPagesMarker);
    return item;
}

// Pages with what a page can hold: nothing; texts in and out of ASCII, the page count's marker and a
// lone surrogate; a line drawn upwards (negative height), numbers with no short form, large indexes.
std::vector<PreparedPage> SamplePages() {
    PreparedPage empty;
    PreparedPage texts;
    texts.items = {
        Item(ObjectKind::kText, BandKind::kReportTitle, QRectF(28.35, 28.35, 300, 14.2), "Title"),
        Item(ObjectKind::kText, BandKind::kMasterData, QRectF(28.35, 60.1, 120.5, 40),
             "caf\u00e9 \u20ac 5\nsecond line"),
        Item(ObjectKind::kText, BandKind::kPageFooter, QRectF(28.35, 750, 100, 10),
             QStringLiteral("Page 3 of ") + kTotalPagesMarker),
        Item(ObjectKind::kText, BandKind::kChild, QRectF(0, 0, 1, 1), QString(QChar(0xD800)) + "lone", 7, 123456),
        Item(ObjectKind::kText, BandKind::kGroupHeader, QRectF(1e-300, -0.0, 1.0 / 3, 2.0 / 7), ""),
    };
    PreparedPage shapes;
    shapes.items = {
        Item(ObjectKind::kLine, BandKind::kColumnFooter, QRectF(QPointF(30, 500), QPointF(400, 480)), ""),
        Item(ObjectKind::kShape, BandKind::kColumnHeader, QRectF(30, 90, 500, 12), "", 4000000000u, 4000000000u),
        Item(ObjectKind::kPicture, BandKind::kPageHeader, QRectF(30, 30, 60, 60), ":/reports/hadr-mark.png"),
    };
    return {empty, texts, shapes};
}

TEST(PageCodecTest, APageReadBackEqualsThePageWritten) {
    const std::vector<PreparedPage> pages = SamplePages();
    for (size_t p = 0; p < pages.size(); ++p) ExpectSamePage(pages[p], DecodePage(EncodePage(pages[p])), int(p));
}

TEST(PageCodecTest, BytesCutShortOrRunningOnAreRefused) {
    const std::string bytes = EncodePage(SamplePages()[1]);
    for (size_t length = 0; length < bytes.size(); ++length)
        EXPECT_THROW(DecodePage(bytes.substr(0, length)), std::runtime_error) << length;
    EXPECT_THROW(DecodePage(bytes + '\0'), std::runtime_error);
}

TEST(PageStoreTest, PagesComeBackFromMemoryAndTheFileInAnyOrder) {
    const std::vector<PreparedPage> samples = SamplePages();
    const std::vector<size_t> budgets = {0, EncodePage(samples[1]).size() * 4, SIZE_MAX};
    for (size_t budget : budgets) {
        SCOPED_TRACE(budget);
        PageStore store({budget, 2});
        std::vector<PreparedPage> added;
        for (int i = 0; i < 30; ++i) {
            added.push_back(samples[static_cast<size_t>(i) % samples.size()]);
            store.Add(added.back());
        }
        ASSERT_EQ(store.Count(), 30);
        EXPECT_EQ(store.PackedBytesInMemory() == 0, budget == 0);
        EXPECT_EQ(store.SpilledBytes() == 0, budget == SIZE_MAX);
        for (int i : {29, 0, 17, 17, 3, 28, 1, 29, 14}) ExpectSamePage(added[size_t(i)], *store.Page(i), i);
        // A page held stays whole while others push it out of the cache.
        const std::shared_ptr<const PreparedPage> held = store.Page(1);
        for (int i = 0; i < 30; ++i) store.Page(i);
        ExpectSamePage(added[1], *held, 1);
    }
}

// One template with what makes a page depend on the pages before it: page-level objects, a group
// header kept together, suppressed repeated values, a memo taller than a page split over pages,
// aggregates per page and running, and the page number and count.
ReportTemplate EveryFeature() {
    ReportTemplate t;
    t.name = "EveryFeature";
    t.dataSet = "F";
    t.pageObjects = {Shape(0, 0, 195, 6, QColor(230, 230, 230)), Text(2, 0, 100, 6, "Register [Date]")};
    t.pageObjectsHeight = 8;
    Band title = MakeBand(BandKind::kReportTitle, "ReportTitle1", 14, {Text(0, 0, 150, 12, "Every Feature", Font(14))});
    Band header = MakeBand(BandKind::kColumnHeader, "ColumnHeader1", 8,
                           {Text(0, 0, 40, 7, "Key"), Text(45, 0, 60, 7, "Memo"), Line(0, 7.5, 195, 7.5)});
    Band group = MakeBand(BandKind::kGroupHeader, "GroupHeader1", 9, {Text(0, 0, 120, 8, "Group [F.\"KEY\"]")});
    group.groupField = "KEY";
    group.keepTogether = true;
    Band data = MakeBand(BandKind::kMasterData, "MasterData1", 8,
                         {Text(0, 0, 40, 8, "[F.\"KEY\"]"), Text(45, 0, 100, 8, "[F.\"MEMO\"]"),
                          Text(150, 0, 40, 8, "[F.\"N\"]"), Shape(190, 0, 5, 8, Qt::yellow)});
    data.objects[0].suppressRepeated = true;
    data.objects[1].grows = true;
    data.objects[3].stretchToTallest = true;
    data.objects[1].frame = Sides::All();
    Band footer = MakeBand(BandKind::kColumnFooter, "ColumnFooter1", 9,
                           {Text(0, 0, 60, 8, "Page sum [SUM(<F.\"N\">,MasterData1)]"),
                            Text(70, 0, 60, 8, "Running [SUM(<F.\"N\">,MasterData1,2)]"),
                            Text(140, 0, 50, 8, "Max [MAX(<F.\"N\">,MasterData1)]")});
    Band pageFooter =
        MakeBand(BandKind::kPageFooter, "PageFooter1", 8, {Text(0, 0, 80, 7, "Page [Page#] of [TotalPages#]")});
    t.bands = {title, header, group, data, footer, pageFooter};
    return t;
}

Rows FeatureRows() {
    Rows rows;
    QString longMemo;
    for (int i = 0; i < 160; ++i) longMemo += QStringLiteral("memo line %1\n").arg(i);
    for (int i = 0; i < 120; ++i) {
        const std::string key = "K" + std::to_string(i / 7);
        const std::string memo =
            i == 40 ? longMemo.toStdString() : "note " + std::to_string(i) + (i % 3 ? "" : " with more words to wrap");
        rows.push_back({{"KEY", Value::String(key)}, {"MEMO", Value::String(memo)}, {"N", Value::Integer(i % 11)}});
    }
    return rows;
}

PreparedReport PrepareFeatures(const PageStoreLimits& limits) {
    MemoryReportData data("F", FeatureRows());
    std::optional<PreparedReport> report = PrepareReport(EveryFeature(), data, {}, kNow, {}, limits);
    EXPECT_TRUE(report.has_value());
    return std::move(*report);
}

class BoundedReportTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureGuiApplication(); }
};

TEST_F(BoundedReportTest, PagesReadBackEqualThePagesAsPrepared) {
    const PreparedReport kept = PrepareFeatures(PageStoreLimits::Unbounded());
    const PreparedReport spilled = PrepareFeatures(kAllSpilled);
    ASSERT_GT(kept.PageCount(), 5);
    ASSERT_EQ(spilled.PageCount(), kept.PageCount());
    EXPECT_EQ(spilled.Pages().PackedBytesInMemory(), 0u);
    EXPECT_GT(spilled.Pages().SpilledBytes(), 0u);
    EXPECT_EQ(spilled.styles, kept.styles);
    // Backwards, so that every page is read from the file rather than found unpacked.
    for (int p = kept.PageCount() - 1; p >= 0; --p) {
        const std::shared_ptr<const PreparedPage> expected = kept.Page(p);
        const std::shared_ptr<const PreparedPage> actual = spilled.Page(p);
        ExpectSamePage(*expected, *actual, p);
        for (size_t i = 0; i < expected->items.size(); ++i)
            EXPECT_EQ(spilled.ItemText(actual->items[i]), kept.ItemText(expected->items[i]));
    }
    // The features did show: the split memo, the running total and the page count on the last page.
    const int last = kept.PageCount() - 1;
    EXPECT_TRUE(FindText(spilled, "memo line 159", 0, -1).has_value());
    int total = 0;
    for (const MemoryReportData::Row& row : FeatureRows()) total += static_cast<int>(row.at("N").i);
    EXPECT_TRUE(FindText(spilled, QStringLiteral("Running %1").arg(total), last, -1).has_value());
    EXPECT_TRUE(FindText(spilled, QStringLiteral("Page %1 of %1").arg(kept.PageCount()), last, -1).has_value());
}

TEST_F(BoundedReportTest, FindGoesThroughPagesPackedAway) {
    const PreparedReport report = PrepareFeatures(kAllSpilled);
    // Every group header in order, then nothing more.
    int page = 0, item = -1;
    for (int group = 0; group <= 17; ++group) {
        const std::optional<FoundText> found = FindText(report, QStringLiteral("group k%1").arg(group), page, item);
        ASSERT_TRUE(found.has_value()) << group;
        EXPECT_GE(found->page, page);
        page = found->page;
        item = found->item;
        const std::shared_ptr<const PreparedPage> held = report.Page(page);
        EXPECT_EQ(report.ItemText(held->items[size_t(item)]), QStringLiteral("Group K%1").arg(group));
        EXPECT_EQ(found->rect, held->items[size_t(item)].rect);
    }
    EXPECT_FALSE(FindText(report, "Group K", page, item).has_value());
    EXPECT_FALSE(FindText(report, "no page holds this", 0, -1).has_value());
    EXPECT_FALSE(FindText(report, "", 0, -1).has_value());
}

QString PdfText(const QByteArray& pdf) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) return {};
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("r.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size()) return {};
    file.close();
    QProcess process;
    process.start(tool, {QStringLiteral("-layout"), path, QStringLiteral("-")});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The XML spreadsheet stamps the second it was made: two exports a second apart differ there only.
QByteArray WithoutCreationTime(QByteArray bytes) {
    const qsizetype from = bytes.indexOf("<Created>");
    const qsizetype to = bytes.indexOf("</Created>");
    if (from >= 0 && to > from) bytes.remove(from, to - from);
    return bytes;
}

TEST_F(BoundedReportTest, ExportsOfPagesPackedAwayEqualThoseOfPagesKept) {
    const PreparedReport kept = PrepareFeatures(PageStoreLimits::Unbounded());
    const PreparedReport spilled = PrepareFeatures(kAllSpilled);
    for (ExportFormat format :
         {ExportFormat::kText, ExportFormat::kCsv, ExportFormat::kHtml, ExportFormat::kRtf, ExportFormat::kXml}) {
        SCOPED_TRACE(ExportWord(format));
        const QByteArray expected = WithoutCreationTime(ExportBytes(kept, format));
        EXPECT_GT(expected.size(), 1000);
        EXPECT_EQ(WithoutCreationTime(ExportBytes(spilled, format)), expected);
    }
    // The PDF's bytes carry the moment they were made: its texts are compared.
    const QString expected = PdfText(ExportBytes(kept, ExportFormat::kPdf));
    if (expected.isEmpty()) GTEST_SKIP() << "pdftotext not installed (poppler-utils)";
    EXPECT_TRUE(expected.contains("memo line 159"));
    EXPECT_EQ(PdfText(ExportBytes(spilled, ExportFormat::kPdf)), expected);
}

}  // namespace
}  // namespace hadr::report
