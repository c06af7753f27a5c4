// A dataset of the store as a report data set: the dataset as filtered and ordered at the moment, walked
// with its display updates suspended (no grid redraws per row) and put back on the record it was on when
// the walk ends, however it ends. The report neither opens nor closes the dataset.
//
// The dataset is not owned and must stay open for the data set's life.
#pragma once

#include <map>
#include <string>

#include "reports/ReportDataSet.h"
#include "store/components/DataSetTypes.h"
#include "store/components/TDataSet.h"

namespace hadr {

class DataSetReportData : public ReportDataSet {
public:
    DataSetReportData(std::string name, quorvane::TDataSet& dataSet);
    ~DataSetReportData() override;
    DataSetReportData(const DataSetReportData&) = delete;
    DataSetReportData& operator=(const DataSetReportData&) = delete;

    const std::string& Name() const override { return m_name; }
    bool First() override;
    bool Next() override;
    quorvane::Value Field(const std::string& name) override;
    int RowCount() override;

private:
    quorvane::TField& FieldNamed(const std::string& name);

    std::string m_name;
    quorvane::TDataSet& m_dataSet;
    quorvane::TBookmark m_return;
    std::map<std::string, quorvane::TField*> m_fields;  // by upper-cased name
};

}  // namespace hadr
