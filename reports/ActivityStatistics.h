// The activity statistics: for a period of end dates, per type how many records there are, how many are
// primary items, distributed and completed, from how many distinct referrers, and how many mention each
// of up to five activity tags; written as the rows of STATS for the statistics report.
//
// One pass over the register view. Records are grouped by their type trimmed ("Unknown" for an empty
// one, the type "U2" left out), with the types taken from the records themselves at each run, so a type
// entered after start-up or stored with blanks around it is counted. "Distributed" counts the records
// whose DEANotified is set; referrers are counted exactly, as distinct upper-cased names ("Unknown" for
// none). Rows come in the store's collation order of their types.
//
// The period runs (quarter, dates) leave the register filtered to the period through the end-date
// filter category, so the captions and counts describe it, and ordered by "Assessment".
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/components/TABSDataSet.h"
#include "store/components/TABSTable.h"

namespace hadr {

class FilteredRegisterView;

inline constexpr size_t kActivityTagCount = 5;

// What a statistics run counts of one record.
struct StatisticsRecord {
    std::string type;          // ASSESSED as stored
    std::string referrer;      // REFERRER
    std::string subject;       // REFERSUB
    bool primary = false;      // AddRefer
    bool distributed = false;  // DEANotified
    bool completed = false;    // DISPNOTIFI not empty
};

struct StatisticsRow {
    std::string type;  // trimmed; "Unknown" for the empty type
    int total = 0, primary = 0, notified = 0, completed = 0, referrers = 0;
    std::array<int, kActivityTagCount> tagCounts{};
};

struct ActivityStatistics {
    std::vector<std::string> tags;  // tag names, at most five
    std::vector<StatisticsRow> rows;
};

// The activity tags of the pattern keys in the key table's order: the first five keys whose literal is
// not empty and whose first "@" is their last character, each as its literal upper-cased.
std::vector<std::string> ActivityTags(const std::vector<std::string>& patternKeys);
// The pattern keys of PatKey (field PatChar) in its order.
std::vector<std::string> ReadPatternKeys(quorvane::TABSTable& patKey);

// The statistics of the records with these tags.
ActivityStatistics TabulateActivity(const std::vector<StatisticsRecord>& records, const std::vector<std::string>& tags);

// Reads the records of the view (display updates off, the position kept).
std::vector<StatisticsRecord> ReadStatisticsRecords(quorvane::TABSDataSet& view);

// Empties STATS and writes a row per type, then the quarter's extra row when given (TimeFrame,
// StatTitle), in one transaction of the table's store.
struct QuarterRow {
    std::string timeFrame;
    std::string statTitle;
};
void WriteStatisticsRows(quorvane::TABSTable& stats, const ActivityStatistics& statistics,
                         const std::optional<QuarterRow>& quarterRow);

// The period of a report run and the report's two lines.
struct StatisticsPeriod {
    int32_t from = 0;  // day numbers
    int32_t to = 0;
    std::string fromText, toText;  // M/d/yyyy
    std::string string1;           // "Covering period ..."
};

// "Quarter: Do Report": the calendar quarter of the From date's month (the To date is not used);
// nothing for a date outside the calendar.
std::optional<StatisticsPeriod> QuarterPeriod(int32_t fromDate);
// "By Dates Report": the range as given; nothing when either date's text is shorter than 8 characters.
std::optional<StatisticsPeriod> DatesPeriod(int32_t fromDate, int32_t toDate);

struct StatisticsRun {
    StatisticsPeriod period;
    std::string string2;  // "First action: ... Last action: ..."
    ActivityStatistics statistics;
};

// Runs a period: the register filtered to the period's end dates, its first and last actions read in
// "NotifyDate" order, the statistics of the view (in "Assessment" order) written to STATS with the
// quarter's extra row when `quarter`. The data module's PatKey and gSTATS must be open.
StatisticsRun RunActivityReport(FilteredRegisterView& view, quorvane::TABSTable& patKey, quorvane::TABSTable& stats,
                                const StatisticsPeriod& period, bool quarter);

}  // namespace hadr
