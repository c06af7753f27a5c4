// The data sets the templates name, over the data module's datasets as filtered and ordered at the
// moment: RegisterReportData (RegisterTable), STATSDatabase (gSTATS), PatCharDB (PatScanDB) and
// WordListDatabase (WordTAB). The dataset must be open.
#pragma once

#include <memory>
#include <string>

#include "register/DataModule.h"
#include "reports/ReportDataSet.h"

namespace hadr {

// The dataset behind a data set name; nullptr for an unknown name.
quorvane::TABSTable* DataSetBehind(TDataModule1& data, const std::string& dataSetName);
// The data set for a report walk (display updates off meanwhile, the position put back after). Throws
// std::out_of_range for an unknown name.
std::unique_ptr<ReportDataSet> OpenReportData(TDataModule1& data, const std::string& dataSetName);

// How many records a view holds and from how many distinct referrers (REFERRER, as stored).
struct ReferrerCount {
    int records = 0;
    int referrers = 0;
};
ReferrerCount CountReferrers(quorvane::TDataSet& view);

}  // namespace hadr
