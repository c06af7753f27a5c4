// Locale string comparison of 8-bit (Windows-1252) strings in string-sort mode:
// punctuation and symbols sort as characters. The user's locale from the environment,
// en_US when unset, C or POSIX.
#pragma once

#include <string_view>

namespace quorvane {

// <0, 0, >0. caseInsensitive compares at secondary strength, else tertiary.
int CompareLocale(std::string_view a, std::string_view b, bool caseInsensitive);

}  // namespace quorvane
