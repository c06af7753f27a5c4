// The default source Add Check Query gives a new record: the value of the first Source = '...'
// comparison in the filter the view had (so a record entered while the view shows one source gets that
// source), else "UNK-" followed by the day count C of its stamp.
//
// The filter text is read with the filter language's own lexer, so quotes inside the value
// ('O''Brien') come back un-doubled and a Source comparison after another field's
// (REFERRER = 'Smith' AND Source = 'Web') is found whole. The field name matches in any letter case,
// bracketed or not; other comparisons with Source (<>, LIKE) do not count. A filter the lexer cannot
// read gives the "UNK-" default. Nothing here throws.
#pragma once

#include <optional>
#include <string>

namespace hadr {

inline constexpr const char* kUnknownSourcePrefix = "UNK-";

// The value of the first Source = '...' comparison of the filter text; nothing when it has none.
std::optional<std::string> FilterSourceValue(const std::string& filterText);

// `filtered`: whether a filter was in force (and remembered) when the command started.
std::string DefaultSource(bool filtered, const std::string& filterText, const std::string& dayCountText);

}  // namespace hadr
