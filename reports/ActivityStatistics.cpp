/*
 * Builds the activity statistics report over a date period. RunActivityReport filters the register
 * to the period by end date, notes the first and last action dates, reads each record's assessment
 * type, referrer, subject and flags, and reads the pattern keys as tags. TabulateActivity groups
 * the records by type, and WriteStatisticsRows replaces the statistics table's contents with one
 * row per type, plus an optional quarter row, inside a transaction. Cursor positions of the
 * scanned tables are restored through bookmarks where still valid.
 */
#include "reports/ActivityStatistics.h"

#include <algorithm>
#include <map>
#include <set>

#include "analysis/CodePatternText.h"
#include "register/RegisterContext.h"
#include "reports/ReportText.h"
#include "store/common/Dates.h"
#include "store/components/FieldText.h"
#include "store/components/TABSDatabase.h"
#include "store/components/TField.h"
#include "store/platform/Collation.h"
#include "views/FilterCategory.h"
#include "views/FilteredRegisterView.h"
#include "views/RecordOrder.h"

namespace hadr {

namespace {

// Trims spaces only, not tabs or other whitespace; an all-space or empty text gives an empty
// string.
std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

constexpr int kAssessmentOrder = 4;

}  // namespace

std::vector<std::string> ActivityTags(const std::vector<std::string>& patternKeys) {
    std::vector<std::string> tags;
    for (const std::string& key : patternKeys) {
        // At most kActivityTagCount tags are kept; later keys are ignored.
        if (tags.size() >= kActivityTagCount) break;
        const std::string literal = PatternLiteral(key);
        const size_t at = key.find('@');
        // Only a key whose first '@' is its last character, and whose literal part is not empty,
        // becomes a tag, upper-cased for matching against upper-cased subjects.
        if (!literal.empty() && at != std::string::npos && at + 1 == key.size()) tags.push_back(UpperAscii(literal));
    }
    return tags;
}

std::vector<std::string> ReadPatternKeys(quorvane::TABSTable& patKey) {
    std::vector<std::string> keys;
    ViewUpdatesOff off(patKey);
    const quorvane::TBookmark back = patKey.GetBookmark();
    for (patKey.First(); !patKey.Eof(); patKey.Next()) keys.push_back(patKey.FieldByName("PatChar").AsString());
    // The cursor returns to where it was only when a bookmark was taken and its record still
    // exists.
    if (back && patKey.BookmarkValid(back)) patKey.GotoBookmark(back);
    return keys;
}

ActivityStatistics TabulateActivity(const std::vector<StatisticsRecord>& records,
                                    const std::vector<std::string>& tags) {
    struct Tally {
        StatisticsRow row;
        // A set, so each referrer counts once per type however many records name it.
        std::set<std::string> referrers;
    };
    std::map<std::string, Tally> byType;
    for (const StatisticsRecord& record : records) {
        const std::string trimmed = Trim(record.type);
        // Records of type U2 are left out of every count.
        if (trimmed == "U2") continue;
        Tally& tally = byType[trimmed];
        StatisticsRow& row = tally.row;
        ++row.total;
        row.primary += record.primary;
        row.notified += record.distributed;
        row.completed += record.completed;
        // Referrers are upper-cased, so names differing only in case count as one; an empty
        // referrer counts as "Unknown".
        const std::string referrer = record.referrer.empty() ? "Unknown" : UpperAscii(record.referrer);
        tally.referrers.insert(referrer);
        const std::string subject = UpperAscii(record.subject);
        for (size_t k = 0; k < tags.size() && k < kActivityTagCount; ++k)
            row.tagCounts[k] += subject.find(tags[k]) != std::string::npos;
    }
    ActivityStatistics statistics;
    statistics.tags = tags;
    // The same cap as ActivityTags, so WriteStatisticsRows never writes beyond the numbered tag
    // fields.
    if (statistics.tags.size() > kActivityTagCount) statistics.tags.resize(kActivityTagCount);
    // The type list's order: ascending in the store's collation, the empty type ("Unknown") first.
    std::vector<std::pair<std::string, StatisticsRow>> ordered;
    for (auto& [type, tally] : byType) {
        // The label "Unknown" is set only on the row; sorting still uses the raw, possibly empty,
        // key.
        tally.row.type = type.empty() ? "Unknown" : type;
        tally.row.referrers = static_cast<int>(tally.referrers.size());
        ordered.emplace_back(type, tally.row);
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return quorvane::CompareLocale(a.first, b.first, false) < 0; });
    for (auto& [type, row] : ordered) statistics.rows.push_back(std::move(row));
    return statistics;
}

