// The counts behind the view's percentages: how many of the visible records have AddRefer, SIGNI and
// DEANotified true, in one pass over the view with display updates off; the position comes back.
#pragma once

#include "store/components/TABSDataSet.h"
#include "views/RegisterViewObserver.h"

namespace hadr {

struct ViewFlagCounts {
    int records = 0;
    int primary = 0;
    int secondary = 0;
    int distributed = 0;
};

// The view must be open and in browse state. Engine errors pass through.
ViewFlagCounts CountViewFlags(quorvane::TABSDataSet& view);

// The ratios of the counts; nothing for an empty view.
std::optional<ViewRatios> RatiosOf(const ViewFlagCounts& counts);

}  // namespace hadr
