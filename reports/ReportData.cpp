/*
 * Resolves template data set names to the data module's tables, wraps one in a DataSetReportData
 * for a walk, and counts a view's records and distinct referrers in one pass.
 */
#include "reports/ReportData.h"

#include <set>
#include <stdexcept>

#include "register/RegisterContext.h"
#include "reports/DataSetReportData.h"
#include "reports/ReportText.h"
#include "store/components/TField.h"

namespace hadr {

quorvane::TABSTable* DataSetBehind(TDataModule1& data, const std::string& dataSetName) {
    // Compared upper-cased, so "registerReportData" also finds RegisterTable.
    const std::string name = UpperAscii(dataSetName);
    if (name == "REGISTERREPORTDATA") return &data.RegisterTable;
    if (name == "STATSDATABASE") return &data.gSTATS;
    if (name == "PATCHARDB") return &data.PatScanDB;
    if (name == "WORDLISTDATABASE") return &data.WordTAB;
    return nullptr;
}

std::unique_ptr<ReportDataSet> OpenReportData(TDataModule1& data, const std::string& dataSetName) {
    quorvane::TABSTable* table = DataSetBehind(data, dataSetName);
    if (!table) throw std::out_of_range("No report data set named " + dataSetName);
    return std::make_unique<DataSetReportData>(dataSetName, *table);
}

ReferrerCount CountReferrers(quorvane::TDataSet& view) {
    ReferrerCount count;
    std::set<std::string> names;
    ViewUpdatesOff off(view);
    const quorvane::TBookmark back = view.GetBookmark();
    quorvane::TField& referrer = view.FieldByName("REFERRER");
    for (view.First(); !view.Eof(); view.Next()) {
        ++count.records;
        // Names are kept as stored, so "Smith", "SMITH" and an empty referrer count as three
        // referrers.
        names.insert(referrer.AsString());
    }
    // The walk ends at Eof, so the view is put back on its record when the bookmark is still
    // valid.
    if (back && view.BookmarkValid(back)) view.GotoBookmark(back);
    count.referrers = static_cast<int>(names.size());
    return count;
}

}  // namespace hadr
