// Rows held in memory as a report data set: tests, and rows the program computes for a report.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "reports/ReportDataSet.h"

namespace hadr {

class MemoryReportData : public ReportDataSet {
public:
    using Row = std::map<std::string, quorvane::Value>;

    // Field names are compared without regard to case; a field missing from a row reads as null.
    MemoryReportData(std::string name, std::vector<Row> rows);

    const std::string& Name() const override { return m_name; }
    bool First() override;
    bool Next() override;
    quorvane::Value Field(const std::string& name) override;
    int RowCount() override { return static_cast<int>(m_rows.size()); }

private:
    std::string m_name;
    std::vector<Row> m_rows;
    size_t m_at = 0;
};

}  // namespace hadr