std::vector<StatisticsRecord> ReadStatisticsRecords(quorvane::TABSDataSet& view) {
    std::vector<StatisticsRecord> records;
    ViewUpdatesOff off(view);
    const quorvane::TBookmark back = view.GetBookmark();
    quorvane::TField& type = view.FieldByName("ASSESSED");
    quorvane::TField& referrer = view.FieldByName("REFERRER");
    quorvane::TField& subject = view.FieldByName("REFERSUB");
    quorvane::TField& primary = view.FieldByName("AddRefer");
    quorvane::TField& distributed = view.FieldByName("DEANotified");
    quorvane::TField& endDate = view.FieldByName("DISPNOTIFI");
    for (view.First(); !view.Eof(); view.Next()) {
        StatisticsRecord record;
        record.type = type.AsString();
        record.referrer = referrer.AsString();
        record.subject = subject.AsString();
        record.primary = primary.AsBoolean();
        record.distributed = distributed.AsBoolean();
        // A record counts as completed when its DISPNOTIFI end date is set.
        record.completed = !endDate.IsNull();
        records.push_back(std::move(record));
    }
    if (back && view.BookmarkValid(back)) view.GotoBookmark(back);
    return records;
}

void WriteStatisticsRows(quorvane::TABSTable& stats, const ActivityStatistics& statistics,
                         const std::optional<QuarterRow>& quarterRow) {
    quorvane::TABSDatabase* database = stats.Database();
    // A transaction is started here only if none is running; otherwise the caller's transaction is
    // joined, and commit or rollback stays with the caller.
    const bool own = database && !database->InTransaction();
    if (own) database->StartTransaction();
    try {
        stats.Close();
        // The table is emptied while closed and then reopened, so each run replaces the previous
        // contents.
        stats.EmptyTable();
        stats.Open();
        for (const StatisticsRow& row : statistics.rows) {
            stats.Append();
            stats.FieldByName("cTypeCheck").SetAsString(row.type);
            stats.FieldByName("nTotalChecks").SetAsInteger(row.total);
            stats.FieldByName("nProgram").SetAsInteger(row.primary);
            stats.FieldByName("nNotified").SetAsInteger(row.notified);
            stats.FieldByName("nReferrers").SetAsInteger(row.referrers);
            stats.FieldByName("nCompleted").SetAsInteger(row.completed);
            for (size_t k = 0; k < statistics.tags.size(); ++k) {
                // Tag fields are numbered from 1: tag k=0 fills cTypeCheck1 and nTypeCheck1. A
                // zero count leaves both fields blank.
                if (row.tagCounts[k] <= 0) continue;
                const std::string number = std::to_string(k + 1);
                stats.FieldByName("cTypeCheck" + number).SetAsString(statistics.tags[k]);
                stats.FieldByName("nTypeCheck" + number).SetAsInteger(row.tagCounts[k]);
            }
            stats.Post();
        }
        if (quarterRow) {
            stats.Append();
            stats.FieldByName("TimeFrame").SetAsString(quarterRow->timeFrame);
            stats.FieldByName("StatTitle").SetAsString(quarterRow->statTitle);
            stats.Post();
        }
        if (own) database->Commit();
    } catch (...) {
        // A half-filled appended row is cancelled before rollback, so the table is not left in
        // insert state; the error is then rethrown.
        if (stats.State() != quorvane::dsBrowse && stats.Active()) stats.Cancel();
        if (own && database->InTransaction()) database->Rollback();
        throw;
    }
    // Reached only on success, so the table is left on its first row.
    stats.First();
}

