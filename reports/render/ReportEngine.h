// Prepares a report: walks the template's data set once and places its bands on pages.
//
// Order on a page: the objects outside the bands, the report title (first page only), the page header,
// the column header, then the rows; the column footer follows the rows of each page and the page
// footer stands at the page's bottom. A group header prints when its field's value changes (and before
// the first row). A master data band prints once per row with its child bands after it.
//
// Pagination never loses text: a band that does not fit in what is left of a page goes to the next
// page, and a band taller than a page is split between lines of its texts over as many pages as it
// needs. "Kept together" moves a band (with its children), or a group header with the rows of its group,
// to a new page when it would fit there whole.
//
// Aggregates count the rows their band printed; after the column footer prints, each is reset unless it
// keeps a running total. A report over a data set without rows prints its frame bands on one page,
// or no page at all when the template says so.
//
// Preparation may run in steps (PrepareSome), so that a preview can show the first pages at once; the
// data set must not be moved by anyone else meanwhile. Data set errors pass through.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/Clock.h"
#include "reports/ReportDataSet.h"
#include "reports/render/PreparedReport.h"
#include "reports/render/ReportTemplate.h"

namespace hadr::report {

// The program's variables: the value (Windows-1252) of a name the template does not define, compared
// without regard to case; nothing prints empty.
using ReportVariables = std::function<std::optional<std::string>(const std::string& name)>;

class ReportEngine {
public:
    ReportEngine(const ReportTemplate& report, ReportDataSet& data, ReportVariables variables, LocalDateTime now,
                 PageStoreLimits limits = {});
    ~ReportEngine();
    ReportEngine(const ReportEngine&) = delete;
    ReportEngine& operator=(const ReportEngine&) = delete;

    // Prepares up to `rows` more rows of the data set; true once the report is complete. The result holds
    // the pages completed so far (not the one being filled).
    bool PrepareSome(int rows);
    bool Finished() const;
    // Rows prepared so far, and the rows the data set reported (-1 unknown).
    int RowsDone() const;
    int RowCount() const;

    const PreparedReport& Result() const;
    PreparedReport& Result();

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

// Prepares the whole report. `progress` gets the percentage of rows done and answers false to stop,
// which leaves nothing (an empty optional).
std::optional<PreparedReport> PrepareReport(const ReportTemplate& report, ReportDataSet& data,
                                            ReportVariables variables, LocalDateTime now,
                                            const std::function<bool(int percent)>& progress = {},
                                            PageStoreLimits limits = {});

}  // namespace hadr::report
