// A report template as data: the paper, the margins, the bands in the order the report prints them and
// the objects on each band. The seven templates of the program are made in reports/render/templates/,
// one file each; tests make small ones.
//
// Units: lengths in millimetres, font sizes in points. An object's place is relative to its band's
// top-left corner, which stands at the left margin. Texts are UTF-8 and may hold expressions in square
// brackets (ReportExpression.h): fields as [DataSet."FIELD"], the variables [Date], [Time], [Page#],
// [TotalPages#], aggregates [SUM(<DataSet."FIELD">,BandName[,2])] and [MAX(...)], and names the
// template does not define, which the program supplies (ReportVariables).
#pragma once

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <string>
#include <vector>

namespace hadr::report {

inline constexpr QSizeF kLetterPaper{215.9, 279.4};
inline constexpr QSizeF kA4Paper{210.0, 297.0};

struct Margins {
    double left = 10, top = 10, right = 10, bottom = 10;
};

struct Sides {
    bool left = false, top = false, right = false, bottom = false;
    bool Any() const { return left || top || right || bottom; }
    static Sides All() { return {true, true, true, true}; }
    friend bool operator==(const Sides&, const Sides&) = default;
};

struct TextStyle {
    QString family = QStringLiteral("Arial");
    double size = 10;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    bool wrap = true;

    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

enum class ObjectKind { kText, kLine, kShape, kPicture };

struct ReportObject {
    ObjectKind kind = ObjectKind::kText;
    QRectF rect;  // mm within the band; a line runs from the top-left to the bottom-right corner
    QString text;
    TextStyle style;
    QColor fill;  // invalid: none
    Sides frame;
    double frameWidth = 0.5;  // points
    QColor frameColor = Qt::black;
    double indent = 0;              // mm of blank before the text
    bool grows = false;             // the object stretches to its text
    bool stretchToTallest = false;  // the object takes the height of the band as printed
    bool hideZeros = false;         // a text that is the number 0 prints empty
    bool suppressRepeated = false;  // a text equal to the one printed above it prints empty
    std::string format;             // "No,Yes", "mmmm dd, yyyy"
    QString picture;                // resource path of a picture
};

enum class BandKind {
    kReportTitle,   // once, at the top of the first page
    kPageHeader,    // at the top of every page
    kColumnHeader,  // under the page header on every page
    kGroupHeader,   // when the group field's value changes
    kMasterData,    // once per row
    kChild,         // after the band that names it
    kColumnFooter,  // after the rows of each page (aggregates)
    kPageFooter,    // at the bottom of every page
};

struct Band {
    BandKind kind = BandKind::kMasterData;
    std::string name;   // "MasterData1": aggregates name the band they count
    double height = 5;  // mm as designed; a band grows with objects that grow
    std::vector<ReportObject> objects;
    std::string groupField;  // group headers: "DataSet.FIELD" or "FIELD" of the data set
    bool keepTogether = false;
    std::string child;  // name of the child band printed after this one
};

struct ReportTemplate {
    std::string name;             // "DisemmREPORT"
    std::string dataSet;          // "RegisterReportData"
    QSizeF paper = kLetterPaper;  // mm
    Margins margins;
    std::vector<Band> bands;
    // Objects on the page outside the bands, printed on every page; the bands start below
    // pageObjectsHeight mm.
    std::vector<ReportObject> pageObjects;
    double pageObjectsHeight = 0;
    bool noPageWhenEmpty = false;  // no page at all for a data set without rows

    const Band* FindBand(const std::string& bandName) const;
};

// Builders for templates written as data.
Band MakeBand(BandKind kind, std::string name, double height, std::vector<ReportObject> objects = {});
ReportObject Text(double x, double y, double w, double h, const QString& text, TextStyle style = {});
ReportObject Line(double x1, double y1, double x2, double y2, double widthPoints = 0.5);
ReportObject Shape(double x, double y, double w, double h, const QColor& fill);
ReportObject Picture(double x, double y, double w, double h, const QString& resource);
TextStyle Font(double size, bool bold = false, const QColor& color = Qt::black,
               Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop);

}  // namespace hadr::report
