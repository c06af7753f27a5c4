/*
 * Builds the reference report's template on Letter with 12.7 mm margins. A title is drawn as a
 * page object on every page, a page header holds the date, and a group header is keyed on
 * REFERRER. Each record gets a master data band followed by two child bands, one for the
 * disposition and one for the raw data, then there is a page footer. The data band names Child1 as
 * its child and Child1 names Child2, so the three bands are linked only by these name strings.
 */
#include "reports/render/templates/ReportTemplates.h"
#include "reports/render/templates/TemplateParts.h"

namespace hadr::report {

using namespace parts;

// The reference report: Letter, 12.7 mm margins (190.5 mm wide), every field of a record, its
// disposition and its raw data in child bands.
ReportTemplate MVReferenceReportTemplate() {
    const char* d = "RegisterReportData";
    // 190.5 = 215.9 − 2 × 12.7. Each row below puts its last object's right edge at exactly w,
    // e.g. 132 + 58.5 and 165 + 25.5.
    const double w = 190.5;
    ReportTemplate t;
    t.name = "MVReferenceReport";
    t.dataSet = d;
    t.paper = kLetterPaper;
    t.margins = {12.7, 12.7, 12.7, 12.7};
    t.pageObjects = {
        Text(0, 0, w, 11, "Halvek Analysis Data Research Reference Report", Font(24, false, Qt::black, kCentre))};
    // Room reserved for the 11 mm title object, 1 mm more than its height.
    t.pageObjectsHeight = 12;

    // The date is 40 mm wide against the right edge, starting at w − 40 = 150.5.
    Band header = MakeBand(BandKind::kPageHeader, "PageHeader1", 6,
                           {Framed(Text(w - 40, 0.5, 40, 4.5, "[Date]", Font(8, false, Qt::black, kCentre)),
                                   {true, false, false, false})});

    // A 39-dash rule with wrapping off, in a 5 mm band.
    Band group = MakeBand(BandKind::kGroupHeader, "GroupHeader1", 5,
                          {Grows(NoWrap(Text(0, 0, 80, 4.5, QString(39, QLatin1Char('-')), Font(10))))});
    group.groupField = "RegisterReportData.\"REFERRER\"";
    group.keepTogether = true;

    Band data = MakeBand(BandKind::kMasterData, "MasterData1", 36);
    // Must match the name given to MakeBand for child1 below.
    data.child = "Child1";
    // Seven rows at 0, 5, 10, 15, 20, 25 and 30.5, each 5 tall, end at 35.5 in the 36 mm band.
    data.objects = {
        // 1
        Text(0, 0, 22, 5, "Referrer:", Font(10)),
        Text(22, 0, w - 22, 5, Field(d, "REFERRER"), Font(10, true)),
        // 2
        Text(0, 5, 110, 5, Field(d, "ReferrerEmail"), Font(9)),
        Text(120, 5, 12, 5, "Seq:", Font(9)),
        Text(132, 5, 58.5, 5, Field(d, "DayChkSq"), Font(9)),
        // 3
        Text(0, 10, 28, 5, "Refer Date:", Font(9, false, Qt::black, kRight)),
        Text(29, 10, 40, 5, Field(d, "REFERDATE"), Font(9)),
        Text(120, 10, 16, 5, "Source:", Font(9)),
        Text(136, 10, 54.5, 5, Field(d, "Source"), Font(9)),
        // 4
        Text(120, 15, 30, 5, "Distributed: ", Font(9, false, Qt::black, kRight)),
        Text(150, 15, 40.5, 5, Field(d, "DEANotified"), Font(9)),
        // 5
        Framed(Text(0, 20, 45, 5, "DISSEMINATION DATE:", Font(9, true, kNavy)), {true, true, false, false}),
        Text(46, 20, 40, 5, Field(d, "DISPNOTIFI"), Font(9)),
        Text(90, 20, 100.5, 5, Field(d, "DEACaseAgent"), Font(9, false, Qt::black, kCentre)),
        // 6
        Text(0, 25, 28, 5, "Refer ID:", Font(9, false, Qt::black, kRight)),
        Grows(Text(29, 25, 100, 5, Field(d, "REFERRERID"), Font(9, true, kBlue))),
        Text(135, 25, 30, 5, "Primary Item:", Font(8, false, Qt::black, kRight)),
        Text(165, 25, 25.5, 5, Field(d, "AddRefer"), Font(8, false, Qt::black, kCentre)),
        // 7
        Text(0, 30.5, 28, 5, "Referred Subject:", Font(9, false, Qt::black, kRight)),
        Grows(Text(29, 30.5, 100, 5, Field(d, "REFERSUB"), Font(9, true, kRed))),
        Text(135, 30.5, 30, 5, "Secondary Item:", Font(8, false, Qt::black, kRight)),
        Text(165, 30.5, 25.5, 5, Field(d, "SIGNI"), Font(8, false, Qt::black, kCentre)),
    };

    Band child1 = MakeBand(BandKind::kChild, "Child1", 6);
    child1.child = "Child2";
    ReportObject disposition = Grows(Text(0, 0.5, w, 5, Field(d, "DISPOS"), Font(9, false, kBlue)));
    // No helper sets the indent, so it is set on the object after Grows.
    disposition.indent = 8;
    child1.objects = {disposition};

    // The caption fills 0 to 4. The framed MemHold text runs from 4.5 to 9.5, and the end line
    // from 10.5 to 15.5, all inside 16 mm.
    Band child2 = MakeBand(BandKind::kChild, "Child2", 16);
    child2.objects = {
        Text(0, 0, w, 4, "RAW DATA", Font(8, false, Qt::black, kCentre)),
        Framed(Grows(Text(0, 4.5, w, 5, Field(d, "MemHold"), Font(8))), {true, false, false, true}),
        Text(0, 10.5, 30, 5, "[DEA]", Font(9, true, kNavy, kRight)),
        Text(30, 10.5, 100, 5, " END DISSEMINATION", Font(9, true, kNavy)),
    };

    // Passes its own text to PageOfPages in place of the default, which lacks the leading "Page".
    Band footer = MakeBand(BandKind::kPageFooter, "PageFooter1", 6,
                           {Text(0, 1, 80, 3.5, "MV Reference Report - v122607.1", Font(6)),
                            PageOfPages(w, 8, "Page [Page#] of [TotalPages#]")});
    t.bands = {header, group, data, child1, child2, footer};
    return t;
}

}  // namespace hadr::report
