#include "analysis/CleanPatternText.h"

#include <array>
#include <cstddef>
#include <limits>

namespace hadr {

namespace {

constexpr size_t kNone = std::numeric_limits<size_t>::max();

// The line-break passes, over the text as given. Each pass looks at the first CR and the first LF
// against both ends of the text as it stood when the pass began: one at the last position is dropped,
// one at the first position is dropped, one inside becomes a blank. The text only shrinks at its ends
// and CR and LF are never made, so the first CR and the first LF only move forward and are followed
// with cursors that never go back; every CR or LF behind its cursor has become a blank. Once neither
// end is a line break, no pass can drop anything any more and every line break left becomes a blank.
// What is left is the window [lo, hi) of the text, with every CR and LF in it a blank.
class LineBreakPasses {
public:
    explicit LineBreakPasses(std::string_view text) : m_text(text), m_hi(text.size()) {
        m_cr = Next('\r', 0);
        m_lf = Next('\n', 0);
        while (m_cr != kNone || m_lf != kNone) {
            if (!IsLineBreak(m_lo) && !IsLineBreak(m_hi - 1)) break;
            Pass();
        }
    }

    size_t Lo() const { return m_lo; }
    size_t Hi() const { return m_hi; }

private:
    size_t Next(char c, size_t from) const {
        while (from < m_hi && m_text[from] != c) ++from;
        return from < m_hi ? from : kNone;
    }
    // A CR or LF that has not become a blank.
    bool IsLineBreak(size_t i) const {
        return (m_text[i] == '\r' && m_cr != kNone && i >= m_cr) || (m_text[i] == '\n' && m_lf != kNone && i >= m_lf);
    }

    void Pass() {
        const size_t n = m_hi - m_lo;
        // The first CR, or else the first LF, at the last position. (After a drop no position n is
        // left, which is also why a second test of the first LF at position n never holds.)
        if (m_cr == m_hi - 1) {
            --m_hi;
            m_cr = kNone;
        } else if (m_lf == m_hi - 1) {
            --m_hi;
            m_lf = kNone;
        }
        // At the first position.
        if (m_cr == m_lo) {
            ++m_lo;
            m_cr = Next('\r', m_lo);
        }
        if (m_lf == m_lo) {
            ++m_lo;
            m_lf = Next('\n', m_lo);
        }
        // Inside: after position 1 and before position n of the text as the pass began.
        if (m_lf != kNone && m_lf > m_lo && m_lf - m_lo + 1 < n) m_lf = Next('\n', m_lf + 1);
        if (m_cr != kNone && m_cr > m_lo && m_cr - m_lo + 1 < n) m_cr = Next('\r', m_cr + 1);
    }

    std::string_view m_text;
    size_t m_lo = 0;
    size_t m_hi;
    size_t m_cr = kNone;  // the first CR and LF in the window
    size_t m_lf = kNone;
};

// What each character becomes once the line breaks are blanks and the brackets, full stops and double
// quotes are blanks too; and the characters whose runs shrink to one.
struct CleaningTables {
    std::array<char, 256> becomes{};
    std::array<bool, 256> shrinks{};
    CleaningTables() {
        for (int c = 0; c < 256; ++c) becomes[static_cast<size_t>(c)] = static_cast<char>(c);
        for (unsigned char c : std::string_view("\r\n().\"")) becomes[c] = ' ';
        for (unsigned char c : std::string_view(" =_:-+*")) shrinks[c] = true;
    }
};

const CleaningTables& Tables() {
    static const CleaningTables tables;
    return tables;
}

}  // namespace

// After the line breaks, brackets, full stops and double quotes, in this order, each become a blank,
// except one that ends the text when its turn comes, which is dropped (the inner ones are blanked one
// by one until the last one is also the first). A line break, or a character whose turn is over, is a
// blank by the time a later one would be dropped, so the drops are a look at the end of the text. Then runs of blanks,
// and runs of each sign, shrink to one character; removing the first of a pair never makes a new pair of anything, so
// that is the same walk.
std::string CleanPatternText(std::string_view text) {
    const CleaningTables& tables = Tables();
    const auto at = [&](size_t i) { return tables.becomes[static_cast<unsigned char>(text[i])]; };
    const LineBreakPasses lineBreaks(text);
    const size_t lo = lineBreaks.Lo();
    size_t hi = lineBreaks.Hi();
    for (char c : {'(', ')', '.', '"'}) {
        if (hi > lo && text[hi - 1] == c) --hi;
        if (hi > lo && text[hi - 1] == c) break;  // it becomes a blank: nothing more is dropped
    }

    std::string cleaned(hi - lo, '\0');
    size_t kept = 0;
    for (size_t i = lo; i < hi; ++i) {
        const char c = at(i);
        if (kept > 0 && c == cleaned[kept - 1] && tables.shrinks[static_cast<unsigned char>(c)]) continue;
        cleaned[kept++] = c;
    }
    cleaned.resize(kept);
    return cleaned;
}

}  // namespace hadr
