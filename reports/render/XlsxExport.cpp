#include <xlsxwriter.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "reports/render/ExportWriters.h"

namespace hadr::report {

namespace {

// Excel holds at most this many characters in a cell; a longer text goes on in the cells below.
constexpr int kCellLimit = 32767;

uint32_t Rgb(const QColor& colour) {
    return (static_cast<uint32_t>(colour.red()) << 16) | (static_cast<uint32_t>(colour.green()) << 8) |
           static_cast<uint32_t>(colour.blue());
}

}  // namespace

// A worksheet of rows per line of the report (empty lines left out), cells in the columns of the texts'
// left edges, numbers as numbers and every other text as a string (never a formula); a page break before
// each page's first row; fonts, colours and backgrounds as cell formats; no merged cells. A report with
// more lines than a worksheet has rows goes on in "Report 2", "Report 3", ...
//
// Rows are handed to the library in order and it writes each to its temporary file as the next begins, so
// a report of any length holds one row in memory.
void WriteXlsx(const PreparedReport& report, const std::string& path, uint32_t rowsPerSheet) {
    const ReportGrid grid = MakeGrid(report);
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* workbook = workbook_new_opt(path.c_str(), &options);
    if (!workbook) throw ExportError("Cannot write " + path);
    std::map<uint32_t, lxw_format*> formats;
    auto formatOf = [&](uint32_t index) {
        auto found = formats.find(index);
        if (found != formats.end()) return found->second;
        const ItemStyle& style = report.styles[index];
        lxw_format* format = workbook_add_format(workbook);
        format_set_font_name(format, style.text.family.toUtf8().constData());
        format_set_font_size(format, style.text.size);
        format_set_font_color(format, Rgb(style.text.color));
        if (style.text.bold) format_set_bold(format);
        if (style.text.italic) format_set_italic(format);
        if (style.text.underline) format_set_underline(format, LXW_UNDERLINE_SINGLE);
        if (style.text.align & Qt::AlignRight) format_set_align(format, LXW_ALIGN_RIGHT);
        if (style.text.align & Qt::AlignHCenter) format_set_align(format, LXW_ALIGN_CENTER);
        format_set_align(format, LXW_ALIGN_VERTICAL_TOP);
        format_set_text_wrap(format);
        if (style.fill.isValid()) {
            format_set_pattern(format, LXW_PATTERN_SOLID);
            format_set_bg_color(format, Rgb(style.fill));
        }
        formats[index] = format;
        return format;
    };
    lxw_worksheet* sheet = nullptr;
    int sheets = 0;
    std::vector<lxw_row_t> breaks;
    auto finishSheet = [&] {
        if (!sheet || breaks.empty()) return;
        breaks.push_back(0);
        worksheet_set_h_pagebreaks(sheet, breaks.data());
        breaks.clear();
    };
    auto startSheet = [&] {
        finishSheet();
        ++sheets;
        const std::string name = sheets == 1 ? "Report" : "Report " + std::to_string(sheets);
        sheet = workbook_add_worksheet(workbook, name.c_str());
        for (size_t c = 0; c < grid.columnLefts.size(); ++c) {
            const double points =
                c + 1 < grid.columnLefts.size() ? grid.columnLefts[c + 1] - grid.columnLefts[c] : 80.0;
            // A column's width counts characters of about 5.25 points.
            worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                 std::max(points, 12.0) / 5.25, nullptr);
        }
    };
    startSheet();
    lxw_row_t at = 0;
    int page = -1;
    lxw_error error = LXW_NO_ERROR;
    for (int p = 0; p < report.PageCount() && error == LXW_NO_ERROR; ++p) {
        for (const GridRow& row : grid.RowsOfPage(report, p)) {
            bool empty = true;
            for (const GridCell& cell : row.cells) empty = empty && cell.text.trimmed().isEmpty();
            if (empty) continue;
            // A text longer than a cell goes on in the cells below it: the line takes as many rows.
            lxw_row_t height = 1;
            for (const GridCell& cell : row.cells) {
                if (!IsPlainNumber(cell.text))
                    height = std::max<lxw_row_t>(
                        height, (std::max<qsizetype>(cell.text.size(), 1) + kCellLimit - 1) / kCellLimit);
            }
            if (at > 0 && at + height > std::min<lxw_row_t>(rowsPerSheet, LXW_ROW_MAX)) {
                startSheet();
                at = 0;
                page = -1;
            }
            if (row.page != page) {
                if (page >= 0 && at > 0 && breaks.size() < 1000) breaks.push_back(at);
                page = row.page;
            }
            // Row by row, left to right, as the library writes them.
            for (lxw_row_t part = 0; part < height && error == LXW_NO_ERROR; ++part) {
                for (const GridCell& cell : row.cells) {
                    const lxw_col_t column = static_cast<lxw_col_t>(cell.column);
                    lxw_format* format = formatOf(cell.style);
                    if (IsPlainNumber(cell.text)) {
                        if (part == 0) error = worksheet_write_number(sheet, at, column, cell.text.toDouble(), format);
                    } else if (part == 0 || static_cast<qsizetype>(part) * kCellLimit < cell.text.size()) {
                        const QByteArray utf8 =
                            cell.text.mid(static_cast<qsizetype>(part) * kCellLimit, kCellLimit).toUtf8();
                        error = worksheet_write_string(sheet, at + part, column, utf8.constData(), format);
                    }
                    if (error != LXW_NO_ERROR) break;
                }
            }
            if (error != LXW_NO_ERROR) break;
            at += height;
        }
    }
    finishSheet();
    const lxw_error closed = workbook_close(workbook);
    if (error != LXW_NO_ERROR) throw ExportError(std::string("Cannot write the spreadsheet: ") + lxw_strerror(error));
    if (closed != LXW_NO_ERROR) throw ExportError("Cannot write " + path + ": " + lxw_strerror(closed));
}

}  // namespace hadr::report
