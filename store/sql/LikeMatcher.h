// LIKE pattern matching as the engine defines it. With position s in the value and p in the pattern:
//  1. if the rest of the pattern is exactly "%", match;
//  2. if the value is exhausted, match when the pattern is exhausted too;
//  3. "%" tries the rest of the pattern against the rest of the value from each position s .. last
//     character (so a "%" that is not the last pattern character never matches an empty tail: "a"
//     does not match "a%%");
//  4. "_" matches any one character;
//  5. otherwise the escape character (when given) makes the next pattern character literal, and the
//     two characters compare with the locale comparison, ignoring case when asked.
// A pattern exhausted before the value, or ending in a lone escape character, does not match.
//
// Matching runs in O(value x pattern) at worst: when a later "%" cannot complete a match, no earlier
// "%" can either, so only the most recent "%" is ever retried.
#pragma once

#include <optional>
#include <string_view>

namespace quorvane {

class LikeMatcher {
public:
    LikeMatcher(bool caseInsensitive, std::optional<char> escape);

    bool Match(std::string_view value, std::string_view pattern) const;
    bool HasEscape() const { return m_escape.has_value(); }

    // A pattern whose only "%" is its last character, with no escape: matching it is a prefix test.
    static bool IsPrefixPattern(std::string_view pattern, bool hasEscape);
    // The prefix test for such a pattern without its "%" ("_" still matches any one character).
    bool MatchPrefix(std::string_view value, std::string_view prefix) const;

    // Whether two characters compare equal under the locale comparison.
    static bool SameChar(char a, char b, bool caseInsensitive);

private:
    bool Same(char a, char b) const {
        return m_classes[static_cast<unsigned char>(a)] == m_classes[static_cast<unsigned char>(b)];
    }
    // The text of a pattern "%text%" whose text holds no wildcard or escape character; nothing otherwise.
    std::optional<std::string_view> ContainedText(std::string_view pattern) const;
    bool Contains(std::string_view value, std::string_view text) const;

    const unsigned char* m_classes;  // the locale's equal characters: a byte's class (process-wide tables)
    const bool* m_lone;              // bytes alone in their class
    std::optional<char> m_escape;
};

}  // namespace quorvane
