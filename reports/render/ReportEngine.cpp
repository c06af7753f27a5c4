/*
 * Turns a report template and a data set into a PreparedReport, one batch of rows at a time. The
 * constructor picks the bands by kind and compiles every text. PrepareSome then lays out the
 * master band and its children for each row, places them on the page being filled with page breaks
 * and splits, and hands each finished page to the result. A page opens with the page objects, the
 * title (first page only), the page header and the column header, and closes with the column
 * footer and page footer. Aggregates grow as bands that carry contributions are emitted; where a
 * column footer exists, the aggregates that are not running start again on each page.
 */
#include "reports/render/ReportEngine.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "reports/ReportText.h"
#include "reports/render/ReportExpression.h"
#include "reports/render/TextMetrics.h"
#include "store/components/FieldText.h"
#include "store/platform/Windows1252.h"

namespace hadr::report {

namespace {

constexpr double kEpsilon = 0.01;

// Data set texts are Windows-1252 bytes; they are converted to UTF-8 for QString.
QString FromBytes(const std::string& text) {
    return QString::fromStdString(quorvane::Windows1252ToUtf8(text));
}

// Turns a field's value into a number for aggregates. Integers and booleans are used as they are,
// and a string is parsed after trimming: "  12.5 " gives 12.5 and unparseable text gives 0. Any
// other kind gives 0.
double NumberOf(const quorvane::Value& value) {
    using Kind = quorvane::Value::Kind;
    switch (value.kind) {
        case Kind::kInteger:
        case Kind::kBoolean:
            return static_cast<double>(value.i);
        case Kind::kFloat:
            return value.f;
        case Kind::kString: {
            bool ok = false;
            const double number = QString::fromStdString(value.s).trimmed().toDouble(&ok);
            return ok ? number : 0;
        }
        default:
            return 0;
    }
}

// Used for hideZeros: "0", "0.00" and " -0 " count as zero, and text that is not a number never
// does.
bool IsZeroText(const QString& text) {
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    return ok && number == 0;
}

// An object placed within its band, before the band has a place on a page.
struct LaidObject {
    const ReportObject* source = nullptr;
    ObjectKind kind = ObjectKind::kText;
    QRectF rect;  // points; x from the page's left edge, y from the band's top
    QStringList lines;
    uint32_t style = 0;
    double lineHeight = 0;
    bool hasTotalPages = false;
};

struct LaidBand {
    BandKind kind = BandKind::kMasterData;
    std::vector<LaidObject> objects;
    double height = 0;
    // Filled only for a row's band, and added to the totals when the band is emitted, so a split
    // band counts its row once.
    std::vector<std::pair<int, double>> contributions;  // aggregate index, value of the row
};

// The rects of upward lines have their top below their bottom; these give the visual extent either
// way.
double Top(const QRectF& rect) {
    return std::min(rect.top(), rect.bottom());
}
double Bottom(const QRectF& rect) {
    return std::max(rect.top(), rect.bottom());
}

}  // namespace

class ReportEngine::Impl {
public:
    Impl(const ReportTemplate& report, ReportDataSet& data, ReportVariables variables, LocalDateTime now,
         PageStoreLimits limits)
        : m_report(report), m_data(data), m_variables(std::move(variables)), m_now(now), m_result(limits) {
        m_result.name = report.name;
        m_result.pageSize = QSizeF(Points(report.paper.width()), Points(report.paper.height()));
        // For each single band kind, the last band of that kind in the template is used; for
        // master data, the first.
        for (const Band& band : report.bands) {
            switch (band.kind) {
                case BandKind::kReportTitle:
                    m_title = &band;
                    break;
                case BandKind::kPageHeader:
                    m_pageHeader = &band;
                    break;
                case BandKind::kColumnHeader:
                    m_columnHeader = &band;
                    break;
                case BandKind::kGroupHeader:
                    m_groupHeader = &band;
                    break;
                case BandKind::kMasterData:
                    if (!m_master) m_master = &band;
                    break;
                case BandKind::kColumnFooter:
                    m_columnFooter = &band;
                    break;
                case BandKind::kPageFooter:
                    m_pageFooter = &band;
                    break;
                case BandKind::kChild:
                    break;
            }
            // Compiled once here and keyed by the object's address, so the template must outlive
            // the engine and stay unchanged.
            for (const ReportObject& object : band.objects) Compile(object);
        }
        for (const ReportObject& object : report.pageObjects) Compile(object);
        if (m_groupHeader) {
            std::vector<AggregateTerm> none;
            // The group field is compiled with its own empty aggregate list, so it adds no
            // aggregates.
            m_groupField = CompileText(
                QStringLiteral("[") + QString::fromStdString(m_groupHeader->groupField) + QStringLiteral("]"), none);
            // A bare field name belongs to the report's data set.
            for (ExpressionPart& part : m_groupField.parts) {
                if (part.kind == ExpressionPart::Kind::kVariable) {
                    part.kind = ExpressionPart::Kind::kField;
                    part.dataSet = report.dataSet;
                }
            }
        }
        // One value and one seen-flag for each aggregate found while compiling.
        m_aggregateValues.assign(m_aggregates.size(), 0.0);
        m_aggregateSeen.assign(m_aggregates.size(), false);
    }

