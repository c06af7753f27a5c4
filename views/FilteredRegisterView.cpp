/*
 * Drives the register table's filter, counts, pick lists and bulk flag edits, and reports every
 * change to the registered observers. Categories and replaced filter texts both go through
 * SetFilterInForce, which keeps the table's filter state unchanged when the store rejects a text.
 * Captions, work count and ratios are cached in members so observers and getters see the last
 * values shown. Record commands bracket their work with SwitchFilterOff and SwitchFilterOn,
 * passing back the RememberedFilter they received.
 */
#include "views/FilteredRegisterView.h"

#include <algorithm>

#include "views/EmailList.h"
#include "views/ViewRatios.h"

namespace hadr {

namespace {

// Length of the date pickers' default range: if Today is day N, the range runs from N−30 to N.
constexpr int32_t kPickerDays = 30;

struct FlagTarget {
    const char* field;
    bool value;
};

// The field and value each bulk command writes; the return after the switch covers values outside
// the enum.
FlagTarget TargetOf(FlagCommand command) {
    switch (command) {
        case FlagCommand::kMarkToDo:
            return {"CheckThis", true};
        case FlagCommand::kUnMarkToDo:
            return {"CheckThis", false};
        case FlagCommand::kClearLibrary:
            return {"LibOut", false};
        case FlagCommand::kClearImport:
            return {"ImportIn", false};
    }
    return {"CheckThis", true};
}

// The texts of a one-field query from its first row, empty ones left out unless `keepEmpty`.
std::vector<std::string> QueryTexts(quorvane::TABSQuery& query, bool keepEmpty) {
    // Close then Open re-runs the query so the list reflects the store now; each row's first field
    // is read, so the query needs at least one field.
    query.Close();
    query.Open();
    std::vector<std::string> texts;
    quorvane::TField& field = *query.Fields().front();
    for (query.First(); !query.Eof(); query.Next()) {
        std::string text = field.AsString();
        if (keepEmpty || !text.empty()) texts.push_back(std::move(text));
    }
    return texts;
}

}  // namespace

FilteredRegisterView::FilteredRegisterView(TDataModule1& data, RunTimeValues& values, const Clock& clock)
    : m_data(data), m_values(values), m_clock(clock) {}

// Adding the same observer twice is ignored, so it is told once per event.
void FilteredRegisterView::AddObserver(RegisterViewObserver* observer) {
    if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void FilteredRegisterView::RemoveObserver(RegisterViewObserver* observer) {
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

template <typename Call>
void FilteredRegisterView::Notify(Call call) {
    // An observer may remove itself while it is told.
    const std::vector<RegisterViewObserver*> observers = m_observers;
    for (RegisterViewObserver* observer : observers) call(*observer);
}

void FilteredRegisterView::ShowCaptions(const FilterCaptions& captions) {
    m_captions = captions;
    Notify([&](RegisterViewObserver& o) { o.CaptionsChanged(m_captions); });
}

// ---- filters ----

void FilteredRegisterView::SetFilterInForce(const std::string& text) {
    quorvane::TABSTable& table = m_data.RegisterTable;
    if (table.Filtered()) {
        // The dataset puts its former filter back itself when it cannot compile or evaluate the new one.
        table.SetFilter(text);
        return;
    }
    // Reached only with filtering off: if switching it on throws, the former text goes back,
    // filtering stays off and the error propagates.
    const std::string former = table.Filter();
    table.SetFilter(text);
    try {
        table.SetFiltered(true);
    } catch (...) {
        table.SetFilter(former);
        throw;
    }
}

void FilteredRegisterView::ApplyCategory(int category) {
    m_values.currentFilterCategory = category;
    ApplyFilterCategory();
}

void FilteredRegisterView::ApplyFilterCategory() {
    quorvane::TABSTable& table = m_data.RegisterTable;
    // The filter in force is read before the build, so the category's expression continues it.
    const RegisterFilter now{table.Filtered(), table.Filter()};
    const FilterBuild build = BuildFilterCategory(m_values.currentFilterCategory, m_filterValues, now, m_captions);
    Notify([](RegisterViewObserver& o) { o.FilterBuildStarted(); });
    // A category that builds nothing switches filtering off and updates the captions, but leaves
    // the counts and the cursor position as they were.
    if (!build.built) {
        if (now.filtered) table.SetFiltered(false);
        ShowCaptions(build.captions);
        return;
    }
    // The filter goes in before the captions change, so a rejected expression leaves the old
    // captions showing.
    SetFilterInForce(build.filter.text);
    ShowCaptions(build.captions);
    ShowViewCounts();
    table.First();
}

void FilteredRegisterView::ShowAll() {
    quorvane::TABSTable& table = m_data.RegisterTable;
    m_values.currentFilterCategory = FilterCategory::kNone;
    // Filtering goes off before the text is cleared; the counts are not recomputed.
    table.SetFiltered(false);
    table.SetFilter(std::string());
    ShowCaptions({});
}

void FilteredRegisterView::ReplaceFilter(const std::string& text) {
    SetFilterInForce(text);
}

// ---- counts ----

void FilteredRegisterView::ComputeViewRatios() {
    const ViewFlagCounts counts = CountViewFlags(m_data.RegisterTable);
    m_workCount = counts.records;
    // The work count always follows the view; the ratios keep their last values when RatiosOf
    // gives none.
    if (std::optional<ViewRatios> ratios = RatiosOf(counts)) m_ratios = *ratios;
}

void FilteredRegisterView::ShowViewCounts() {
    ComputeViewRatios();
    Notify([&](RegisterViewObserver& o) {
        o.CountsChanged(std::nullopt, m_workCount);
        o.RatiosChanged(m_ratios);
    });
}

void FilteredRegisterView::ToggleInformation() {
    // Counts are recomputed only when the panels are about to show, before the flag flips.
    if (!m_informationShown) ShowViewCounts();
    m_informationShown = !m_informationShown;
    Notify([&](RegisterViewObserver& o) { o.InformationPanelsShown(m_informationShown); });
}

void FilteredRegisterView::ShowRecordCount() {
    quorvane::TABSTable& table = m_data.RegisterTable;
    // An inactive table reports 0 for both counts.
    const int count = table.Active() ? table.RecordCount() : 0;
    Notify([&](RegisterViewObserver& o) { o.CountsChanged(count, count); });
}

// ---- steps ----

void FilteredRegisterView::ShowGridLines(int lines) {
    m_values.gridLinesCount = lines;
    Notify([&](RegisterViewObserver& o) { o.GridLinesChanged(lines); });
}

void FilteredRegisterView::RefreshPickLists() {
    SyncEmailListWithRegister();
    RefreshPickListsWithoutEmailSync();
}

void FilteredRegisterView::SyncEmailListWithRegister() {
    SyncEmailList(m_data);
}

void FilteredRegisterView::RefreshPickListsWithoutEmailSync() {
    PickLists lists;
    lists.referrers = QueryTexts(m_data.ReferrNames, false);
    lists.sources = QueryTexts(m_data.SourceQuery, false);
    // allTypes keeps empty entries and types drops them: {"A", "", "B"} gives types {"A", "B"}.
    lists.allTypes = QueryTexts(m_data.TypeAct, true);
    for (const std::string& type : lists.allTypes) {
        if (!type.empty()) lists.types.push_back(type);
    }
    lists.rangeTo = m_clock.Today();
    lists.rangeFrom = lists.rangeTo - kPickerDays;
    m_lists = std::move(lists);
    Notify([&](RegisterViewObserver& o) { o.PickListsChanged(m_lists); });
}

// ---- the record commands' view ----

RememberedFilter FilteredRegisterView::SwitchFilterOff() {
    quorvane::TABSTable& table = m_data.RegisterTable;
    RememberedFilter remembered{table.Filtered(), table.Filter()};
    if (remembered.filtered) table.SetFiltered(false);
    return remembered;
}

void FilteredRegisterView::SwitchFilterOn(const RememberedFilter& filter) {
    if (!filter.filtered) return;
    quorvane::TABSTable& table = m_data.RegisterTable;
    // The text is rewritten only when it differs, then filtering goes back on; a remembered
    // unfiltered state does nothing.
    if (table.Filter() != filter.text) table.SetFilter(filter.text);
    table.SetFiltered(true);
}

// ---- bulk flags ----

BulkWalkResult FilteredRegisterView::RunFlagCommand(FlagCommand command) {
    const FlagTarget target = TargetOf(command);
    return RunBulkWalk(
        m_data.RegisterTable,
        [&](quorvane::TDataSet& view) { return view.FieldByName(target.field).AsBoolean() != target.value; },
        [&](quorvane::TDataSet& view, size_t) {
            view.FieldByName(target.field).SetAsBoolean(target.value);
            return true;
        });
}

}  // namespace hadr
