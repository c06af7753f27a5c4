// The texts of the Boolean search: how the search box's text splits into terms, the filter expression
// Find prepares for "X", and whether a record's four searched fields match. No store here.
//
// The box: without a separator one term, the whole text as typed (not trimmed); a "," asks for both
// terms (AND), a "+" for either (OR), each term trimmed of blanks. A text holding both is split at its
// first "+". Searched fields, in order: ReferSub, Dispos, DEACaseAgent, MemHold.
//
// The filter "X" sets comes in the form Find used, remembered with it (SearchFilter): for bare words
//   ReferSub Like UPPER('%words%') OR Dispos Like UPPER('%words%') OR DEACaseAgent Like ... OR MemHold Like ...
// and for two terms the AND or OR expression of the terms in capitals. Terms are quoted as SQL quotes
// them. A "%", "_" or "\" typed in a term matches itself (it is escaped, and that pattern gets
// ESCAPE '\'), so that "X" shows what Find found; an empty side of an OR matches nothing (FALSE), as
// Find finds nothing for it. Texts without these characters or an empty side are written unchanged.
#pragma once

#include <string>

namespace hadr {

inline constexpr const char* kSearchNotFoundText = "Your Search Key was not found.";
inline constexpr const char* kSearchResultCaption = "Search Result";
inline constexpr const char* kSearchBoxHint = "For boolean search use  ,  for AND  + for OR";

enum class SearchMode { kSingle, kAnd, kOr };

struct ParsedSearch {
    std::string term1;
    std::string term2;
    SearchMode mode = SearchMode::kSingle;
};

ParsedSearch ParseSearchText(const std::string& boxText);

// What "X" uses: the bare search text, or a complete expression after a search with a separator.
struct SearchFilter {
    bool expression = false;
    std::string text;  // SearchFilterText
};

// Find's step 2: the expression for two terms, else the box's text itself.
SearchFilter PrepareSearchFilter(const ParsedSearch& search, const std::string& boxText);

// The filter "X" sets.
std::string SearchFilterExpression(const SearchFilter& filter);

// Whether the four searched fields of a record (as text, in capitals) match the terms (in capitals).
// An empty term occurs nowhere.
bool SearchFieldsMatch(const ParsedSearch& upperTerms, const std::string (&upperFields)[4]);

// The terms in capitals, as Find compares them.
ParsedSearch UpperCaseTerms(const ParsedSearch& search);

}  // namespace hadr
