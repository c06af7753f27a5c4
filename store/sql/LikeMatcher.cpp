#include "store/sql/LikeMatcher.h"

#include <bitset>
#include <memory>

#include "store/platform/Collation.h"

namespace quorvane {

namespace {

// Which pairs of bytes the locale comparison finds equal, worked out once per case mode: the
// comparison of two one-character strings costs far more than a table look-up, and LIKE compares
// characters one by one.
class CharEquality {
public:
    explicit CharEquality(bool caseInsensitive) {
        for (int a = 0; a < 256; ++a) {
            m_equal.set(Index(a, a));
            const char ca = static_cast<char>(a);
            for (int b = a + 1; b < 256; ++b) {
                const char cb = static_cast<char>(b);
                if (CompareLocale(std::string_view(&ca, 1), std::string_view(&cb, 1), caseInsensitive) == 0) {
                    m_equal.set(Index(a, b));
                    m_equal.set(Index(b, a));
                }
            }
        }
    }

    bool Equal(char a, char b) const {
        return a == b || m_equal.test(Index(static_cast<unsigned char>(a), static_cast<unsigned char>(b)));
    }

private:
    static size_t Index(int a, int b) { return static_cast<size_t>(a) * 256 + static_cast<size_t>(b); }
    std::bitset<256 * 256> m_equal;
};

const CharEquality& Equality(bool caseInsensitive) {
    static const auto sensitive = std::make_unique<CharEquality>(false);
    static const auto insensitive = std::make_unique<CharEquality>(true);
    return caseInsensitive ? *insensitive : *sensitive;
}

}  // namespace

LikeMatcher::LikeMatcher(bool caseInsensitive, std::optional<char> escape)
    : m_caseInsensitive(caseInsensitive), m_escape(escape) {}

bool LikeMatcher::SameChar(char a, char b, bool caseInsensitive) {
    return a == b || Equality(caseInsensitive).Equal(a, b);
}

bool LikeMatcher::Match(std::string_view value, std::string_view pattern) const {
    const size_t n = value.size();
    const size_t m = pattern.size();
    size_t s = 0;
    size_t p = 0;
    bool haveStar = false;  // the most recent "%": its position and the next start to try after it
    size_t starAt = 0;
    size_t nextStart = 0;
    while (true) {
        bool failed = false;
        if (p + 1 == m && pattern[p] == '%') return true;
        if (s == n) {
            if (p == m) return true;
            failed = true;
        } else if (p == m) {
            failed = true;
        } else if (pattern[p] == '%') {
            haveStar = true;
            starAt = p;
            nextStart = s + 1;
            ++p;
            continue;
        } else if (pattern[p] == '_') {
            ++s;
            ++p;
            continue;
        } else {
            if (m_escape && pattern[p] == *m_escape) ++p;
            if (p < m && Same(value[s], pattern[p])) {
                ++s;
                ++p;
                continue;
            }
            failed = true;
        }
        if (failed) {
            if (!haveStar || nextStart >= n) return false;
            s = nextStart++;
            p = starAt + 1;
        }
    }
}

bool LikeMatcher::IsPrefixPattern(std::string_view pattern, bool hasEscape) {
    return !hasEscape && !pattern.empty() && pattern.find('%') == pattern.size() - 1;
}

bool LikeMatcher::MatchPrefix(std::string_view value, std::string_view prefix) const {
    if (value.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (prefix[i] != '_' && !Same(value[i], prefix[i])) return false;
    }
    return true;
}

}  // namespace quorvane
