/*
 * Builds the referrer list template on A4: an underlined title, a column header of captions over a
 * rule, one master data row per record, and a footer of rule, name and page numbers. The header's
 * captions come from the columns table. The data objects repeat the same x and width by hand, so a
 * change to one must be made in the other.
 */
#include "reports/render/templates/ReportTemplates.h"
#include "reports/render/templates/TemplateParts.h"

namespace hadr::report {

using namespace parts;

// The referrer list: A4, a table of the register's records under a header reprinted on every page.
ReportTemplate ReferListReportTemplate() {
    const char* d = "RegisterReportData";
    // 189.68 mm between the side margins, so the ID column takes w − 171 = 18.68.
    const double w = 210.0 - 11.43 - 8.89;
    ReportTemplate t;
    t.name = "ReferListReport";
    t.dataSet = d;
    t.paper = kA4Paper;
    t.margins = {11.43, 12.7, 8.89, 12.7};

    Band title = MakeBand(BandKind::kReportTitle, "ReportTitle1", 12,
                          {Underlined(Text(0, 0, 120, 10, "Refer List Report", Font(20, true)))});
    // Referrer, E-Date, Subject, Primary, Response (no data under it), Distributed, ID.
    struct Column {
        const char* caption;
        double x, width;
    };
    const Column columns[] = {{"Referrer", 0, 38},  {"E-Date", 38, 20},    {"Subject", 58, 60},
                              {"Primary", 118, 16}, {"Response", 134, 18}, {"Distributed", 152, 19},
                              {"ID", 171, w - 171}};
    Band header = MakeBand(BandKind::kColumnHeader, "ColumnHeader1", 7);
    for (const Column& column : columns)
        header.objects.push_back(Text(column.x, 0, column.width, 5.5, column.caption, Font(9, true)));
    header.objects.push_back(Line(0, 6, w, 6));

    Band data = MakeBand(BandKind::kMasterData, "MasterData1", 5);
    // Every cell is flagged Tallest as well as Grows, each 5 mm tall in the 5 mm band.
    data.objects = {
        Tallest(Grows(Text(0, 0, 38, 5, Field(d, "REFERRER"), Font(9)))),
        Tallest(Grows(Text(38, 0, 20, 5, Field(d, "DISPNOTIFI"), Font(9)))),
        Tallest(Grows(Text(58, 0, 60, 5, Field(d, "REFERSUB"), Font(8)))),
        Tallest(Grows(Text(118, 0, 16, 5, Field(d, "AddRefer"), Font(9)))),
        Tallest(Grows(Text(152, 0, 19, 5, Field(d, "DEANotified"), Font(8)))),
        Tallest(Grows(Text(171, 0, w - 171, 5, Field(d, "REFERRERID"), Font(8)))),
    };

    Band footer =
        MakeBand(BandKind::kPageFooter, "PageFooter1", 7,
                 {Line(0, 0.5, w, 0.5), Text(0, 1.5, 80, 4, "Referrer List Report", Font(7)), PageOfPages(w, 9)});
    // Moves the page numbers from PageOfPages' 0.5 to 1.5, level with the name text.
    footer.objects[2].rect.moveTop(1.5);
    t.bands = {title, header, data, footer};
    return t;
}

}  // namespace hadr::report
