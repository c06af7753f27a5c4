// Locale string comparison of 8-bit (Windows-1252) strings in string-sort mode:
// punctuation and symbols sort as characters. The user's locale from the environment,
// en_US when unset, C or POSIX.
//
// Comparison follows the ICU collator of the locale with punctuation not ignored (alternate =
// non-ignorable), at tertiary strength, or secondary strength when case is ignored (accents still
// count). The C and POSIX locales compare the bytes themselves, as the C library does; their
// case-insensitive form folds the code page's letters to lower case first.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace quorvane {

// <0, 0, >0. caseInsensitive compares at secondary strength, else tertiary.
// Uses the collator of the locale the environment named when first called. Thread-safe.
int CompareLocale(std::string_view a, std::string_view b, bool caseInsensitive);

// The collation locale named by the environment values LC_ALL, LC_COLLATE and LANG (the first one
// set and not empty wins; null stands for unset): "C" for the C and POSIX locales, otherwise the
// ICU locale id with encoding and modifier dropped ("de_DE.UTF-8@euro" gives "de_DE"); "en_US"
// when none is set.
std::string CollationLocaleName(const char* lcAll, const char* lcCollate, const char* lang);

// The comparison of one locale. Immutable after construction, so one object serves every thread.
// Throws std::runtime_error when ICU cannot make a collator (its data missing).
class LocaleCollator {
public:
    // "C" or an ICU locale id; an id ICU does not know falls back to its root order.
    explicit LocaleCollator(const std::string& localeName);
    ~LocaleCollator();
    LocaleCollator(const LocaleCollator&) = delete;
    LocaleCollator& operator=(const LocaleCollator&) = delete;

    int Compare(std::string_view a, std::string_view b, bool caseInsensitive) const;
    const std::string& LocaleName() const { return m_localeName; }

private:
    struct Collators;
    std::string m_localeName;
    std::unique_ptr<Collators> m_collators;  // null for byte order
};

}  // namespace quorvane
