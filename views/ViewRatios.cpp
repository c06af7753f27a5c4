/*
 * Counts how many of a view's records have the three flags set and turns those counts into ratios
 * and label text. CountViewFlags walks the whole view once. HeldPosition keeps display updates off
 * and the cursor position saved for the whole walk, however it ends. RatiosOf then divides each
 * count by the number of records.
 */
#include "views/ViewRatios.h"

#include "store/components/FieldText.h"

namespace hadr {

namespace {

// Includes the decimal point. For one third, FormatFloat's output keeps only "33.333".
constexpr size_t kRatioTextLength = 6;

// Display updates off and the position back, on every exit path.
class HeldPosition {
public:
    explicit HeldPosition(quorvane::TDataSet& view) : m_view(view), m_position(view.GetBookmark()) {
        m_view.DisableControls();
    }
    // Any error from returning to the bookmark is swallowed, so EnableControls still runs and
    // balances the DisableControls call in the constructor. A bookmark that is empty or no longer
    // valid leaves the cursor where the walk ended.
    ~HeldPosition() {
        try {
            if (m_position && m_view.BookmarkValid(m_position)) m_view.GotoBookmark(m_position);
        } catch (...) {
        }
        m_view.EnableControls();
    }
    HeldPosition(const HeldPosition&) = delete;
    HeldPosition& operator=(const HeldPosition&) = delete;

private:
    quorvane::TDataSet& m_view;
    quorvane::TBookmark m_position;
};

}  // namespace

std::string RatioText(double ratio) {
    return quorvane::FormatFloat(ratio * 100).substr(0, kRatioTextLength) + "%";
}

ViewFlagCounts CountViewFlags(quorvane::TABSDataSet& view) {
    HeldPosition held(view);
    // The fields are looked up once before the loop. A missing field name raises an engine error
    // before any record is counted.
    quorvane::TField& primary = view.FieldByName("AddRefer");
    quorvane::TField& secondary = view.FieldByName("SIGNI");
    quorvane::TField& distributed = view.FieldByName("DEANotified");
    ViewFlagCounts counts;
    // The loop moves the cursor itself. The saved bookmark, and not a call to First, is what puts
    // the cursor back afterwards.
    for (view.First(); !view.Eof(); view.Next()) {
        ++counts.records;
        counts.primary += primary.AsBoolean() ? 1 : 0;
        counts.secondary += secondary.AsBoolean() ? 1 : 0;
        counts.distributed += distributed.AsBoolean() ? 1 : 0;
    }
    return counts;
}

std::optional<ViewRatios> RatiosOf(const ViewFlagCounts& counts) {
    // A view with no records, or a negative count, yields nothing instead of dividing by zero.
    if (counts.records <= 0) return std::nullopt;
    const double records = counts.records;
    return ViewRatios{counts.primary / records, counts.secondary / records, counts.distributed / records};
}

}  // namespace hadr
