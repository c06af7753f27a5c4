// The scan of one text for one pattern key: every place where the cleaned text fits the key yields a
// hit, the matching piece of the cleaned text, in the order found.
//
// The scan is not a regular-expression engine. It cleans the text (CleanPatternText), codes it for the
// key (CodePatternText), searches the coded text with plain substring search and short position steps,
// and cuts both texts from the front after each attempt. A key without "*" is searched whole, with its
// first "?" splitting it (mode 1); a key with "*" and no letters is walked character by character from
// each occurrence of its first character (mode 2, the star scan: only while more than 25 characters
// remain); a key with "*" and letters is anchored on its literal or on its part after the last "*" of
// its first three (mode 3). Texts of 10 characters or fewer after cleaning have no hits. The key is cut
// to its first 50 characters before anything else.
//
// Every scan ends: each attempt cuts the texts at least one character past where the attempt began,
// never from position 1 or less, and an empty search text is found nowhere, whatever key is given (keys
// are stored without the key check, so any text may arrive). Work is linear in the text for a given
// key: the texts are cut by moving an offset, never copied.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/UserInterface.h"

namespace hadr {

inline constexpr std::string_view kNoPatternKeyMessage = "No Character Pattern template selected. Operation aborted.";

struct PatternHits {
    std::vector<std::string> hits;  // pieces of the cleaned text (mode 3 trims them), as found; may be empty
    uint64_t rounds = 0;            // passes of the scan's loop: at most (key length + 2) x (text length + 1)
};

// 1, 2 or 3: the mode the scan runs for the key (cut to its first 50 characters).
int PatternScanMode(std::string_view key);

// The hits of the key in the text. An empty key has none.
PatternHits FindPatternHits(std::string_view text, std::string_view key);

// The hits of the key in the text; for an empty key shows kNoPatternKeyMessage and gives none.
std::vector<std::string> ScanPatternText(std::string_view text, std::string_view key, UserInterface& ui);

}  // namespace hadr
