// The rows a report walks: one named data set (RegisterReportData, STATSDatabase, PatCharDB,
// WordListDatabase) read from its first row to its last, each field by its name. The report layer
// (reports/render) knows data only through this interface, so templates run alike over a dataset of the
// store and over rows made in memory.
//
// Values are the engine's (store/common/Value.h): strings are Windows-1252 bytes, dates day numbers. A
// Boolean field that holds no value reads as false. Implementations throw for a field the data set does
// not have (std::out_of_range), and pass engine errors through.
#pragma once

#include <string>

#include "store/common/Value.h"

namespace hadr {

class ReportDataSet {
public:
    virtual ~ReportDataSet() = default;
    // The name templates give the data set ("RegisterReportData").
    virtual const std::string& Name() const = 0;
    // Moves to the first row; false when there is none.
    virtual bool First() = 0;
    // Moves to the next row; false past the last.
    virtual bool Next() = 0;
    // The current row's value of a field (names compared without regard to case).
    virtual quorvane::Value Field(const std::string& name) = 0;
    // How many rows a walk will give, for progress; -1 when unknown.
    virtual int RowCount() { return -1; }
};

}  // namespace hadr
