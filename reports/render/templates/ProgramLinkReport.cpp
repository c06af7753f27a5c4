/*
 * Builds the distribution/disposition list template on A4. It has a title with date and time, and
 * a rule as column header. Each record is a framed grid of grey labels and values with
 * keepTogether set. A footer holds a rule, the version text and page numbers. The label and value
 * lambdas give every cell a 5 mm height and a frame on all sides.
 */
#include "reports/render/templates/ReportTemplates.h"
#include "reports/render/templates/TemplateParts.h"

namespace hadr::report {

using namespace parts;

// The distribution/disposition list: A4, a framed block per record with labels on grey.
ReportTemplate ProgramLinkReportTemplate() {
    const char* d = "RegisterReportData";
    // 189.68 mm: A4's 210 less the 11.43 and 8.89 side margins.
    const double w = 210.0 - 11.43 - 8.89;
    const QColor subjectGrey(0xF0, 0xF0, 0xF0), labelGrey(0xE4, 0xE4, 0xE4);
    const Sides all = Sides::All();
    ReportTemplate t;
    t.name = "ProgramLinkReport";
    t.dataSet = d;
    t.paper = kA4Paper;
    t.margins = {11.43, 12.7, 8.89, 12.7};

    Band title = MakeBand(BandKind::kReportTitle, "ReportTitle1", 14,
                          {Underlined(Text(0, 0, 140, 10, "Distribution/Disposition List Report", Font(20, true))),
                           Text(w - 40, 0, 40, 4, "[Date]", Font(8, false, Qt::black, kRight)),
                           Text(w - 40, 4, 40, 4, "[Time]", Font(8, false, Qt::black, kRight))});
    Band header = MakeBand(BandKind::kColumnHeader, "ColumnHeader1", 2, {Line(0, 1, w, 1)});

    auto label = [&](double x, double y, double width, const char* text, const QColor& grey) {
        return Framed(Filled(Text(x, y, width, 5, text, Font(9, true)), grey), all);
    };
    auto value = [&](double x, double y, double width, const QString& text, double size = 9,
                     Qt::Alignment align = kLeft) {
        return Framed(Text(x, y, width, 5, text, Font(size, false, Qt::black, align)), all);
    };
    Band data = MakeBand(BandKind::kMasterData, "MasterData1", 23);
    data.keepTogether = true;
    // Four rows of 5 mm at 1, 6, 11 and 16 and a rule at 22 fill the 23 mm band. The loop after
    // the list centres objects 2, 10 and 11 by position, which are the End Date, Distributed and
    // Primary labels. Inserting an object before them shifts which objects it centres.
    data.objects = {
        // 1
        label(0, 1, 25, "Subject", subjectGrey),
        Grows(value(25, 1, 100, Field(d, "REFERSUB"))),
        label(125, 1, w - 125, "End Date", labelGrey),
        // 2
        label(0, 6, 25, "Distributed to", labelGrey),
        value(25, 6, 100, Field(d, "DEACaseAgent")),
        Formatted(value(125, 6, w - 125, Field(d, "DISPNOTIFI"), 9, kCentre), "mmmm dd, yyyy"),
        // 3
        label(0, 11, 25, "Response", labelGrey),
        value(25, 11, 35, Field(d, "VITAL#")),
        label(60, 11, 20, "Referrer", labelGrey),
        value(80, 11, 45, Field(d, "REFERRER")),
        label(125, 11, 32, "Distributed", labelGrey),
        label(157, 11, w - 157, "Primary", labelGrey),
        // 4
        label(0, 16, 25, "Source", labelGrey),
        value(25, 16, 35, Field(d, "Source"), 7),
        label(60, 16, 20, "Reference", labelGrey),
        value(80, 16, 45, Field(d, "REFERRERID")),
        Formatted(value(125, 16, 32, Field(d, "DEANotified"), 9, kCentre), "No,Yes"),
        value(157, 16, w - 157, Field(d, "AddRefer"), 8, kCentre),
        Line(0, 22, w, 22),
    };
    // The centred labels.
    for (size_t i : {2u, 10u, 11u}) data.objects[i].style.align = kCentre;

    Band footer =
        MakeBand(BandKind::kPageFooter, "PageFooter1", 7,
                 {Line(0, 0.5, w, 0.5), Text(0, 1.5, 90, 4, "Distribution/Disposition Report v 1.6.148", Font(6)),
                  PageOfPages(w, 9)});
    // Index 2 is the PageOfPages object, which places itself at 0.5. Moved to 1.5, it lines up
    // with the version text, below the rule at 0.5.
    footer.objects[2].rect.moveTop(1.5);
    t.bands = {title, header, data, footer};
    return t;
}

}  // namespace hadr::report
