// The reports the analysis windows start: the pattern index report ("Global Report" of the pattern
// index window) and the word report ("Word Report" of the word list window). The reports room draws
// them; the shell gives the windows an implementation, and a window without one shows its button
// disabled.
#pragma once

#include <string>

namespace hadr {

// Where "Global Report" points the pattern index report's three file exports.
inline constexpr const char* kPatternReportSpreadsheetFile = "PatReportEXCEL.xls";
inline constexpr const char* kPatternReportXmlFile = "PatReportXML.xls";
inline constexpr const char* kPatternReportTextFile = "PatReportTEXT.txt";

class AnalysisReports {
public:
    virtual ~AnalysisReports() = default;
    // The pattern index report over PatScanDB as filtered and ordered, in the preview; its spreadsheet,
    // XML spreadsheet and text exports default to the data folder and the three file names above.
    virtual void ShowPatternIndexReport(const std::string& dataFolder) = 0;
    // The word report over the permanent word list (WordTAB) as filtered and ordered, in the preview.
    virtual void ShowWordReport() = 0;
};

}  // namespace hadr
