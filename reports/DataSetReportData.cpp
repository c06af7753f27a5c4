/*
 * Wraps a store dataset for a report walk: the constructor takes the current bookmark and suspends
 * display updates, the destructor returns there and resumes them, and field look-ups are cached
 * between rows.
 */
#include "reports/DataSetReportData.h"

#include <stdexcept>

#include "reports/ReportText.h"
#include "store/components/TField.h"

namespace hadr {

DataSetReportData::DataSetReportData(std::string name, quorvane::TDataSet& dataSet)
    : m_name(std::move(name)), m_dataSet(dataSet) {
    m_return = m_dataSet.GetBookmark();
    m_dataSet.DisableControls();
}

DataSetReportData::~DataSetReportData() {
    // The grid comes back on the record it showed before the report walked the view.
    try {
        // A failed return is swallowed so that EnableControls below still runs and no exception
        // leaves the destructor.
        if (m_dataSet.Active() && m_return && m_dataSet.BookmarkValid(m_return)) m_dataSet.GotoBookmark(m_return);
    } catch (...) {
    }
    m_dataSet.EnableControls();
}

bool DataSetReportData::First() {
    m_dataSet.First();
    return !m_dataSet.Eof();
}

bool DataSetReportData::Next() {
    m_dataSet.Next();
    return !m_dataSet.Eof();
}

int DataSetReportData::RowCount() {
    return m_dataSet.RecordCount();
}

quorvane::TField& DataSetReportData::FieldNamed(const std::string& name) {
    const std::string key = UpperAscii(name);
    // Cached under the upper-cased name, so "Referrer" and "REFERRER" share one look-up, while the
    // dataset is asked with the name as given.
    auto found = m_fields.find(key);
    if (found != m_fields.end()) return *found->second;
    quorvane::TField* field = m_dataSet.FindField(name);
    if (!field) throw std::out_of_range("Field '" + name + "' not found in " + m_name);
    m_fields[key] = field;
    return *field;
}

quorvane::Value DataSetReportData::Field(const std::string& name) {
    quorvane::TField& field = FieldNamed(name);
    quorvane::Value value = field.Value();
    if (value.IsNull() && field.DataType() == quorvane::ftBoolean) return quorvane::Value::Boolean(false);
    return value;
}

}  // namespace hadr
