/*
 * Builds the global content pattern index template. It has a page header with picture, title and
 * date, and a column header of captions on a yellow shape. A group header keyed on PatkeyName
 * follows, then one master data row per hit and a page footer. One table of columns supplies both
 * the header captions and the data fields, so each caption sits above its values.
 */
#include "reports/render/templates/ReportTemplates.h"
#include "reports/render/templates/TemplateParts.h"

namespace hadr::report {

using namespace parts;

// The global content pattern index: Letter, 10 mm margins, the hits under a heading per pattern key.
ReportTemplate PatCharReportTemplate() {
    const char* d = "PatCharDB";
    // 195.9 mm is Letter's 215.9 less two 10 mm margins. The last column takes what is left, 195.9
    // − 177 = 18.9.
    const double w = 215.9 - 20;
    const QColor yellow(0xFF, 0xFF, 0xCC);
    ReportTemplate t;
    t.name = "PatCharReport";
    t.dataSet = d;
    t.paper = kLetterPaper;
    t.margins = {10, 10, 10, 10};

    Band title = MakeBand(BandKind::kReportTitle, "ReportTitle1", 1);
    Band pageHeader = MakeBand(
        BandKind::kPageHeader, "PageHeader1", 13,
        {Picture(0, 0, 11, 11, kReportPicture), Text(14, 1.5, 130, 9, "Global Content Pattern Index", Font(20, true)),
         Text(w - 40, 3, 40, 5, "[Date]", Font(9, false, Qt::black, kRight))});
    struct Column {
        const char* caption;
        const char* field;
        double x, width;
    };
    // Caption and data field differ for Type (DayChkSq) and Date (ReferDate). Each x is the sum of
    // the widths before it.
    const Column columns[] = {{"Item", "Item", 0, 80},
                              {"Source", "Source", 80, 45},
                              {"Type", "DayChkSq", 125, 30},
                              {"Date", "ReferDate", 155, 22},
                              {"MV Rec#", "RecNo", 177, w - 177}};
    Band columnHeader = MakeBand(BandKind::kColumnHeader, "ColumnHeader1", 7, {Shape(0, 0, w, 6, yellow)});
    for (const Column& column : columns)
        columnHeader.objects.push_back(Text(column.x, 0.5, column.width, 5, column.caption, Font(10, true)));

    Band group = MakeBand(BandKind::kGroupHeader, "GroupHeader1", 7,
                          {Filled(Underlined(Text(0, 0.5, w, 6, Field(d, "PatkeyName"), Font(11, true))), yellow)});
    // Keyed without brackets, unlike the Field text shown in the band.
    group.groupField = "PatCharDB.\"PatkeyName\"";

    Band data = MakeBand(BandKind::kMasterData, "MasterData1", 5);
    for (const Column& column : columns)
        data.objects.push_back(Grows(Text(column.x, 0, column.width, 5, Field(d, column.field), Font(10))));

    Band footer = MakeBand(BandKind::kPageFooter, "PageFooter1", 6,
                           {Text(0, 1, 80, 3.5, "MV PatCharReport v1.1 120307", Font(6)), PageOfPages(w, 8)});
    t.bands = {title, pageHeader, columnHeader, group, data, footer};
    return t;
}

}  // namespace hadr::report
