/*
 * Builds the filter texts of the register view's categories. ComposeFilterCategory rejects codes
 * that build no filter, then for each category writes the caption and either the expression alone
 * or P, a connector and the same comparison. DateRange, RangeCaption and SequenceComparison build
 * the shared pieces, and QuoteFilterValue quotes every value. StampFilterValue stands apart,
 * cutting a stamp down to the fragment the sequence category filters by.
 */
#include "views/FilterCategory.h"

#include <cctype>

#include "store/components/FieldText.h"

namespace hadr {

namespace {

constexpr size_t kStampFragmentLength = 5;

// For field F and short dates a and b this gives "F >= 'a'AND F <= 'b'".
std::string DateRange(const char* field, const FilterValues& values) {
    // No blank between the first quoted date and AND: the lexer ends the literal at its quote.
    return std::string(field) + " >= " + QuoteFilterValue(quorvane::FormatShortDate(values.rangeFrom)) + "AND " +
           field + " <= " + QuoteFilterValue(quorvane::FormatShortDate(values.rangeTo));
}

std::string RangeCaption(const char* what, const FilterValues& values) {
    return std::string(what) + quorvane::FormatShortDate(values.rangeFrom) + " to " +
           quorvane::FormatShortDate(values.rangeTo);
}

std::string SequenceComparison(const FilterValues& values) {
    // The percent signs go inside the quotes, so Like matches anywhere: value a'b gives DayChkSQ
    // Like '%a''b%'.
    return "DayChkSQ Like " + QuoteFilterValue("%" + values.value + "%");
}

}  // namespace

// Each quote is followed by a second one: it's gives 'it''s', and an empty value gives ''.
std::string QuoteFilterValue(const std::string& value) {
    std::string quoted = "'";
    for (char c : value) {
        quoted += c;
        if (c == '\'') quoted += '\'';
    }
    return quoted + "'";
}

bool CategoryBuildsFilter(int category) {
    return category >= FilterCategory::kStartDate && category <= FilterCategory::kSequence &&
           category != FilterCategory::kNone;
}

std::optional<ComposedFilter> ComposeFilterCategory(int category, const FilterValues& values,
                                                    const std::optional<std::string>& previous) {
    if (!CategoryBuildsFilter(category)) return std::nullopt;
    // Continuing depends on P being present, not on its text: an empty P with the secondary
    // category gives " AND SIGNI = TRUE".
    const bool continued = previous.has_value();
    const std::string p = previous.value_or(std::string());
    ComposedFilter composed;
    switch (category) {
        case FilterCategory::kStartDate:
            composed.caption = RangeCaption("Start Date From ", values);
            composed.expression =
                continued ? p + " " + "AND " + DateRange("REFERDATE", values) : DateRange("REFERDATE", values);
            break;
        case FilterCategory::kEndDate:
            composed.caption = RangeCaption("End Date From ", values);
            composed.expression =
                continued ? p + " AND " + DateRange("DISPNOTIFI", values) : DateRange("DISPNOTIFI", values);
            break;
        case FilterCategory::kReferrer:
            composed.caption = "Referrer: " + values.referrer;
            // The connector's letter case differs between categories (And here, AND elsewhere),
            // and so does TRUE against True; each text is kept as it stands.
            composed.expression = continued ? p + " " + "And REFERRER = " + QuoteFilterValue(values.referrer)
                                            : "REFERRER = " + QuoteFilterValue(values.referrer);
            break;
        case FilterCategory::kSecondary:
            composed.caption = "Secondary Item";
            composed.expression = continued ? p + " AND SIGNI = TRUE" : "SIGNI = True";
            break;
        case FilterCategory::kType:
            composed.caption = "Type: " + values.value;
            composed.expression = continued ? p + " AND ASSESSED = " + QuoteFilterValue(values.value)
                                            : "ASSESSED = " + QuoteFilterValue(values.value);
            break;
        case FilterCategory::kToDo:
            composed.caption = "To Do list";
            composed.expression = continued ? p + " AND ( CheckThis=True)" : "CheckThis=True";
            break;
        case FilterCategory::kPrimary:
            composed.caption = "Primary Item ";
            // The stand-alone primary and distributed expressions carry a blank at both ends.
            composed.expression = continued ? p + " AND ADDREFER = TRUE" : " ADDREFER = TRUE ";
            break;
        case FilterCategory::kSource: {
            composed.caption = "Source: " + values.value;
            // OR is chosen when P contains "Source" with that exact case: P "Source = 'A'" with
            // value B gives "Source = 'A' OR Source = 'B'", while P "ASSESSED = 'x'" gets AND.
            const char* connector = p.find("Source") != std::string::npos ? " OR Source = " : " AND Source = ";
            composed.expression = continued ? p + connector + QuoteFilterValue(values.value)
                                            : "Source = " + QuoteFilterValue(values.value);
            break;
        }
        case FilterCategory::kDistributed:
            composed.caption = "Distributed items ";
            composed.expression = continued ? p + " AND DEANotified = TRUE" : " DEANotified = TRUE ";
            break;
        case FilterCategory::kImported:
            composed.caption = "Imported records ";
            composed.expression = continued ? p + " AND ImportIn = TRUE" : "ImportIn = True";
            break;
        case FilterCategory::kExported:
            composed.caption = "Exported records ";
            composed.expression = continued ? p + " AND LibOut = TRUE" : "LibOut = True";
            break;
        case FilterCategory::kSequence:
            composed.caption = "Sequence";
            composed.expression = continued ? p + " AND " + SequenceComparison(values) : SequenceComparison(values);
            break;
        // Not reached: every code that passes CategoryBuildsFilter has a case.
        default:
            return std::nullopt;
    }
    return composed;
}

std::string JoinCaption(const std::string& labelText, const std::string& categoryCaption) {
    // An empty label gives "Sequence" alone; "Type: X" gives "Type: X and Sequence".
    return labelText.empty() ? categoryCaption : labelText + " and " + categoryCaption;
}

// 100000-PRIM-01 gives 100000; 12345-A has its dash at 5, not past five, and gives 12345; 12a456-X
// fails the digit test and gives 12a45; AB, shorter than five, stays whole.
std::string StampFilterValue(const std::string& stamp) {
    const size_t dash = stamp.find('-');
    if (dash != std::string::npos && dash > kStampFragmentLength) {
        bool digits = true;
        for (size_t i = 0; i < dash; ++i) digits = digits && std::isdigit(static_cast<unsigned char>(stamp[i]));
        if (digits) return stamp.substr(0, dash);
    }
    return stamp.substr(0, kStampFragmentLength);
}

}  // namespace hadr
