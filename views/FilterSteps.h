// Filter steps: one category application (or a command that replaces the register's filter) written as
// text, as the command line takes them (--step) and as the windows make them, run in order against a
// register view. A step's value is taken as written, blanks included:
//
//   start-date=FROM..TO  end-date=FROM..TO   (dates M/d/yyyy; the date panel's "OK")
//   referrer=NAME  type=VALUE  source=VALUE  sequence=TEXT   (categories 2, 4, 8 and 12)
//   stamp=STAMP     (an Alt-click on a sequence cell: category 12 with the stamp's fragment)
//   secondary  todo  primary  distributed  imported  exported   (categories 3, 5, 6, 9, 10, 11)
//   none            (category 7: filtering off, filter text and captions kept)
//   show-all        ("Show All")
//   search=TEXT     (the filter "X" sets after Find found something for TEXT)
//   duplicates      ("View Duplicates": DupMark Like '%*%')
//   filter=TEXT     (the filter text set directly, as the export selection does)
//
// A date step whose To date is before its From date shows "Date Range Invalid" and changes no filter
// (the range values are taken all the same, as the panel's pickers are read before the check).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/UserInterface.h"
#include "views/FilterBuild.h"
#include "views/FilterCategory.h"

namespace hadr {

inline constexpr const char* kDateRangeInvalidText = "Date Range Invalid";
inline constexpr const char* kDuplicatesFilter = "DupMark Like '%*%'";

struct FilterStep {
    enum class Kind { kCategory, kShowAll, kReplaceFilter };
    Kind kind = Kind::kCategory;
    int category = FilterCategory::kNone;
    // The value the category takes (referrer, value or the date range); the others stay as they are.
    std::optional<std::string> referrer;
    std::optional<std::string> value;
    std::optional<std::pair<int32_t, int32_t>> range;
    std::string filterText;  // kReplaceFilter
};

// Throws std::invalid_argument with a message for the user ("Unknown filter step 'x'").
FilterStep ParseFilterStep(const std::string& text);
std::vector<FilterStep> ParseFilterSteps(const std::vector<std::string>& texts);

// What a filter step acts on: the register view of the windows, or texts alone (TextFilterRegister).
class FilterStepTarget {
public:
    virtual ~FilterStepTarget() = default;
    virtual FilterValues& Values() = 0;
    // Sets CurrentFilterCategory and runs ApplyFilterCategory.
    virtual void ApplyCategory(int category) = 0;
    virtual void ShowAll() = 0;
    // Filtering off, the text set, filtering on; the captions and counts stay as they are.
    virtual void ReplaceFilter(const std::string& text) = 0;
};

// The date panel's "OK": takes the range, then applies the category when To is not before From, else
// shows "Date Range Invalid". True when the category was applied.
bool ApplyDateRange(FilterStepTarget& target, int category, int32_t from, int32_t to, UserInterface& ui);

void RunFilterStep(const FilterStep& step, FilterStepTarget& target, UserInterface& ui);

// The register's filter and the captions as texts only, for composing without a store.
class TextFilterRegister : public FilterStepTarget {
public:
    FilterValues& Values() override { return m_values; }
    void ApplyCategory(int category) override;
    void ShowAll() override;
    void ReplaceFilter(const std::string& text) override;

    const RegisterFilter& Filter() const { return m_filter; }
    const FilterCaptions& Captions() const { return m_captions; }
    int Category() const { return m_category; }

private:
    FilterValues m_values;
    RegisterFilter m_filter;
    FilterCaptions m_captions;
    int m_category = FilterCategory::kNone;
};

}  // namespace hadr
