/*
 * Builds the activity tabulation template on Letter. A title band holds picture, date, time and
 * two string slots, followed by an empty page header and a framed column header of four spans.
 * Each STATS row gets a two-line master data band, then come a column footer of totals and a page
 * footer. Header, data and totals are laid out from shared x and width constants, so their columns
 * line up: type, counts, three attributes and five sub-groups. The totals refer to the data band
 * by its name MasterData1.
 */
#include "reports/render/templates/ReportTemplates.h"
#include "reports/render/templates/TemplateParts.h"

namespace hadr::report {

using namespace parts;

// The activity tabulation: Letter, 10 mm margins, a row per STATS row with the totals under them; no
// page at all when STATS is empty.
ReportTemplate StatReportTemplate() {
    const char* d = "STATSDatabase";
    const double w = 215.9 - 20;
    const QColor tagYellow(0xFF, 0xFF, 0xCC), countBlue(0xCC, 0xF4, 0xFF), totalYellow(0xFF, 0xFF, 0x98);
    // Columns: type, counts, three attributes, five sub-groups.
    const double typeX = 0, typeW = 32, countX = 32, countW = 18, attrX = 50, attrW = 19;
    // tagX = 50 + 3 × 19 = 107. The five sub-group columns share the rest, (195.9 − 107) / 5 =
    // 17.78 mm each.
    const double tagX = attrX + 3 * attrW, tagW = (w - tagX) / 5;
    ReportTemplate t;
    t.name = "StatReport";
    t.dataSet = d;
    t.paper = kLetterPaper;
    t.margins = {10, 10, 10, 10};
    t.noPageWhenEmpty = true;

    Band title = MakeBand(BandKind::kReportTitle, "ReportTitle1", 34,
                          {Picture(0, 0, 12, 12, kReportPicture),
                           Text(15, 1, 120, 6, "Tabulation Report of Research Activity", Font(12, true)),
                           Text(w - 40, 0, 40, 4, "[Date]", Font(8, false, Qt::black, kRight)),
                           Text(w - 40, 4, 40, 4, "[Time]", Font(8, false, Qt::black, kRight)),
                           Text(15, 8, 16, 4, "Report for:", Font(7)), Text(31, 7.5, 60, 4.5, "[DEA]", Font(8)),
                           Text(0, 15, w, 8, "[String1]", Font(14, true, Qt::black, kCentre)),
                           Text(0, 24, w, 6, "[String2]", Font(10, false, Qt::black, kCentre))});
    // One millimetre tall, with no objects.
    Band pageHeader = MakeBand(BandKind::kPageHeader, "PageHeader1", 1);

    const Sides all = Sides::All();
    // Four framed captions: the attribute caption spans 3 × 19 = 57 mm, and the sub-group caption
    // spans the 88.9 mm from tagX to w.
    Band columnHeader = MakeBand(
        BandKind::kColumnHeader, "ColumnHeader1", 6,
        {Framed(Text(typeX, 0, typeW, 6, "Type", Font(9, true, Qt::black, kCentre)), all),
         Framed(Text(countX, 0, countW, 6, "Counts", Font(9, true, Qt::black, kCentre)), all),
         Framed(Text(attrX, 0, 3 * attrW, 6, "Research Attributes", Font(9, true, Qt::black, kCentre)), all),
         Framed(Text(tagX, 0, w - tagX, 6, "Defined Sub-group Within Research", Font(9, true, Qt::black, kCentre)),
                all)});

    // Each record takes two 5 mm lines. At 0 come the attribute captions and the cTypeCheck1 to 5
    // values, all flagged suppressRepeated. At 5 come the type, the total and the counts.
    Band data = MakeBand(BandKind::kMasterData, "MasterData1", 10);
    const char* labels[] = {"Referrers", "Primary Item", "Distributed"};
    for (int i = 0; i < 3; ++i) {
        ReportObject label =
            Underlined(Text(attrX + i * attrW, 0, attrW, 5, labels[i], Font(8, false, Qt::black, kCentre)));
        label.suppressRepeated = true;
        data.objects.push_back(label);
    }
    for (int k = 1; k <= 5; ++k) {
        // k = 1 gives "cTypeCheck1". The byte array outlives the Field call that reads its
        // constData.
        const QByteArray field = QByteArray("cTypeCheck") + QByteArray::number(k);
        ReportObject tag = Framed(Filled(Underlined(Text(tagX + (k - 1) * tagW, 0, tagW, 5, Field(d, field.constData()),
                                                         Font(8, false, Qt::black, kCentre))),
                                         tagYellow),
                                  {true, true, true, false});
        tag.suppressRepeated = true;
        data.objects.push_back(tag);
    }
    data.objects.push_back(Framed(Text(typeX, 5, typeW, 5, Field(d, "cTypeCheck"), Font(9, true)), all));
    data.objects.push_back(Text(countX, 5, countW, 5, Field(d, "nTotalChecks"), Font(9, false, Qt::black, kCentre)));
    const char* counts[] = {"nReferrers", "nProgram", "nNotified"};
    for (int i = 0; i < 3; ++i) {
        data.objects.push_back(
            Framed(Filled(Text(attrX + i * attrW, 5, attrW, 5, Field(d, counts[i]), Font(9, false, Qt::black, kCentre)),
                          countBlue),
                   {false, true, false, false}));
    }
    // The sub-group counts nTypeCheck1 to nTypeCheck5, under the matching tags above.
    for (int k = 1; k <= 5; ++k) {
        const QByteArray field = QByteArray("nTypeCheck") + QByteArray::number(k);
        data.objects.push_back(Framed(
            Text(tagX + (k - 1) * tagW, 5, tagW, 5, Field(d, field.constData()), Font(9, false, Qt::black, kCentre)),
            {true, false, true, false}));
    }

    const Sides topBottom{false, true, false, true};
    // Every total is a 6 mm yellow cell framed top and bottom, with hideZeros set.
    auto total = [&](double x, double width, const QString& text) {
        ReportObject object =
            Framed(Filled(Text(x, 0, width, 6, text, Font(9, true, Qt::black, kCentre)), totalYellow), topBottom);
        object.hideZeros = true;
        return object;
    };
    // The bracketed expressions name the data band MasterData1 and their fields: a sum for most,
    // the maximum for nReferrers. Renaming the band or a field must be done here too.
    Band footer = MakeBand(BandKind::kColumnFooter, "ColumnFooter1", 7,
                           {Framed(Text(typeX, 0, typeW, 6, "Totals:", Font(9, true, Qt::black, kCentre)), topBottom),
                            total(countX, countW, "[SUM(<STATSDatabase.\"nTotalChecks\">,MasterData1,2)]"),
                            total(attrX, attrW, "[MAX(<STATSDatabase.\"nReferrers\">,MasterData1)]"),
                            total(attrX + attrW, attrW, "[SUM(<STATSDatabase.\"nProgram\">,MasterData1)]"),
                            total(attrX + 2 * attrW, attrW, "[SUM(<STATSDatabase.\"nNotified\">,MasterData1,2)]")});
    // k = 3 gives [SUM(<STATSDatabase."nTypeCheck3">,MasterData1)] at x = 107 + 2 × 17.78 =
    // 142.56.
    for (int k = 1; k <= 5; ++k) {
        footer.objects.push_back(total(tagX + (k - 1) * tagW, tagW,
                                       QStringLiteral("[SUM(<STATSDatabase.\"nTypeCheck%1\">,MasterData1)]").arg(k)));
    }

    Band pageFooter = MakeBand(BandKind::kPageFooter, "PageFooter1", 6,
                               {Text(0, 1, 80, 3.5, "MV Activity Tabulation v1.6.010708", Font(6)), PageOfPages(w, 8)});
    t.bands = {title, pageHeader, columnHeader, data, footer, pageFooter};
    return t;
}

}  // namespace hadr::report