    // Returns true once every row is done and the last page is closed; later calls change nothing.
    bool PrepareSome(int rows) {
        if (!m_started) Start();
        while (!m_finished && rows-- > 0) {
            if (!m_rowValid) {
                Finish();
                break;
            }
            ProcessRow();
            ++m_rowsDone;
            // The next row becomes current only after this one is laid out; an invalid row ends
            // the report at the next loop pass or at the check below.
            m_rowValid = m_data.Next();
        }
        // Finishes in the same call that used up the data, rather than waiting for another call.
        if (!m_finished && !m_rowValid) Finish();
        return m_finished;
    }

    bool Finished() const { return m_finished; }
    int RowsDone() const { return m_rowsDone; }
    int RowCount() const { return m_rowCount; }
    PreparedReport& Result() { return m_result; }

private:
    void Compile(const ReportObject& object) {
        if (object.kind == ObjectKind::kText) m_compiled[&object] = CompileText(object.text, m_aggregates);
    }

    void Start() {
        m_started = true;
        m_rowCount = m_data.RowCount();
        m_rowValid = m_data.First();
        // With no rows and noPageWhenEmpty the report has zero pages; otherwise an empty data set
        // still gets one page with its headers and footers.
        if (!m_rowValid && m_report.noPageWhenEmpty) {
            m_finished = true;
            m_result.complete = true;
            return;
        }
        StartPage();
    }

    void Finish() {
        FlushGroup();
        EndPage();
        m_finished = true;
        m_result.complete = true;
    }

    void ProcessRow() {
        if (m_groupHeader) {
            // Evaluated without an object, so the field gets no format.
            const QString value = Evaluate(m_groupField, nullptr);
            // The first row always opens a group, since m_groupValue starts empty.
            if (!m_groupValue || *m_groupValue != value) {
                FlushGroup();
                m_groupValue = value;
                LaidBand header = Lay(*m_groupHeader);
                // Kept together: the header and the group's rows are collected and placed as one
                // sequence when the group ends or outgrows a page.
                if (m_groupHeader->keepTogether) {
                    m_buffering = true;
                    m_bufferHeight = header.height;
                    m_buffer.push_back(std::move(header));
                } else {
                    PlaceSequence({std::move(header)}, false);
                }
            }
        }
        if (!m_master) return;
        std::vector<LaidBand> unit;
        unit.push_back(Lay(*m_master));
        // Follows each band's child name; a name that finds no band ends the chain.
        for (const Band* band = m_master; !band->child.empty();) {
            band = m_report.FindBand(band->child);
            if (!band) break;
            unit.push_back(Lay(*band));
        }
        if (m_buffering) {
            for (LaidBand& band : unit) {
                m_bufferHeight += band.height;
                m_buffer.push_back(std::move(band));
            }
            // A group taller than a page cannot be kept together: what is collected goes out now.
            if (m_bufferHeight > BodyHeight()) {
                std::vector<LaidBand> buffer = std::move(m_buffer);
                m_buffer.clear();
                m_buffering = false;
                PlaceSequence(std::move(buffer), true);
            }
        } else {
            PlaceSequence(std::move(unit), m_master->keepTogether);
        }
    }

    void FlushGroup() {
        if (!m_buffering) return;
        std::vector<LaidBand> buffer = std::move(m_buffer);
        m_buffer.clear();
        m_buffering = false;
        PlaceSequence(std::move(buffer), true);
    }

