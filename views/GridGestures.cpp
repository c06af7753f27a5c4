/*
 * Maps grid gestures onto the register table: column titles to index names, cells to filter steps,
 * and the work-list toggle to a saved and restored index. TitleClickIndex makes the decision and
 * TitleClick applies it. ToggleWorkList keeps the prior index in the caller's string between
 * calls.
 */
#include "views/GridGestures.h"

namespace hadr {

namespace {

struct TitleIndex {
    const char* field;
    const char* index;
};

constexpr TitleIndex kTitleIndexes[] = {
    {"Source", "Source"},     {"VITAL#", "Response"}, {"REFERSUB", "Subject"},    {"ASSESSED", "Assessment"},
    {"REFERRER", "Referrer"}, {"LibOut", "LibOut"},   {"CheckThis", "CheckThis"}, {"DayChkSq", "DaySeq"},
};

constexpr const char* kWorkListIndex = "RecSeq";

}  // namespace

std::optional<std::string> TitleClickIndex(const std::string& fieldName, const std::string& indexName) {
    // Alternates on an exact match: with index "Source" a click gives REFERDATE, the next gives
    // RDATE, then REFERDATE again.
    if (fieldName == "REFERDATE") return indexName != "REFERDATE" ? "REFERDATE" : "RDATE";
    if (fieldName == "DISPNOTIFI") return indexName != "NotifyDateR" ? "NotifyDateR" : "NotifyDate";
    for (const TitleIndex& entry : kTitleIndexes) {
        if (fieldName == entry.field) return entry.index;
    }
    return std::nullopt;
}

bool TitleClick(quorvane::TABSTable& view, const std::string& fieldName) {
    std::optional<std::string> index = TitleClickIndex(fieldName, view.IndexName());
    if (!index) return false;
    view.SetIndexName(*index);
    if (view.Active()) view.First();
    return true;
}

std::optional<FilterStep> CellFilterStep(const std::string& fieldName, const std::string& cellText) {
    FilterStep step;
    if (fieldName == "Source") {
        step.category = FilterCategory::kSource;
        step.value = cellText;
    } else if (fieldName == "REFERRER") {
        step.category = FilterCategory::kReferrer;
        step.referrer = cellText;
    } else if (fieldName == "ASSESSED") {
        step.category = FilterCategory::kType;
        step.value = cellText;
    } else if (fieldName == "DayChkSq") {
        step.category = FilterCategory::kSequence;
        // Sequence cells filter on the stamp's fragment, not on the raw cell text.
        step.value = StampFilterValue(cellText);
    } else {
        return std::nullopt;
    }
    return step;
}

bool ToggleWorkList(quorvane::TABSTable& view, bool showing, std::string& savedIndexName) {
    if (showing) {
        view.SetIndexName(savedIndexName);
        return false;
    }
    // The index in use is saved before RecSeq replaces it, and hiding sets it back from
    // savedIndexName.
    savedIndexName = view.IndexName();
    view.SetIndexName(kWorkListIndex);
    return true;
}

std::string SequenceNumberText(int recno) {
    std::string text = std::to_string(recno);
    while (text.size() < 2) text.insert(0, "0");
    return text;
}

}  // namespace hadr
