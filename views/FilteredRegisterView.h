// The register view as the user narrows it: RegisterTable with the filter state of the main window
// (CurrentFilterCategory in the run-time values, the category's values, the captions), the counts and
// percentages of the view, the pick lists, and the commands that act on the whole view (Show All, the
// bulk flag commands). It is the register view the record commands remember and restore the filter of
// (RegisterView), the steps the shell runs at start-up and on tab entry (RegisterViewSteps), and the
// target of filter steps (FilterStepTarget). What it shows goes to its observers.
//
// ApplyFilterCategory (views/FilterBuild.h has the texts): the category's expression continues the
// filter in force, filtering goes on, both captions show what is filtered, "Work Count:" and the three
// percentages are recounted over the view, and the view goes to its first record. An expression the
// store rejects raises the store's error after the register's filter text and state, and the captions,
// are put back as they were, so that no caption describes a filter that is not in force.
//
// ReplaceFilter (Find's "X", View Duplicates, the export selection) sets a filter text directly and
// leaves captions and counts alone; "Show All" removes the filter and empties the captions without
// recounting. The percentages are computed in double precision; an empty view leaves them as they were.
//
// The data module, run-time values and clock are not owned and must outlive the view. Engine errors
// pass through. Not thread-safe.
#pragma once

#include <vector>

#include "core/Clock.h"
#include "core/RunTimeValues.h"
#include "register/BulkWalk.h"
#include "register/DataModule.h"
#include "register/RegisterView.h"
#include "views/FilterSteps.h"
#include "views/RegisterViewObserver.h"
#include "views/RegisterViewSteps.h"

namespace hadr {

// The Edit menu's bulk flag commands.
enum class FlagCommand { kMarkToDo, kUnMarkToDo, kClearLibrary, kClearImport };

class FilteredRegisterView : public RegisterView, public RegisterViewSteps, public FilterStepTarget {
public:
    FilteredRegisterView(TDataModule1& data, RunTimeValues& values, const Clock& clock);

    void AddObserver(RegisterViewObserver* observer);
    void RemoveObserver(RegisterViewObserver* observer);

    TDataModule1& Data() { return m_data; }
    int Category() const { return m_values.currentFilterCategory; }
    const FilterCaptions& Captions() const { return m_captions; }
    int WorkCount() const { return m_workCount; }
    const ViewRatios& Ratios() const { return m_ratios; }
    const PickLists& Lists() const { return m_lists; }

    // FilterStepTarget: the category's values, a category applied, Show All and a filter set directly.
    FilterValues& Values() override { return m_filterValues; }
    void ApplyCategory(int category) override;
    void ShowAll() override;
    void ReplaceFilter(const std::string& text) override;

    // RegisterViewSteps.
    void ShowGridLines(int lines) override;
    // ApplyFilterCategory with CurrentFilterCategory.
    void ApplyFilterCategory() override;
    // RefreshPickLists: SyncEmailList, then the referrer, source and type queries re-opened and their
    // lists handed on, the date pickers set to the 30 days ending today. Also RegisterView's.
    void RefreshPickLists() override;
    void RefreshPickListsWithoutEmailSync() override;
    void SyncEmailListWithRegister() override;

    // RegisterView.
    RememberedFilter SwitchFilterOff() override;
    void SwitchFilterOn(const RememberedFilter& filter) override;
    void ShowRecordCount() override;

    // Recounts the three ratios over the view (the position is kept); an empty view keeps them.
    void ComputeViewRatios();
    // "Work Count:" and the three percentages of the view now (a build's step 7, the information toggle).
    void ShowViewCounts();
    // The information toggle: hides the information and count panels when they show; otherwise shows
    // the view's counts now and the panels. They show at start.
    void ToggleInformation();
    bool InformationShown() const { return m_informationShown; }

    // Sets or clears the command's flag on every record of the view that differs, collected first and
    // committed in batches (BulkWalk.h).
    BulkWalkResult RunFlagCommand(FlagCommand command);

private:
    // Sets the register's filter text and switches filtering on; puts the former text and state back
    // when the store rejects the text.
    void SetFilterInForce(const std::string& text);
    void ShowCaptions(const FilterCaptions& captions);
    template <typename Call>
    void Notify(Call call);

    TDataModule1& m_data;
    RunTimeValues& m_values;
    const Clock& m_clock;
    FilterValues m_filterValues;
    FilterCaptions m_captions;
    int m_workCount = 0;
    ViewRatios m_ratios;
    PickLists m_lists;
    bool m_informationShown = true;
    std::vector<RegisterViewObserver*> m_observers;
};

}  // namespace hadr