    // The room for rows on an empty page, between the headers and the footers.
    double BodyHeight() const { return m_bottomLimit - m_bodyTop; }

    // Bands printed one after the other; kept together, they start a new page when they would fit on
    // one but not in what is left of this one. Kept together and taller than a page, the first of them
    // still stays with the second.
    void PlaceSequence(std::vector<LaidBand> bands, bool keepTogether) {
        // Applies only on a page that already has rows, since a new page would give an empty one
        // no more room. With m_y at 600, the limit at 750 and bands of 80 and 120, the need of 200
        // exceeds 150, so a new page starts. Bands totalling 900 against 700 of body need room
        // only for their first two.
        if (keepTogether && m_pageHasRows && !bands.empty()) {
            double total = 0;
            for (const LaidBand& band : bands) total += band.height;
            double firstTwo = bands[0].height + (bands.size() > 1 ? bands[1].height : 0);
            const double need = total <= BodyHeight() ? total : std::min(firstTwo, BodyHeight());
            if (m_y + need > m_bottomLimit + kEpsilon) NewPage();
        }
        for (LaidBand& band : bands) PlaceBand(std::move(band));
    }

    void PlaceBand(LaidBand band) {
        for (;;) {
            // Allows 0.01 point of overrun before a band counts as not fitting.
            if (m_y + band.height <= m_bottomLimit + kEpsilon) {
                Emit(band, m_y);
                m_y += band.height;
                m_pageHasRows = true;
                return;
            }
            // A band that would fit on a fresh page moves there whole; on a page without rows, or
            // when taller than the body, it is split instead.
            if (m_pageHasRows && band.height <= BodyHeight() + kEpsilon) {
                NewPage();
                continue;
            }
            // Split at the room left; the loop goes on with the rest until it fits.
            auto [first, rest] = Split(band, m_bottomLimit - m_y);
            Emit(first, m_y);
            m_pageHasRows = true;
            NewPage();
            // The rest belongs to the same row: its aggregates were counted with the first part.
            rest.contributions.clear();
            band = std::move(rest);
        }
    }

