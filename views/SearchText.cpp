/*
 * Splits the search box's text into one or two terms, builds the SQL filter text that "X" applies
 * from them, and tests a record's four searched fields against the terms in memory.
 * ParseSearchText comes first. PrepareSearchFilter turns its result into a SearchFilter: the box
 * text for one term, or a finished AND/OR expression for two. SearchFilterExpression then gives
 * the final filter text. SearchFieldsMatch expects terms already passed through UpperCaseTerms and
 * fields already in capitals.
 */
#include "views/SearchText.h"

#include "store/platform/CaseMapping.h"
#include "views/FilterCategory.h"

namespace hadr {

namespace {

constexpr char kEscape = '\\';
// Written in place of a comparison whose term is empty, so that comparison can never be true.
const char* const kNeverMatches = "FALSE";

// Strips every character with a code at or below the space character (blanks and control
// characters) from both ends; a text made only of such characters becomes empty.
std::string Trimmed(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
    return text.substr(begin, end - begin);
}

bool NeedsEscape(char c) {
    return c == '%' || c == '_' || c == kEscape;
}

// The quoted LIKE pattern "%term%", with its ESCAPE clause when the term holds a wildcard or the
// escape character.
std::string Pattern(const std::string& term, bool upperCall) {
    // The term is wrapped in "%" so it may occur anywhere in the field. Each "%", "_" or "\" in
    // the term gets a backslash in front of it. For example, "50%" becomes "%50\%%" and gets the
    // ESCAPE clause, while "abc" becomes "%abc%" with no clause.
    std::string pattern = "%";
    bool escaped = false;
    for (char c : term) {
        if (NeedsEscape(c)) {
            pattern += kEscape;
            escaped = true;
        }
        pattern += c;
    }
    pattern += "%";
    // Quoting happens before the UPPER wrapper and the ESCAPE clause are added, so only the
    // pattern itself sits inside the quotes.
    std::string text = QuoteFilterValue(pattern);
    if (upperCall) text = "UPPER(" + text + ")";
    if (escaped) text += " ESCAPE '\\'";
    return text;
}

// One comparison of the two-term expression; an empty term matches nothing.
std::string Comparison(const char* fieldLike, const std::string& term) {
    return term.empty() ? std::string(kNeverMatches) : std::string(fieldLike) + Pattern(term, false);
}

std::string AndExpression(const std::string& a, const std::string& b) {
    // Each field gets its own parenthesised pair, and the pairs are joined by OR. So in AND mode
    // both terms must occur within the same field, and in OR mode either term may occur in any
    // field. The terms arrive already in capitals from PrepareSearchFilter, which is why no UPPER
    // call is added here.
    return " (" + Comparison("ReferSub Like ", a) + " AND " + Comparison("ReferSub like ", b) + " ) OR (" +
           Comparison("Dispos Like ", a) + " AND " + Comparison("Dispos Like ", b) + " ) OR (" +
           Comparison("DEACaseAgent Like ", a) + " AND " + Comparison("DEACaseAgent Like ", b) + " ) OR (" +
           Comparison("MemHold Like ", a) + " AND " + Comparison("MemHold Like ", b) + ")";
}

std::string OrExpression(const std::string& a, const std::string& b) {
    return " (" + Comparison("ReferSub Like ", a) + "  OR " + Comparison("ReferSub like ", b) + ")  OR (" +
           Comparison("Dispos Like ", a) + " OR " + Comparison("Dispos Like ", b) + ")  OR (" +
           Comparison("DEACaseAgent Like ", a) + " OR " + Comparison("DEACaseAgent Like ", b) + ")  OR (" +
           Comparison("MemHold Like ", a) + " OR " + Comparison("MemHold Like ", b) + ")";
}

bool Occurs(const std::string& term, const std::string& field) {
    return !term.empty() && field.find(term) != std::string::npos;
}

}  // namespace

// The "+" is looked for before the ",". For example, "a,b+c" gives term1 "a,b", term2 "c" and OR
// mode. Text with no separator keeps term1 exactly as typed, with no trimming.
ParsedSearch ParseSearchText(const std::string& boxText) {
    ParsedSearch search;
    search.term1 = boxText;
    if (size_t plus = boxText.find('+'); plus != std::string::npos) {
        search = {Trimmed(boxText.substr(0, plus)), Trimmed(boxText.substr(plus + 1)), SearchMode::kOr};
    } else if (size_t comma = boxText.find(','); comma != std::string::npos) {
        search = {Trimmed(boxText.substr(0, comma)), Trimmed(boxText.substr(comma + 1)), SearchMode::kAnd};
    }
    return search;
}

ParsedSearch UpperCaseTerms(const ParsedSearch& search) {
    return {quorvane::UpperCase(search.term1), quorvane::UpperCase(search.term2), search.mode};
}

SearchFilter PrepareSearchFilter(const ParsedSearch& search, const std::string& boxText) {
    // In single-term mode the text stays raw, and SearchFilterExpression builds the pattern only
    // when "X" is pressed.
    if (search.mode == SearchMode::kSingle) return {false, boxText};
    const ParsedSearch upper = UpperCaseTerms(search);
    return {true, search.mode == SearchMode::kAnd ? AndExpression(upper.term1, upper.term2)
                                                  : OrExpression(upper.term1, upper.term2)};
}

std::string SearchFilterExpression(const SearchFilter& filter) {
    if (filter.expression) return filter.text;
    // An empty single term matches nothing at all, rather than matching every record.
    if (filter.text.empty()) return kNeverMatches;
    const std::string s = Pattern(filter.text, true);
    return "ReferSub Like " + s + " OR Dispos Like " + s + " OR DEACaseAgent Like " + s + " OR MemHold Like " + s;
}

bool SearchFieldsMatch(const ParsedSearch& upperTerms, const std::string (&upperFields)[4]) {
    bool first = false;
    bool second = false;
    // Both flags gather their result across all four fields. In AND mode the two terms may
    // therefore be found in different fields, for example term1 in ReferSub and term2 in MemHold,
    // which counts as a match.
    for (const std::string& field : upperFields) {
        first = first || Occurs(upperTerms.term1, field);
        if (upperTerms.mode != SearchMode::kSingle) second = second || Occurs(upperTerms.term2, field);
    }
    switch (upperTerms.mode) {
        case SearchMode::kAnd:
            return first && second;
        case SearchMode::kOr:
            return first || second;
        case SearchMode::kSingle:
            return first;
    }
    // Reached only for a mode value outside the three listed ones.
    return false;
}

}  // namespace hadr
