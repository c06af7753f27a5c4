#include "store/sql/LikeMatcher.h"

#include <array>
#include <vector>

#include "store/platform/Collation.h"

namespace quorvane {

namespace {

// Which bytes the locale comparison finds equal, worked out once per case mode: the comparison of two
// one-character strings costs far more than a table look-up, and LIKE compares characters one by one.
// Equality under a collation is an equivalence, so each byte maps to the first byte of its class and
// two bytes are equal when their classes are.
class CharClasses {
public:
    explicit CharClasses(bool caseInsensitive) {
        std::vector<int> representatives;
        for (int b = 0; b < 256; ++b) {
            m_class[static_cast<size_t>(b)] = static_cast<unsigned char>(b);
            const char cb = static_cast<char>(b);
            for (int a : representatives) {
                const char ca = static_cast<char>(a);
                if (CompareLocale(std::string_view(&ca, 1), std::string_view(&cb, 1), caseInsensitive) == 0) {
                    m_class[static_cast<size_t>(b)] = static_cast<unsigned char>(a);
                    break;
                }
            }
            if (m_class[static_cast<size_t>(b)] == b) representatives.push_back(b);
        }
    }

    const unsigned char* Table() const { return m_class.data(); }

private:
    std::array<unsigned char, 256> m_class{};
};

const unsigned char* ClassTable(bool caseInsensitive) {
    static const CharClasses sensitive(false);
    static const CharClasses insensitive(true);
    return caseInsensitive ? insensitive.Table() : sensitive.Table();
}

// Whether each byte is the only member of its class: such a byte equals only itself.
class LoneBytes {
public:
    explicit LoneBytes(const unsigned char* classes) {
        std::array<int, 256> members{};
        for (int b = 0; b < 256; ++b) ++members[classes[b]];
        for (int b = 0; b < 256; ++b) m_lone[static_cast<size_t>(b)] = members[classes[b]] == 1;
    }
    const bool* Table() const { return m_lone.data(); }

private:
    std::array<bool, 256> m_lone{};
};

const bool* LoneTable(bool caseInsensitive) {
    static const LoneBytes sensitive(ClassTable(false));
    static const LoneBytes insensitive(ClassTable(true));
    return caseInsensitive ? insensitive.Table() : sensitive.Table();
}

}  // namespace

LikeMatcher::LikeMatcher(bool caseInsensitive, std::optional<char> escape)
    : m_classes(ClassTable(caseInsensitive)), m_lone(LoneTable(caseInsensitive)), m_escape(escape) {}

bool LikeMatcher::SameChar(char a, char b, bool caseInsensitive) {
    const unsigned char* classes = ClassTable(caseInsensitive);
    return classes[static_cast<unsigned char>(a)] == classes[static_cast<unsigned char>(b)];
}

// "%text%" with no other wildcard in it: by the rules a match exactly when the text occurs in the
// value (the first "%" tries every start up to the value's last character, the last "%" then matches
// whatever is left), which a search finds without the general matching's backtracking.
std::optional<std::string_view> LikeMatcher::ContainedText(std::string_view pattern) const {
    if (pattern.size() < 3 || pattern.front() != '%' || pattern.back() != '%') return std::nullopt;
    const std::string_view text = pattern.substr(1, pattern.size() - 2);
    for (char c : text) {
        if (c == '%' || c == '_' || (m_escape && c == *m_escape)) return std::nullopt;
    }
    return text;
}

bool LikeMatcher::Contains(std::string_view value, std::string_view text) const {
    if (text.size() > value.size()) return false;
    bool exact = true;
    for (char c : text) exact = exact && m_lone[static_cast<unsigned char>(c)];
    // Bytes that equal only themselves: a plain byte search.
    if (exact) return value.find(text) != std::string_view::npos;
    const unsigned char first = m_classes[static_cast<unsigned char>(text[0])];
    const size_t last = value.size() - text.size();
    for (size_t start = 0; start <= last; ++start) {
        if (m_classes[static_cast<unsigned char>(value[start])] != first) continue;
        size_t k = 1;
        while (k < text.size() && Same(value[start + k], text[k])) ++k;
        if (k == text.size()) return true;
    }
    return false;
}

bool LikeMatcher::Match(std::string_view value, std::string_view pattern) const {
    if (const std::optional<std::string_view> text = ContainedText(pattern)) return Contains(value, *text);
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
