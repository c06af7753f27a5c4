// A fixture for the views' commands on real stores: the installation step's stores in a memory file
// system, a data module whose RegisterData (RegisterTable, lcAdminD) and ExternalDict (EMailTable) are
// open, run-time values, a clock pinned at 24 February 2008, the filtered register view and an
// observer that records what the view shows.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/RunTimeValues.h"
#include "register/DataModule.h"
#include "store/platform/File.h"
#include "tests/support/core/ScriptedUserInterface.h"
#include "tests/support/core/TestDoubles.h"
#include "views/FilteredRegisterView.h"

namespace hadr::test {

// Field name and text, assigned with SetAsString (dates as M/d/yyyy, Booleans as True/False).
using FieldTexts = std::vector<std::pair<std::string, std::string>>;

class RecordingViewObserver : public RegisterViewObserver {
public:
    void CaptionsChanged(const FilterCaptions& c) override { captions.push_back(c); }
    void CountsChanged(std::optional<int> total, int work) override { counts.emplace_back(total, work); }
    void RatiosChanged(const ViewRatios& r) override { ratios.push_back(r); }
    void PickListsChanged(const PickLists& l) override { lists.push_back(l); }
    void GridLinesChanged(int lines) override { gridLines.push_back(lines); }
    void FilterBuildStarted() override { ++buildsStarted; }

    std::vector<FilterCaptions> captions;
    std::vector<std::pair<std::optional<int>, int>> counts;
    std::vector<ViewRatios> ratios;
    std::vector<PickLists> lists;
    std::vector<int> gridLines;
    int buildsStarted = 0;
};

class ViewStoreFixture : public ::testing::Test {
protected:
    ViewStoreFixture();
    ~ViewStoreFixture() override;

    // Appends one record with these fields to the register (through a dataset of its own, so the view
    // stays where it is) and returns its RECNO.
    int AddRecord(const FieldTexts& fields);
    // The text of `field` for every visible record of RegisterTable from the first; the position is
    // left where it was.
    std::vector<std::string> Column(const std::string& field);
    // RECNO of every visible record, in the view's order.
    std::vector<int> RecNos();
    // The text of `field` of the record with this RECNO, as stored.
    std::string StoredText(int recno, const std::string& field);
    // Puts RegisterTable on the record with this RECNO (it must be visible).
    void GoTo(int recno);
    // REFERRER / ReferrerEmail of every row of the e-mail list, in its current order.
    std::vector<std::pair<std::string, std::string>> EmailRows();

    std::unique_ptr<quorvane::FileSystem> m_fs;
    std::unique_ptr<TDataModule1> m_data;
    RunTimeValues m_values;
    PinnedClock m_clock;
    ScriptedUserInterface m_ui;
    std::unique_ptr<FilteredRegisterView> m_view;
    RecordingViewObserver m_shown;
};

}  // namespace hadr::test
