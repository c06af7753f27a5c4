// The filter categories of the register view: for a category and the values the user chose, the
// filter expression it adds to the register's filter and the caption that describes it, character for
// character as the store and the labels receive them. No store here: the texts only.
//
// A category either starts the filter (no filter in force) or continues the expression in force, P;
// a continuation always keeps a blank between P and its connector. The source category joins with OR
// when P names "Source" anywhere (a plain, case-sensitive search, quoted values included) and no
// parentheses are added anywhere: the store's precedence decides how a mixed AND/OR text groups.
// Values are quoted as SQL quotes them (QuoteFilterValue); dates are written in the short date form
// M/d/yyyy.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "store/common/Dates.h"

namespace hadr {

// The category codes (CurrentFilterCategory, saved as FILTERCAT).
namespace FilterCategory {
inline constexpr int kStartDate = 0;
inline constexpr int kEndDate = 1;
inline constexpr int kReferrer = 2;
inline constexpr int kSecondary = 3;
inline constexpr int kType = 4;
inline constexpr int kToDo = 5;
inline constexpr int kPrimary = 6;
inline constexpr int kNone = 7;
inline constexpr int kSource = 8;
inline constexpr int kDistributed = 9;
inline constexpr int kImported = 10;
inline constexpr int kExported = 11;
inline constexpr int kSequence = 12;
}  // namespace FilterCategory

// The zero date the date range starts at (30 December 1899), as an engine day number.
inline constexpr int32_t kZeroDate = quorvane::kDayNumberOffset;

// The values the categories take (FilterReferrerText, FilterValueText, FilterRangeFrom/To). They start
// empty and at the zero date, as after a start-up.
struct FilterValues {
    std::string referrer;  // category 2
    std::string value;     // categories 4 (type), 8 (source) and 12 (sequence fragment)
    int32_t rangeFrom = kZeroDate;
    int32_t rangeTo = kZeroDate;
};

struct ComposedFilter {
    std::string expression;
    std::string caption;
};

// x in single quotes, inner single quotes doubled.
std::string QuoteFilterValue(const std::string& value);

// Whether a category code builds a filter: 0 to 12 except 7.
bool CategoryBuildsFilter(int category);

// The expression and caption of a category; `previous` is the expression in force (P), nothing when no
// filter is in force. Nothing for a code that builds no filter.
std::optional<ComposedFilter> ComposeFilterCategory(int category, const FilterValues& values,
                                                    const std::optional<std::string>& previous);

// The caption the labels show after a category: the label's text, " and ", the category's caption;
// the category's caption alone when the label is empty.
std::string JoinCaption(const std::string& labelText, const std::string& categoryCaption);

// The sequence fragment an Alt-click on a stamp filters by: the number before the first "-" of a stamp
// whose number has more than five digits (so that 100000-PRIM-01 does not also show 100001 to
// 100009), else the first five characters (the whole stamp when shorter).
std::string StampFilterValue(const std::string& stamp);

}  // namespace hadr