    std::pair<LaidBand, LaidBand> Split(const LaidBand& band, double available) const {
        // A negative room, where the page already overran, cuts at the band's top.
        double cut = std::max(available, 0.0);
        auto linesBefore = [&](const LaidObject& object, double at) {
            // Counts the lines that lie wholly above `at`: with top 0, padding 1, line height 12
            // and a cut at 40, floor(39.01 / 12) = 3. A text with no line height keeps all its
            // lines.
            if (object.lineHeight <= 0) return static_cast<int>(object.lines.size());
            const int fit =
                static_cast<int>(std::floor((at - object.rect.top() - kTextPadding + kEpsilon) / object.lineHeight));
            return std::clamp(fit, 0, static_cast<int>(object.lines.size()));
        };
        auto straddles = [&](const LaidObject& object, double at) {
            return Top(object.rect) < at - kEpsilon && Bottom(object.rect) > at + kEpsilon;
        };
        // Something must go on this page: when nothing would, the first line of the highest text goes.
        bool progress = false;
        double firstLine = -1;
        for (const LaidObject& object : band.objects) {
            if (Bottom(object.rect) <= cut + kEpsilon && object.kind == ObjectKind::kText) progress = true;
            if (object.kind == ObjectKind::kText && straddles(object, cut)) {
                if (linesBefore(object, cut) > 0) progress = true;
                const double lineBottom = object.rect.top() + kTextPadding + object.lineHeight;
                if (!object.lines.isEmpty() && (firstLine < 0 || lineBottom < firstLine)) firstLine = lineBottom;
            }
        }
        // Moves the cut down to the bottom of the highest first line among the straddling texts,
        // so at least one line goes on this page.
        if (!progress && firstLine > 0) cut = std::max(cut, firstLine);
        // A cut still at the top would make no progress and PlaceBand would loop, so one point of
        // band goes here instead, or the whole band if it is shorter.
        if (cut <= kEpsilon) cut = std::min(band.height, 1.0);

        LaidBand first, rest;
        first.kind = rest.kind = band.kind;
        first.contributions = band.contributions;
        double lowerBy = 0;  // how much lower than a plain move the rest of a split text lands
        for (const LaidObject& object : band.objects) {
            if (object.kind == ObjectKind::kText && straddles(object, cut)) {
                const int k = linesBefore(object, cut);
                // Where the first remaining line starts relative to the cut. With k = 3 above, 3 x
                // 12 - 40 = -4: that line began above the cut, so the rest is lowered by 4 to keep
                // it whole.
                const double virtualTop = object.rect.top() + k * object.lineHeight - cut;
                if (k < object.lines.size()) lowerBy = std::max(lowerBy, -virtualTop);
            }
        }
        for (const LaidObject& object : band.objects) {
            if (Bottom(object.rect) <= cut + kEpsilon) {
                first.objects.push_back(object);
            } else if (Top(object.rect) >= cut - kEpsilon) {
                LaidObject moved = object;
                // Objects below the cut move up to the next page's band top, then down by lowerBy
                // so they stay clear of the text continued above them.
                moved.rect.translate(0, -cut + lowerBy);
                rest.objects.push_back(std::move(moved));
            } else if (object.kind == ObjectKind::kText) {
                const int k = linesBefore(object, cut);
                LaidObject head = object;
                head.lines = object.lines.mid(0, k);
                // The head keeps its left, top and width, and ends at the cut.
                head.rect.setBottom(cut);
                first.objects.push_back(std::move(head));
                if (k < object.lines.size()) {
                    LaidObject tail = object;
                    tail.lines = object.lines.mid(k);
                    const double top = std::max(0.0, object.rect.top() + k * object.lineHeight - cut);
                    tail.rect = QRectF(object.rect.left(), top, object.rect.width(),
                                       tail.lines.size() * object.lineHeight + 2 * kTextPadding);
                    rest.objects.push_back(std::move(tail));
                }
            } else if (object.kind == ObjectKind::kPicture) {
                // Pictures are not cut: a straddling picture stays whole in the first part.
                first.objects.push_back(object);
            } else {
                // Shapes, frames and vertical lines: the part above the cut here, the rest on the next page.
                LaidObject head = object, tail = object;
                // The direction is kept: each half runs between the cut line, or the new band top,
                // and its own original end.
                const bool down = object.rect.top() <= object.rect.bottom();
                if (down) {
                    head.rect.setBottom(cut);
                    tail.rect.setTop(0);
                    tail.rect.setBottom(object.rect.bottom() - cut);
                } else {
                    head.rect.setTop(cut);
                    tail.rect.setBottom(0);
                    tail.rect.setTop(object.rect.top() - cut);
                }
                first.objects.push_back(std::move(head));
                rest.objects.push_back(std::move(tail));
            }
        }
        // The first part ends exactly at the cut. The rest is at least the remaining height plus
        // lowerBy, and tall enough to cover every moved object.
        first.height = cut;
        rest.height = std::max(0.0, band.height - cut + lowerBy);
        for (const LaidObject& object : rest.objects) rest.height = std::max(rest.height, Bottom(object.rect));
        return {std::move(first), std::move(rest)};
    }

    void Emit(const LaidBand& band, double top) {
        // Every emitted band gets the next number, including page objects, headers and each part
        // of a split band.
        const uint32_t row = m_bandsPrinted++;
        for (const auto& [index, value] : band.contributions) {
            const AggregateTerm& aggregate = m_aggregates[static_cast<size_t>(index)];
            double& total = m_aggregateValues[static_cast<size_t>(index)];
            // Sums add each row's value; any other function keeps the largest value seen, and the
            // first value is taken as it is.
            if (aggregate.function == AggregateTerm::Function::kSum) {
                total += value;
            } else if (!m_aggregateSeen[static_cast<size_t>(index)] || value > total) {
                total = value;
            }
            m_aggregateSeen[static_cast<size_t>(index)] = true;
        }
        PreparedPage& page = *m_page;
        for (const LaidObject& object : band.objects) {
            PageItem item;
            item.kind = object.kind;
            item.band = band.kind;
            item.style = object.style;
            item.row = row;
            item.hasTotalPages = object.hasTotalPages;
            // Band coordinates become page coordinates here.
            item.rect = object.rect.translated(0, top);
            item.text =
                object.kind == ObjectKind::kPicture ? object.source->picture : object.lines.join(QLatin1Char('\n'));
            page.items.push_back(std::move(item));
        }
    }

