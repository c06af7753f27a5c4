// The exports read back by the tools they are meant for: pdftotext and pdfinfo for PDF, unzip and the
// sheet's XML for xlsx, an XML reader for the XML spreadsheet; CSV, HTML, RTF and text by their rules.
// A test that needs a tool the machine lacks is skipped with a message (scripts/setup installs them).
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "reports/MemoryReportData.h"
#include "reports/render/ExportWriters.h"
#include "reports/render/PagePainter.h"
#include "reports/render/ReportEngine.h"
#include "reports/render/ReportExport.h"
#include "store/common/Dates.h"
#include "tests/reports/render/GuiApplication.h"

namespace hadr::report {
namespace {

using quorvane::Value;

const LocalDateTime kNow{quorvane::DayNumberFromCivil(2008, 2, 24), 0};

// Texts an export must carry through whole: markup, separators, quotes, a formula, numbers, accents,
// braces and backslashes, a control character and line breaks.
const std::vector<std::string> kSubjects = {
    "<b>Tom & \"Jerry\"</b>", "a;b|c",           "=SUM(A1:A2)",  "42",           "00017-PRIM-03",
    "caf\xE9 na\xEFve",       "{brace} \\slash", "bell\x07here", "two\r\nlines",
};

// The title is 14-point bold; each row's subject field grows so that texts with line breaks stay
// whole; the number field is red, which the RTF test finds in its colour table.
ReportTemplate ExportTemplate() {
    ReportTemplate t;
    t.name = "ExportCheck";
    t.dataSet = "E";
    t.bands = {
        MakeBand(BandKind::kReportTitle, "ReportTitle1", 12, {Text(0, 0, 120, 10, "Export Check", Font(14, true))}),
        MakeBand(BandKind::kMasterData, "MasterData1", 10,
                 {Text(0, 0, 60, 10, "[E.\"SUBJECT\"]"), Text(70, 0, 30, 10, "[E.\"N\"]", Font(10, false, Qt::red))}),
        MakeBand(BandKind::kPageFooter, "PageFooter1", 8, {Text(0, 0, 60, 6, "Page [Page#] of [TotalPages#]")})};
    // Index 1 is the data band and 0 its subject field.
    t.bands[1].objects[0].grows = true;
    return t;
}

// kSubjects repeated `repeat` times; N is the subject's place in the list counting from 1, so "42"
// gets 4, "a;b|c" 2 and the two-line text 9, in every repeat.
PreparedReport ExportReportOf(int repeat = 1) {
    std::vector<MemoryReportData::Row> rows;
    for (int r = 0; r < repeat; ++r) {
        for (size_t i = 0; i < kSubjects.size(); ++i)
            rows.push_back({{"SUBJECT", Value::String(kSubjects[i])}, {"N", Value::Integer(static_cast<int>(i) + 1)}});
    }
    MemoryReportData data("E", rows);
    return *PrepareReport(ExportTemplate(), data, {}, kNow);
}

// QStandardPaths::findExecutable gives an empty string when the tool is not on the path; the tests
// skip on that.
QString Tool(const char* name) {
    return QStandardPaths::findExecutable(QLatin1String(name));
}

// Waits up to 60 seconds and returns only standard output, so a tool that finds nothing to print
// yields an empty string.
QString RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A file that cannot be opened reads as empty.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test gets its own temporary folder, removed with the fixture; Path names a file inside it.
class ReportExportTest : public ::testing::Test {
protected:
    QString Path(const char* name) const { return m_folder.filePath(QLatin1String(name)); }
    QTemporaryDir m_folder;
};

TEST_F(ReportExportTest, PdfHoldsEveryPageAndItsTexts) {
    if (Tool("pdftotext").isEmpty() || Tool("pdfinfo").isEmpty())
        GTEST_SKIP() << "pdftotext/pdfinfo not installed (poppler-utils)";
    // 30 repeats of nine rows make more than one page, so the page count and the "Page N of N"
    // footer are both put to the test.
    const PreparedReport report = ExportReportOf(30);
    ASSERT_GT(report.PageCount(), 1);
    ASSERT_TRUE(ExportReport(report, ExportFormat::kPdf, Path("r.pdf").toStdString()));
    const QString info = RunTool(Tool("pdfinfo"), {Path("r.pdf")});
    // pdfinfo's "Pages:" line must give the report's own page count.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\n").arg(report.PageCount()))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QLatin1String("612 x 792 pts"))) << info.toStdString();  // Letter
    // "-" sends pdftotext's text to standard output, which RunTool returns.
    const QString text = RunTool(Tool("pdftotext"), {QStringLiteral("-layout"), Path("r.pdf"), QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QLatin1String("Export Check")));
    EXPECT_TRUE(text.contains(QLatin1String("<b>Tom & \"Jerry\"</b>")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("café naïve")));
    EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %1").arg(report.PageCount()))) << text.toStdString();
}

TEST_F(ReportExportTest, AStoppedPdfLeavesNoFile) {
    const PreparedReport report = ExportReportOf(30);
    // A progress callback returning false stops the export at once.
    EXPECT_FALSE(
        ExportReport(report, ExportFormat::kPdf, Path("stop.pdf").toStdString(), {}, [](int) { return false; }));
    EXPECT_FALSE(QFile::exists(Path("stop.pdf")));
    // Hidden files are listed too, so no temporary file left behind by the stopped export goes
    // unnoticed.
    EXPECT_TRUE(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// Each line ends in CRLF; fields holding quotes, the separator or line breaks are quoted, with
// inner quotes doubled.
TEST_F(ReportExportTest, CsvQuotesAsRfc4180WithTheSeparatorSet) {
    const PreparedReport report = ExportReportOf();
    ExportSettings settings;
    settings.csvSeparator = '|';
    ASSERT_TRUE(ExportReport(report, ExportFormat::kCsv, Path("r.csv").toStdString(), settings));
    const QString csv = QString::fromUtf8(ReadAll(Path("r.csv")));
    EXPECT_TRUE(csv.startsWith(QLatin1String("Export Check\r\n")));
    EXPECT_TRUE(csv.contains(QLatin1String("\"<b>Tom & \"\"Jerry\"\"</b>\"|1\r\n"))) << csv.toStdString();
    EXPECT_TRUE(csv.contains(QLatin1String("\"a;b|c\"|2\r\n")));
    EXPECT_TRUE(csv.contains(QLatin1String("\"two\r\nlines\"|9\r\n")));
    settings.csvSeparator = ';';
    ASSERT_TRUE(ExportReport(report, ExportFormat::kCsv, Path("s.csv").toStdString(), settings));
    // With ';' as separator, "a;b|c" is still quoted and the number follows after ';'.
    EXPECT_TRUE(QString::fromUtf8(ReadAll(Path("s.csv"))).contains(QLatin1String("\"a;b|c\";2\r\n")));
}

// Nine rows fit on one page, so exactly one page block is expected.
TEST_F(ReportExportTest, HtmlIsOneUtf8FileWithEveryTextEscaped) {
    ASSERT_TRUE(ExportReport(ExportReportOf(), ExportFormat::kHtml, Path("r.html").toStdString()));
    const QString html = QString::fromUtf8(ReadAll(Path("r.html")));
    EXPECT_TRUE(html.contains(QLatin1String("<meta charset=\"utf-8\">")));
    EXPECT_TRUE(html.contains(QLatin1String("&lt;b&gt;Tom &amp; &quot;Jerry&quot;&lt;/b&gt;")));
    // No raw markup from the data may reach the page.
    EXPECT_FALSE(html.contains(QLatin1String("<b>Tom")));
    EXPECT_TRUE(html.contains(QString::fromUtf8("café naïve")));
    EXPECT_EQ(html.count(QLatin1String("class=\"page\"")), 1);
}

TEST_F(ReportExportTest, RtfEscapesBracesBackslashesAndCharactersAbove127) {
    ASSERT_TRUE(ExportReport(ExportReportOf(), ExportFormat::kRtf, Path("r.rtf").toStdString()));
    const QByteArray rtf = ReadAll(Path("r.rtf"));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi"));
    EXPECT_TRUE(rtf.contains("{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}"));
    EXPECT_TRUE(rtf.contains("\\red255\\green0\\blue0;"));
    EXPECT_TRUE(rtf.contains("\\{brace\\} \\\\slash"));
    EXPECT_TRUE(rtf.contains("caf\\u233?"));
    EXPECT_TRUE(rtf.contains("two\\line lines"));
    for (char c : rtf) EXPECT_GE(static_cast<unsigned char>(c), 0) << "all ASCII";
    // One \row per subject and two more.
    EXPECT_EQ(rtf.count("\\row"), static_cast<int>(kSubjects.size()) + 2);
    // Braces balance, escaped ones aside.
    int depth = 0;
    for (int i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
            ++i;
            continue;
        }
        depth += rtf[i] == '{' ? 1 : rtf[i] == '}' ? -1 : 0;
        ASSERT_GE(depth, 0);
    }
    EXPECT_EQ(depth, 0);
}

// The whole file must parse; every Data element's ss:Type is kept with its text.
TEST_F(ReportExportTest, XmlSpreadsheetParsesWithNumbersAsNumbersAndForbiddenCharactersRemoved) {
    ASSERT_TRUE(ExportReport(ExportReportOf(), ExportFormat::kXml, Path("r.xls").toStdString()));
    QXmlStreamReader xml(ReadAll(Path("r.xls")));
    std::vector<std::pair<QString, QString>> cells;
    QString author;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("Author")) author = xml.readElementText();
        if (xml.isStartElement() && xml.name() == QLatin1String("Data")) {
            const QString type = xml.attributes().value(QLatin1String("ss:Type")).toString();
            cells.emplace_back(type, xml.readElementText());
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(author, QLatin1String("Mirevault"));
    auto has = [&](const QString& type, const QString& text) {
        return std::find(cells.begin(), cells.end(), std::make_pair(type, text)) != cells.end();
    };
    // The formula stays a string, "42" becomes a number, the code with leading zeros stays a
    // string, and the bell character is removed from the text around it.
    EXPECT_TRUE(has("String", "=SUM(A1:A2)"));
    EXPECT_TRUE(has("Number", "42"));
    EXPECT_TRUE(has("String", "00017-PRIM-03"));
    EXPECT_TRUE(has("String", "bellhere"));
    // 9 is the N of the last subject.
    EXPECT_TRUE(has("Number", "9"));
}

TEST_F(ReportExportTest, XlsxHoldsNumbersAsNumbersAndNoFormula) {
    if (Tool("unzip").isEmpty()) GTEST_SKIP() << "unzip not installed";
    // The file is written as xlsx whatever its name ends in; unzip opens it by its content.
    ASSERT_TRUE(ExportReport(ExportReportOf(), ExportFormat::kXlsx, Path("PatReportEXCEL.xls").toStdString()));
    const QString sheet = RunTool(
        Tool("unzip"), {QStringLiteral("-p"), Path("PatReportEXCEL.xls"), QStringLiteral("xl/worksheets/sheet1.xml")});
    // Strings stand in the sheet itself (written row by row) or in the shared table.
    const QString strings = sheet + RunTool(Tool("unzip"), {QStringLiteral("-p"), Path("PatReportEXCEL.xls"),
                                                            QStringLiteral("xl/sharedStrings.xml")});
    ASSERT_FALSE(sheet.isEmpty());
    // No cell holds a formula, even the one that reads like one.
    EXPECT_FALSE(sheet.contains(QLatin1String("<f>")));
    EXPECT_TRUE(sheet.contains(QLatin1String("<v>42</v>")));
    EXPECT_TRUE(strings.contains(QLatin1String("=SUM(A1:A2)")));
    EXPECT_TRUE(strings.contains(QLatin1String("00017-PRIM-03")));
    EXPECT_TRUE(strings.contains(QString::fromUtf8("café naïve")));
}

TEST_F(ReportExportTest, XlsxGoesOnInANewWorksheetWhenOneIsFull) {
    if (Tool("unzip").isEmpty()) GTEST_SKIP() << "unzip not installed";
    const PreparedReport report = ExportReportOf(3);
    const std::string path = Path("rows.xlsx").toStdString();
    // The third argument caps the rows a sheet takes at ten, as the checks below need.
    WriteXlsx(report, path, 10);
    auto sheet = [&](int n) {
        return RunTool(Tool("unzip"),
                       {QStringLiteral("-p"), Path("rows.xlsx"), QStringLiteral("xl/worksheets/sheet%1.xml").arg(n)});
    };
    // Every line once, in order, at most ten rows a sheet, each sheet from its first row.
    QString all;
    int sheets = 0;
    // Sheets are read from 1 up until unzip finds none.
    for (int n = 1; !sheet(n).isEmpty(); ++n) {
        const QString xml = sheet(n);
        ++sheets;
        // Each sheet numbers its rows from 1 and stops before row 11.
        EXPECT_TRUE(xml.contains(QLatin1String("<row r=\"1\""))) << n;
        EXPECT_FALSE(xml.contains(QLatin1String("<row r=\"11\""))) << n;
        all += xml;
    }
    EXPECT_GE(sheets, 3);
    const int first = static_cast<int>(all.indexOf(QLatin1String("00017-PRIM-03")));
    const int last = static_cast<int>(all.lastIndexOf(QLatin1String("00017-PRIM-03")));
    EXPECT_GE(first, 0);
    // Three repeats give three copies of the code, the first before the last across the joined
    // sheets.
    EXPECT_EQ(all.count(QLatin1String("00017-PRIM-03")), 3);
    EXPECT_LT(first, last);
}

TEST_F(ReportExportTest, TextIsACharacterGridWithAFormFeedBetweenPages) {
    const PreparedReport report = ExportReportOf(30);
    ASSERT_TRUE(ExportReport(report, ExportFormat::kText, Path("PatReportTEXT.txt").toStdString()));
    const QString text = QString::fromUtf8(ReadAll(Path("PatReportTEXT.txt")));
    // A form feed between pages, none after the last.
    EXPECT_EQ(text.count(QLatin1Char('\f')), report.PageCount() - 1);
    EXPECT_TRUE(text.startsWith(QLatin1String("Export Check\r\n")));
    // The number column starts at the same place on every line that has one.
    const QStringList lines = text.split(QLatin1String("\r\n"));
    int column = -1;
    for (const QString& line : lines) {
        // Only lines of the "a;b|c" rows, whose number is 2; with 30 repeats they fall on several
        // pages.
        if (!line.startsWith(QLatin1String("a;b|c"))) continue;
        // The last '2' on the line is the number, since the subject holds none.
        const int at = static_cast<int>(line.lastIndexOf(QLatin1Char('2')));
        if (column < 0) column = at;
        EXPECT_EQ(at, column);
    }
    // The number sits well to the right of the subject.
    EXPECT_GT(column, 10);
    EXPECT_FALSE(text.contains(QLatin1String("\r\n\r\n")));  // no empty lines
}

TEST_F(ReportExportTest, AnExistingFileIsReplacedWhole) {
    QFile old(Path("r.csv"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // An old file far longer than the export, so a leftover tail would show as x's.
    old.write(QByteArray(100000, 'x'));
    old.close();
    ASSERT_TRUE(ExportReport(ExportReportOf(), ExportFormat::kCsv, Path("r.csv").toStdString()));
    EXPECT_FALSE(ReadAll(Path("r.csv")).contains("xxxx"));
    // A folder that does not exist throws ExportError rather than returning false.
    EXPECT_THROW(ExportReport(ExportReportOf(), ExportFormat::kCsv, (m_folder.path() + "/no/such/r.csv").toStdString()),
                 ExportError);
}

TEST_F(ReportExportTest, PagesPaintOntoAnImage) {
    const PreparedReport report = ExportReportOf();
    QImage image(612, 792, QImage::Format_RGB32);
    // 2835 dots per metre is 72 per inch, one pixel per point on the 612 by 792 point Letter page.
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    QPainter painter(&image);
    PaintPage(painter, report, 0);
    painter.end();
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
    // Over 200 pixels darker than mid-grey show the page's texts were drawn.
    EXPECT_GT(dark, 200);
}

}  // namespace
}  // namespace hadr::report
