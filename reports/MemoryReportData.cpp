/*
 * Holds rows as maps keyed by upper-cased field names, with a cursor index that First and Next
 * move and Field reads.
 */
#include "reports/MemoryReportData.h"

#include <stdexcept>

#include "reports/ReportText.h"

namespace hadr {

MemoryReportData::MemoryReportData(std::string name, std::vector<Row> rows) : m_name(std::move(name)) {
    // Keys kept upper-cased so that a look-up ignores case as the store's field names do.
    for (Row& row : rows) {
        Row upper;
        // Names differing only in case collide; the map's sorted order makes the last win, so
        // given "Name" and "name" the value of "name" is kept.
        for (auto& [field, value] : row) upper[UpperAscii(field)] = std::move(value);
        m_rows.push_back(std::move(upper));
    }
}

bool MemoryReportData::First() {
    m_at = 0;
    return !m_rows.empty();
}

bool MemoryReportData::Next() {
    if (m_at < m_rows.size()) ++m_at;
    return m_at < m_rows.size();
}

quorvane::Value MemoryReportData::Field(const std::string& name) {
    if (m_at >= m_rows.size()) throw std::out_of_range("No current row in " + m_name);
    const Row& row = m_rows[m_at];
    auto found = row.find(UpperAscii(name));
    return found == row.end() ? quorvane::Value::Null() : found->second;
}

}  // namespace hadr