    void StartPage() {
        m_page.emplace();
        ++m_pageNumber;
        const Margins& margins = m_report.margins;
        m_y = Points(margins.top);
        if (!m_report.pageObjects.empty()) {
            // Laid from the template's own objects so that their compiled texts are found.
            LaidBand laid =
                LayObjects(m_report.pageObjects, BandKind::kPageHeader, m_report.pageObjectsHeight, {}, false);
            // Emitted at the top margin as a page-header band.
            Emit(laid, m_y);
        }
        // This height is reserved even when there are no page objects.
        m_y += Points(m_report.pageObjectsHeight);
        if (m_pageNumber == 1 && m_title) PlaceFixed(*m_title);
        if (m_pageHeader) PlaceFixed(*m_pageHeader);
        if (m_columnHeader) PlaceFixed(*m_columnHeader);
        m_bodyTop = m_y;
        // Only measured, so the footers' suppress-repeated state and aggregates stay untouched;
        // the real footers are laid out at EndPage.
        const double footer = m_pageFooter ? Lay(*m_pageFooter, true).height : 0;
        const double columnFooter = m_columnFooter ? Lay(*m_columnFooter, true).height : 0;
        // With a page 842 high, a bottom margin of 10 mm (28.35), a footer of 30 and a column
        // footer of 20, the footer top is 783.65 and the bottom limit 763.65.
        m_footerTop = m_result.pageSize.height() - Points(margins.bottom) - footer;
        m_bottomLimit = m_footerTop - columnFooter;
        // A page always has some room for rows, even under headers taller than the page.
        if (m_bottomLimit < m_bodyTop + 12) m_bottomLimit = m_bodyTop + 12;
        m_pageHasRows = false;
    }

    void PlaceFixed(const Band& band) {
        LaidBand laid = Lay(band);
        Emit(laid, m_y);
        m_y += laid.height;
    }

    void EndPage() {
        if (!m_page) return;
        if (m_columnFooter) {
            LaidBand laid = Lay(*m_columnFooter);
            // The column footer follows the last row directly and shows the totals of the rows
            // emitted so far; the totals that are not running then start again for the next page.
            Emit(laid, m_y);
            m_y += laid.height;
            for (size_t i = 0; i < m_aggregates.size(); ++i) {
                if (!m_aggregates[i].running) {
                    m_aggregateValues[i] = 0;
                    m_aggregateSeen[i] = false;
                }
            }
        }
        if (m_pageFooter) {
            LaidBand laid = Lay(*m_pageFooter);
            // Pinned to the footer area, or placed lower when rows reached past it.
            Emit(laid, std::max(m_y, m_footerTop));
        }
        // The page is complete: it goes to the report, to be shown, and packed away in time.
        m_result.AddPage(std::move(*m_page));
        m_page.reset();
    }

    void NewPage() {
        EndPage();
        StartPage();
    }

    QString Evaluate(const CompiledText& text, const ReportObject* object) {
        QString out;
        for (const ExpressionPart& part : text.parts) {
            using Kind = ExpressionPart::Kind;
            switch (part.kind) {
                case Kind::kLiteral:
                    out += part.literal;
                    break;
                case Kind::kField:
                    // Once the data has ended, as in the last page's footers, fields give nothing.
                    if (m_rowValid) {
                        out += FromBytes(ReportValueText(m_data.Field(part.name), object ? object->format : ""));
                    }
                    break;
                case Kind::kVariable:
                    if (m_variables) {
                        // A variable the callback does not know adds nothing.
                        if (std::optional<std::string> value = m_variables(part.name)) out += FromBytes(*value);
                    }
                    break;
                case Kind::kDate:
                    // Date and time come from the moment given to the constructor, so every page
                    // shows the same one.
                    out += QString::fromStdString(quorvane::FormatShortDate(m_now.day));
                    break;
                case Kind::kTime:
                    out += QString::fromStdString(quorvane::FormatLongTime(m_now.milliseconds));
                    break;
                case Kind::kPage:
                    out += QString::number(m_pageNumber);
                    break;
                case Kind::kTotalPages:
                    // Replaced by the page count when the item is painted; see ItemText.
                    out += kTotalPagesMarker;
                    break;
                case Kind::kAggregate:
                    out += QString::fromStdString(
                        quorvane::FormatFloat(m_aggregateValues[static_cast<size_t>(part.aggregate)]));
                    break;
            }
        }
        return out;
    }

