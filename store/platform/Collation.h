// The one order of 8-bit (Windows-1252) strings that every index, filter, LIKE, ORDER BY and DISTINCT
// uses: ICU's en_US collation in string-sort mode (punctuation and symbols sort as characters,
// alternate = non-ignorable), at tertiary strength, or secondary strength when case is ignored (accents
// still count). "abc" < "Abc" < "ABC" < "abd" < "alpha" < "Emile" < "émile" < "O'Neil" < "ONeil".
//
// The order is fixed: it never follows LANG, LC_ALL or LC_COLLATE, since index trees written by one
// process are read and extended by every other, and a store outlives the environment that made it.
#pragma once

#include <cstdint>
#include <string_view>

namespace quorvane {

// <0, 0, >0. caseInsensitive compares at secondary strength, else tertiary. Thread-safe. Throws
// std::runtime_error on the first call when ICU cannot make the collator (its data missing).
int CompareLocale(std::string_view a, std::string_view b, bool caseInsensitive);

// How the primary weights of a text (its letters as such: case and accents aside) stand to those of a
// target: below or above them where the two first differ, a proper beginning of them, equal to them, or
// longer and beginning with them. Both strengths of CompareLocale order by the primary weights first, so
// the strings in each relation to a target lie together in an index. And the first characters of a
// string weigh a beginning of the string's own weights (no character of the code page joins with the
// next into one element), which lets a search over keys that keep only a string's first characters
// tell which of them may hold a string it looks for.
enum class PrimaryRelation : uint8_t { kBelow, kBeginning, kEqual, kLonger, kAbove };

// Whether every character is plain: printable ASCII that is one collation element with a primary
// weight of its own. The weights of a plain text's first k characters are its first k weights.
bool IsPlainText(std::string_view text);
// The target must be plain. Thread-safe.
PrimaryRelation ComparePrimaries(std::string_view text, std::string_view target);
// Whether CompareLocale follows the collation above (a test may have put a comparison of its own in
// place, which ComparePrimaries does not follow).
bool UsesStoreCollation();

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
