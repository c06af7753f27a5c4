// What the register view shows beside the grid, handed to whoever shows it (the main window's strip, the
// tabs' labels and pick lists, the command line): the filter captions, the counts, the three
// percentages, the pick lists, the grid's text lines and the panels a build hides. An observer is not
// owned by the view and removes itself before it dies. Every call has an empty default.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "views/FilterBuild.h"

namespace hadr {

// The fractions of the view's records with AddRefer, SIGNI and DEANotified true.
struct ViewRatios {
    double primary = 0;
    double secondary = 0;
    double distributed = 0;
};

// A ratio as its label shows it: times 100, written with up to 15 significant digits, cut to six
// characters, then "%" (one third: 33.333%, one half: 50%).
std::string RatioText(double ratio);

// The pick lists RefreshPickLists fills, in the queries' order.
struct PickLists {
    std::vector<std::string> referrers;  // CMB3: the non-empty referrer names
    std::vector<std::string> sources;    // CMB5, CMB8, CMB5a, CMB5Y and the grid's Source column
    std::vector<std::string> types;      // pAssessCombo and the grid's Type column: the non-empty types
    std::vector<std::string> allTypes;   // zAssessCombo: every type, the empty one included
    int32_t rangeFrom = 0;               // the date pickers: today minus 30 days
    int32_t rangeTo = 0;                 // and today
};

class RegisterViewObserver {
public:
    virtual ~RegisterViewObserver() = default;
    // FSQLLabel and FSQL2Label.
    virtual void CaptionsChanged(const FilterCaptions& /*captions*/) {}
    // "Work Count:", and "Total Count:" when given.
    virtual void CountsChanged(std::optional<int> /*totalCount*/, int /*workCount*/) {}
    virtual void RatiosChanged(const ViewRatios& /*ratios*/) {}
    virtual void PickListsChanged(const PickLists& /*lists*/) {}
    virtual void GridLinesChanged(int /*lines*/) {}
    // A filter category is being applied: the source panel hides.
    virtual void FilterBuildStarted() {}
    // The information toggle: the user and machine panel and the count panel shown or hidden.
    virtual void InformationPanelsShown(bool /*shown*/) {}
};

}  // namespace hadr