    LaidBand Lay(const Band& band, bool measureOnly = false) {
        LaidBand laid = LayObjects(band.objects, band.kind, band.height, band.name, measureOnly);
        return laid;
    }

    LaidBand LayObjects(const std::vector<ReportObject>& objects, BandKind kind, double designHeight,
                        const std::string& bandName, bool measureOnly) {
        LaidBand laid;
        laid.kind = kind;
        const double left = Points(m_report.margins.left);
        std::vector<double> growth(objects.size(), 0.0);
        laid.objects.reserve(objects.size());
        for (size_t i = 0; i < objects.size(); ++i) {
            const ReportObject& object = objects[i];
            LaidObject out;
            out.source = &object;
            out.kind = object.kind;
            // Template positions in millimetres become points: x from the page edge, with the left
            // margin added, and y from the band's top.
            out.rect = QRectF(left + Points(object.rect.left()), Points(object.rect.top()), Points(object.rect.width()),
                              Points(object.rect.height()));
            ItemStyle style;
            style.text = object.style;
            style.fill = object.fill;
            style.frame = object.frame;
            style.frameWidth = object.frameWidth;
            style.frameColor = object.frameColor;
            style.indent = Points(object.indent);
            if (object.kind == ObjectKind::kText) {
                const CompiledText& compiled = m_compiled.at(&object);
                QString text = Evaluate(compiled, &object);
                if (object.hideZeros && IsZeroText(text)) text.clear();
                if (object.suppressRepeated) {
                    // First sight records the text. A repeat of the last printed value is blanked,
                    // and a change becomes the new last value; measuring neither blanks nor
                    // updates.
                    auto [at, inserted] = m_lastPrinted.try_emplace(&object, text);
                    if (!inserted) {
                        if (at->second == text) {
                            if (!measureOnly) text.clear();
                        } else if (!measureOnly) {
                            at->second = text;
                        }
                    }
                }
                out.hasTotalPages = text.contains(kTotalPagesMarker);
                const double width = out.rect.width() - 2 * kTextPadding - style.indent;
                // Broken to the box width less padding and indent, but never to less than 1 point.
                out.lines = m_metrics.BreakLines(object.style, text, std::max(width, 1.0), object.style.wrap);
                style.lineHeight = m_metrics.LineHeight(object.style);
                style.ascent = m_metrics.Ascent(object.style);
                out.lineHeight = style.lineHeight;
                const double needed = out.lines.size() * style.lineHeight + 2 * kTextPadding;
                // Only growing texts get taller; the others keep their design height however many
                // lines they hold.
                if (object.grows && needed > out.rect.height()) {
                    growth[i] = needed - out.rect.height();
                    out.rect.setHeight(needed);
                }
            }
            // Equal looks share one index in the report's style table.
            out.style = m_result.StyleIndex(style);
            laid.objects.push_back(std::move(out));
        }
        // An object moves down by what the objects above it (overlapping it across) grew.
        std::vector<size_t> order(objects.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        // Stable, so objects with the same top keep their template order.
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return Top(objects[a].rect) < Top(objects[b].rect); });
        std::vector<double> shift(objects.size(), 0.0);
        for (size_t bi = 0; bi < order.size(); ++bi) {
            const size_t b = order[bi];
            const QRectF& below = objects[b].rect;
            for (size_t ai = 0; ai < bi; ++ai) {
                const size_t a = order[ai];
                const QRectF& above = objects[a].rect;
                const bool across = std::min(above.right(), below.right()) > std::max(above.left(), below.left());
                // An object lower than one that overlaps it horizontally moves down by that one's
                // growth plus that one's own move. If A grows by 10, B under A moves 10, and C
                // under B moves at least 10 plus B's growth.
                if (across && Bottom(above) <= Top(below) + kEpsilon)
                    shift[b] = std::max(shift[b], shift[a] + growth[a]);
            }
        }
        // The band is at least its design height and reaches down to its lowest object.
        laid.height = Points(designHeight);
        for (size_t i = 0; i < laid.objects.size(); ++i) {
            laid.objects[i].rect.translate(0, Points(shift[i]) > 0 ? shift[i] : 0);
            laid.height = std::max(laid.height, Bottom(laid.objects[i].rect));
        }
        for (size_t i = 0; i < laid.objects.size(); ++i) {
            // Stretched to the band's final height, so such objects match a row that grew.
            if (objects[i].stretchToTallest) laid.objects[i].rect.setBottom(laid.height);
        }
        // Only bands laid out for printing while a row is current add values; a band adds to each
        // aggregate whose band name matches its own.
        if (!measureOnly && !bandName.empty() && m_rowValid) {
            for (size_t i = 0; i < m_aggregates.size(); ++i) {
                if (m_aggregates[i].band == bandName)
                    laid.contributions.emplace_back(static_cast<int>(i), NumberOf(m_data.Field(m_aggregates[i].field)));
            }
        }
        return laid;
    }

