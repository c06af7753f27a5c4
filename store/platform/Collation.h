// The one order of 8-bit (Windows-1252) strings that every index, filter, LIKE, ORDER BY and DISTINCT
// uses: ICU's en_US collation in string-sort mode (punctuation and symbols sort as characters,
// alternate = non-ignorable), at tertiary strength, or secondary strength when case is ignored (accents
// still count). "abc" < "Abc" < "ABC" < "abd" < "alpha" < "Emile" < "émile" < "O'Neil" < "ONeil".
//
// The order is fixed: it never follows LANG, LC_ALL or LC_COLLATE, since index trees written by one
// process are read and extended by every other, and a store outlives the environment that made it.
#pragma once

#include <string_view>

namespace quorvane {

// <0, 0, >0. caseInsensitive compares at secondary strength, else tertiary. Thread-safe. Throws
// std::runtime_error on the first call when ICU cannot make the collator (its data missing).
int CompareLocale(std::string_view a, std::string_view b, bool caseInsensitive);

// Tests only: a test that must make a store the way an older build ordered it (byte order, say) puts
// its comparison in place for its own scope; every CompareLocale call of the process follows it.
using TextComparison = int (*)(std::string_view a, std::string_view b, bool caseInsensitive);
class ScopedTextComparisonForTesting {
public:
    explicit ScopedTextComparisonForTesting(TextComparison comparison);
    ~ScopedTextComparisonForTesting();
    ScopedTextComparisonForTesting(const ScopedTextComparisonForTesting&) = delete;
    ScopedTextComparisonForTesting& operator=(const ScopedTextComparisonForTesting&) = delete;

private:
    TextComparison m_previous;
};

}  // namespace quorvane
