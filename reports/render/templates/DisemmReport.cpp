/*
 * Builds the dissemination report's template as data: Letter paper, a 2 mm title band with nothing
 * in it, a group header keyed on the REFERRER field, and a master data band per record. The group
 * header and the data band both have keepTogether set. Object positions are millimetres from the
 * band's top left, and every object stays within the 117 mm column between the margins.
 */
#include "reports/render/templates/ReportTemplates.h"
#include "reports/render/templates/TemplateParts.h"

namespace hadr::report {

using namespace parts;

// The dissemination report: a narrow column (Letter, 117 mm between the margins), a block per record
// under a heading per referrer.
ReportTemplate DisemmReportTemplate() {
    const char* d = "RegisterReportData";
    ReportTemplate t;
    t.name = "DisemmREPORT";
    t.dataSet = d;
    t.paper = kLetterPaper;
    // Left, top, right, bottom: 215.9 − 10 − 88.9 leaves the 117 mm wide column.
    t.margins = {10, 12.7, 88.9, 12.7};

    Band title = MakeBand(BandKind::kReportTitle, "ReportTitle1", 2);

    Band group = MakeBand(BandKind::kGroupHeader, "GroupHeader1", 19);
    // Written as DataSet."FIELD" without the brackets that Field adds to texts.
    group.groupField = "RegisterReportData.\"REFERRER\"";
    group.keepTogether = true;
    // Four lines of 4.5 mm at 0, 4.5, 9 and 13.5 end at 18, inside the 19 mm band. The rule is 97
    // dashes with wrapping off, so it stays on one line.
    group.objects = {
        NoWrap(Text(0, 0, 117, 4.5, QString(97, QLatin1Char('-')), Font(9))),
        Text(0, 4.5, 28, 4.5, "Referrer:  ", Font(9, false, Qt::black, kRight)),
        Text(28, 4.5, 89, 4.5, Field(d, "REFERRER"), Font(9, true)),
        Text(0, 9, 22, 4.5, "Refer Date:", Font(8, false, Qt::black, kRight)),
        Text(22, 9, 22, 4.5, Field(d, "REFERDATE"), Font(8)),
        Text(44, 9, 13, 4.5, "Source:", Font(8)),
        Text(57, 9, 28, 4.5, Field(d, "Source"), Font(8)),
        Text(85, 9, 8, 4.5, "Seq:", Font(8)),
        Text(93, 9, 24, 4.5, Field(d, "DayChkSq"), Font(8)),
        Text(0, 13.5, 117, 4.5, Field(d, "ReferrerEmail"), Font(9)),
    };

    Band data = MakeBand(BandKind::kMasterData, "MasterData1", 24);
    data.keepTogether = true;
    // Only the second of the four sides is set. Framed gives the first row these sides with the
    // default 0.5 frame width, except the DISPNOTIFI value, which is given 2.
    const Sides top{false, true, false, false};
    // Five rows at 1, 5.5, 10, 14.5 and 19, each 4.5 tall, reach 23.5 of the band's 24 mm.
    data.objects = {
        // 1: the begin line, a rule along its top (2 pt above the end date).
        Framed(Text(0, 1, 14, 4.5, "[DEA]", Font(9, true, kNavy, kRight)), top),
        Framed(Text(14, 1, 40, 4.5, "Indices Check Begin:", Font(9, true, kNavy, kRight)), top),
        Framed(Italic(Text(54, 1, 22, 4.5, "End Date:", Font(9, false, Qt::black, kRight))), top),
        Framed(Text(76, 1, 41, 4.5, Field(d, "DISPNOTIFI"), Font(9)), top, 2),
        // 2
        Text(0, 5.5, 28, 4.5, "Refer ID:", Font(9, false, Qt::black, kRight)),
        Grows(Text(28, 5.5, 38, 4.5, Field(d, "REFERRERID"), Font(9, true, kBlue))),
        NoWrap(Text(66, 5.5, 12, 4.5, "[DEA]", Font(7, false, kNavy, kRight))),
        Text(78, 5.5, 20, 4.5, "Distributed:", Font(9)),
        Formatted(Text(98, 5.5, 19, 4.5, Field(d, "DEANotified"), Font(8)), "No,Yes"),
        // 3
        Text(0, 10, 28, 4.5, "Referred Subject:", Font(9, false, Qt::black, kRight)),
        Grows(Text(28, 10, 89, 4.5, Field(d, "REFERSUB"), Font(9, true, kRed))),
        // 4
        Grows(Text(0, 14.5, 117, 4.5, Field(d, "DISPOS"), Font(9, false, kBlue))),
        // 5
        Text(0, 19, 14, 4.5, "[DEA]", Font(9, true, kNavy, kRight)),
        Text(14, 19, 103, 4.5, " Indices Item CHECK END", Font(9, true, kNavy)),
    };
    t.bands = {title, group, data};
    return t;
}

}  // namespace hadr::report