    const ReportTemplate& m_report;
    ReportDataSet& m_data;
    ReportVariables m_variables;
    LocalDateTime m_now;
    PreparedReport m_result;
    // Empty between pages; Emit needs it engaged.
    std::optional<PreparedPage> m_page;  // the page being filled
    int m_pageNumber = 0;
    TextMetrics m_metrics;
    // Keyed by the object's address in the template.
    std::map<const ReportObject*, CompiledText> m_compiled;
    std::vector<AggregateTerm> m_aggregates;
    std::vector<double> m_aggregateValues;
    std::vector<bool> m_aggregateSeen;
    // The last text printed by each suppress-repeated object, keyed by address.
    std::map<const ReportObject*, QString> m_lastPrinted;
    CompiledText m_groupField;
    const Band *m_title = nullptr, *m_pageHeader = nullptr, *m_columnHeader = nullptr, *m_groupHeader = nullptr,
               *m_master = nullptr, *m_columnFooter = nullptr, *m_pageFooter = nullptr;

    bool m_started = false, m_finished = false, m_rowValid = false;
    int m_rowsDone = 0, m_rowCount = -1;
    // All in points from the page top: the next free position, the top of the body, the lowest
    // position rows may reach, and the top of the page footer.
    double m_y = 0, m_bodyTop = 0, m_bottomLimit = 0, m_footerTop = 0;
    bool m_pageHasRows = false;
    uint32_t m_bandsPrinted = 0;
    // Empty until the first row, so that row always starts a group.
    std::optional<QString> m_groupValue;
    bool m_buffering = false;
    std::vector<LaidBand> m_buffer;
    double m_bufferHeight = 0;
};

ReportEngine::ReportEngine(const ReportTemplate& report, ReportDataSet& data, ReportVariables variables,
                           LocalDateTime now, PageStoreLimits limits)
    : m_impl(std::make_unique<Impl>(report, data, std::move(variables), now, limits)) {}

ReportEngine::~ReportEngine() = default;

bool ReportEngine::PrepareSome(int rows) {
    return m_impl->PrepareSome(rows);
}
bool ReportEngine::Finished() const {
    return m_impl->Finished();
}
int ReportEngine::RowsDone() const {
    return m_impl->RowsDone();
}
int ReportEngine::RowCount() const {
    return m_impl->RowCount();
}
const PreparedReport& ReportEngine::Result() const {
    return m_impl->Result();
}
PreparedReport& ReportEngine::Result() {
    return m_impl->Result();
}

std::optional<PreparedReport> PrepareReport(const ReportTemplate& report, ReportDataSet& data,
                                            ReportVariables variables, LocalDateTime now,
                                            const std::function<bool(int percent)>& progress, PageStoreLimits limits) {
    ReportEngine engine(report, data, std::move(variables), now, limits);
    // 500 rows per batch; progress is asked between batches.
    while (!engine.PrepareSome(500)) {
        if (progress) {
            const int count = engine.RowCount();
            // Rows done over the row count, held at 99 until the end: 1500 of 6000 gives 25, and
            // an unknown or zero count gives 0.
            const int percent = count > 0 ? static_cast<int>(100LL * engine.RowsDone() / count) : 0;
            // A false answer cancels, and the partly prepared report is dropped.
            if (!progress(std::min(percent, 99))) return std::nullopt;
        }
    }
    if (progress && !progress(100)) return std::nullopt;
    // Moved out of the engine, which is destroyed on return.
    return std::move(engine.Result());
}

}  // namespace hadr::report