std::optional<StatisticsPeriod> QuarterPeriod(int32_t fromDate) {
    const quorvane::CivilDate date = quorvane::CivilFromDayNumber(fromDate);
    if (date.month < 1 || date.month > 12) return std::nullopt;
    // Rounds the month down to the first of its quarter: month 5 gives (5-1)/3*3+1 = 4, so April
    // to June.
    const int first = (date.month - 1) / 3 * 3 + 1;
    const int last = first + 2;
    // Quarters end in March, June, September or December; March and December have 31 days, June
    // and September 30.
    const int lastDay = (last == 3 || last == 12) ? 31 : 30;
    StatisticsPeriod period;
    period.from = quorvane::DayNumberFromCivil(date.year, first, 1);
    period.to = quorvane::DayNumberFromCivil(date.year, last, lastDay);
    period.fromText = quorvane::FormatShortDate(period.from);
    period.toText = quorvane::FormatShortDate(period.to);
    period.string1 = "Covering period " + period.fromText + " to " + period.toText;
    return period;
}

std::optional<StatisticsPeriod> DatesPeriod(int32_t fromDate, int32_t toDate) {
    StatisticsPeriod period;
    period.from = fromDate;
    period.to = toDate;
    period.fromText = quorvane::FormatShortDate(fromDate);
    period.toText = quorvane::FormatShortDate(toDate);
    period.string1 = "Covering period:  " + period.fromText + " to " + period.toText;
    // A period whose short date text is under 8 characters, for either end, is refused.
    if (period.fromText.size() < 8 || period.toText.size() < 8) return std::nullopt;
    return period;
}

StatisticsRun RunActivityReport(FilteredRegisterView& view, quorvane::TABSTable& patKey, quorvane::TABSTable& stats,
                                const StatisticsPeriod& period, bool quarter) {
    StatisticsRun run;
    run.period = period;
    // The period replaces whatever filter was in force, and the captions say so.
    view.ShowAll();
    view.Values().rangeFrom = period.from;
    view.Values().rangeTo = period.to;
    view.ApplyCategory(FilterCategory::kEndDate);
    quorvane::TABSTable& registerTable = view.Data().RegisterTable;
    // With the NotifyDate index, the first record supplies "latest" and the last supplies
    // "earliest".
    registerTable.SetIndexName("NotifyDate");
    std::string latest, earliest;
    {
        ViewUpdatesOff off(registerTable);
        registerTable.First();
        if (!registerTable.Eof()) latest = registerTable.FieldByName("DISPNOTIFI").AsString();
        registerTable.Last();
        if (!registerTable.Bof() || !registerTable.Eof()) earliest = registerTable.FieldByName("DISPNOTIFI").AsString();
        // An empty filtered table leaves both dates blank.
        if (registerTable.IsEmpty()) earliest.clear();
    }
    run.string2 = "First action: " + earliest + " Last action: " + latest;
    // Reorders the register by the assessment order before the records are read for tabulation.
    ApplyRecordOrder(registerTable, kAssessmentOrder);
    run.statistics = TabulateActivity(ReadStatisticsRecords(registerTable), ActivityTags(ReadPatternKeys(patKey)));
    std::optional<QuarterRow> extra;
    // A quarter run adds the extra row holding the period range and the first/last action text.
    if (quarter) extra = QuarterRow{" " + period.fromText + " - " + period.toText, run.string2};
    WriteStatisticsRows(stats, run.statistics, extra);
    // Leaves the register on its first record for the caller.
    registerTable.First();
    return run;
}

}  // namespace hadr
