/*
 * Turns step texts into FilterStep values and runs them against a FilterStepTarget, which is
 * either the live register view or TextFilterRegister, a holder of filter text and captions only.
 * ParseFilterStep splits a text at its first '=' and picks a flag, command or valued category.
 * RunFilterStep dispatches on the step's kind, and sends date ranges through ApplyDateRange so
 * that a reversed range stops before the category is applied.
 */
#include "views/FilterSteps.h"

#include <stdexcept>

#include "store/components/FieldText.h"
#include "views/SearchText.h"

namespace hadr {

namespace {

struct FlagStep {
    const char* name;
    int category;
};

// Bare-word steps that only select a category; they are matched before show-all and duplicates.
constexpr FlagStep kFlagSteps[] = {
    {"secondary", FilterCategory::kSecondary}, {"todo", FilterCategory::kToDo},
    {"primary", FilterCategory::kPrimary},     {"distributed", FilterCategory::kDistributed},
    {"imported", FilterCategory::kImported},   {"exported", FilterCategory::kExported},
    {"none", FilterCategory::kNone},
};

int32_t StepDate(const std::string& text, const std::string& step) {
    std::optional<int32_t> day = quorvane::ParseShortDate(text);
    if (!day) throw std::invalid_argument("Invalid date '" + text + "' in filter step '" + step + "' (M/d/yyyy)");
    return *day;
}

// Splits at the first '..', so "A..B..C" gives From "A" and To "B..C", which then fails as a date.
std::pair<int32_t, int32_t> StepRange(const std::string& value, const std::string& step) {
    size_t dots = value.find("..");
    if (dots == std::string::npos)
        throw std::invalid_argument("Filter step '" + step + "' needs a range FROM..TO (M/d/yyyy)");
    return {StepDate(value.substr(0, dots), step), StepDate(value.substr(dots + 2), step)};
}

FilterStep Category(int category) {
    FilterStep step;
    step.category = category;
    return step;
}

FilterStep Replace(std::string text) {
    FilterStep step;
    step.kind = FilterStep::Kind::kReplaceFilter;
    step.filterText = std::move(text);
    return step;
}

}  // namespace

FilterStep ParseFilterStep(const std::string& text) {
    const size_t equals = text.find('=');
    // With no '=', substr(0, npos) makes the name the whole text; a text starting with '=' has an
    // empty name, matches no branch and throws.
    const std::string name = text.substr(0, equals);
    if (equals == std::string::npos) {
        for (const FlagStep& flag : kFlagSteps) {
            if (name == flag.name) return Category(flag.category);
        }
        if (name == "show-all") {
            FilterStep step;
            step.kind = FilterStep::Kind::kShowAll;
            return step;
        }
        if (name == "duplicates") return Replace(kDuplicatesFilter);
        throw std::invalid_argument("Unknown filter step '" + text + "'");
    }
    const std::string value = text.substr(equals + 1);
    FilterStep step;
    if (name == "start-date" || name == "end-date") {
        step = Category(name == "start-date" ? FilterCategory::kStartDate : FilterCategory::kEndDate);
        // The range is kept as parsed even when To is before From; ApplyDateRange rejects that
        // case when the step runs.
        step.range = StepRange(value, text);
    } else if (name == "referrer") {
        step = Category(FilterCategory::kReferrer);
        step.referrer = value;
    } else if (name == "type" || name == "source" || name == "sequence" || name == "stamp") {
        // Both sequence and stamp map to kSequence; stamp differs only in passing its value
        // through StampFilterValue.
        step = Category(name == "type"     ? FilterCategory::kType
                        : name == "source" ? FilterCategory::kSource
                                           : FilterCategory::kSequence);
        step.value = name == "stamp" ? StampFilterValue(value) : value;
    } else if (name == "search") {
        // The expression is built at parse time through the same ParseSearchText and
        // PrepareSearchFilter chain that the search uses.
        step = Replace(SearchFilterExpression(PrepareSearchFilter(ParseSearchText(value), value)));
    } else if (name == "filter") {
        step = Replace(value);
    } else {
        throw std::invalid_argument("Unknown filter step '" + text + "'");
    }
    return step;
}

std::vector<FilterStep> ParseFilterSteps(const std::vector<std::string>& texts) {
    std::vector<FilterStep> steps;
    steps.reserve(texts.size());
    for (const std::string& text : texts) steps.push_back(ParseFilterStep(text));
    return steps;
}

// The range values are written before the check, so the target holds them either way: from 100 and
// to 99 stores both, shows the message and returns false without applying the category.
bool ApplyDateRange(FilterStepTarget& target, int category, int32_t from, int32_t to, UserInterface& ui) {
    target.Values().rangeFrom = from;
    target.Values().rangeTo = to;
    if (to < from) {
        ui.ShowMessage(kDateRangeInvalidText);
        return false;
    }
    target.ApplyCategory(category);
    return true;
}

void RunFilterStep(const FilterStep& step, FilterStepTarget& target, UserInterface& ui) {
    switch (step.kind) {
        case FilterStep::Kind::kShowAll:
            target.ShowAll();
            return;
        case FilterStep::Kind::kReplaceFilter:
            target.ReplaceFilter(step.filterText);
            return;
        case FilterStep::Kind::kCategory:
            break;
    }
    // Only kCategory reaches here. A range takes precedence, so the step's referrer and value, if
    // any, are not written.
    if (step.range) {
        ApplyDateRange(target, step.category, step.range->first, step.range->second, ui);
        return;
    }
    if (step.referrer) target.Values().referrer = *step.referrer;
    if (step.value) target.Values().value = *step.value;
    target.ApplyCategory(step.category);
}

// Builds from the current values, filter and captions, so each category continues what earlier
// steps left; the build's filter and captions then replace them as returned.
void TextFilterRegister::ApplyCategory(int category) {
    m_category = category;
    FilterBuild build = BuildFilterCategory(category, m_values, m_filter, m_captions);
    m_filter = build.filter;
    m_captions = build.captions;
}

void TextFilterRegister::ShowAll() {
    m_category = FilterCategory::kNone;
    m_filter = {};
    m_captions = {};
}

void TextFilterRegister::ReplaceFilter(const std::string& text) {
    // Only the filter changes; the category and captions keep what the last ApplyCategory set.
    m_filter = {true, text};
}

}  // namespace hadr
