/*
 * Builds the word usage report's layout as one ReportTemplate value. It has a date box at the top
 * right of every page and four bands: a title, bold column headings, one data row per record of
 * the data set `d`, and a page footer. All of them are laid out across the printable width `w`.
 * Every data cell reads a field of that same data set, so the heading and data columns share the
 * edges 0, 90 and 160 mm.
 */
#include "reports/render/templates/ReportTemplates.h"
#include "reports/render/templates/TemplateParts.h"

namespace hadr::report {

using namespace parts;

// The word usage report: Letter, 10 mm margins, the word list's words with their source and position.
ReportTemplate WordListReportTemplate() {
    const char* d = "WordListDatabase";
    // Printable width is Letter's 215.9 mm less the 10 mm left and right margins, which gives
    // 195.9 mm. The Position column takes what is left after 160 mm: 35.9 mm.
    const double w = 215.9 - 20;
    ReportTemplate t;
    t.name = "WordListReport";
    t.dataSet = d;
    t.paper = kLetterPaper;
    t.margins = {10, 10, 10, 10};
    // The date box starts 40 mm before `w` and is 40 mm wide, so its right edge sits exactly on
    // the printable edge. Its page-object area is 5 mm high, matching pageObjectsHeight.
    t.pageObjects = {Text(w - 40, 0, 40, 5, "[Date]", Font(9, false, Qt::black, kRight))};
    t.pageObjectsHeight = 5;

    Band title =
        MakeBand(BandKind::kReportTitle, "ReportTitle1", 15,
                 {Picture(0, 1, 12, 12, kReportPicture), Text(15, 1, 150, 12, "MV Word Usage Report", Font(26))});
    Band columnHeader =
        MakeBand(BandKind::kColumnHeader, "ColumnHeader1", 7,
                 {Line(0, 0.5, w, 0.5), Text(0, 1, 90, 5, "Word", Font(10, true)),
                  Text(90, 1, 70, 5, "Source", Font(10, true)), Text(160, 1, w - 160, 5, "Position", Font(10, true))});
    const Sides under{false, false, false, true};
    Band data = MakeBand(BandKind::kMasterData, "MasterData1", 5,
                         {Framed(Grows(Text(0, 0, 90, 5, Field(d, "Word"), Font(10))), under),
                          Framed(Grows(Text(90, 0, 70, 5, Field(d, "Source"), Font(10))), under),
                          Framed(Grows(Text(160, 0, w - 160, 5, Field(d, "Position"), Font(10))), under)});
    Band footer = MakeBand(BandKind::kPageFooter, "PageFooter1", 6,
                           {Text(0, 1, 80, 4, "WordListReport V1.0 121507", Font(7)), PageOfPages(w, 8)});
    t.bands = {title, columnHeader, data, footer};
    return t;
}

}  // namespace hadr::report
