// Pattern keys: the characters a key is written in, the check a key passes before it is stored or
// selected, and the part of a key the scan uses.
//
// A key describes the shape of a piece of text by character classes: ">" the first capital of a run of
// capitals, "<" the first small letter of a run, "^" a letter continuing a run of the same case, "(" a
// digit, "?" a position not compared, "*" a skip, "@" the end of an activity tag; letters are literal,
// every other character stands for itself. Keys are Windows-1252 bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/UserInterface.h"

namespace hadr {

// The characters a key never passes on as literals.
inline constexpr std::string_view kPatternCodeCharacters = "<>*()?";

// The scan uses at most this many characters of a key.
inline constexpr size_t kPatternKeyLimit = 50;

inline constexpr std::string_view kStarAtEndMessage = "Wild card pattern code * can not be at end of pattern key";
inline constexpr std::string_view kWildCardAtStartMessage =
    "Wild card pattern code * or ? can not be at beginning of pattern key";

inline bool IsPatternCodeCharacter(char c) {
    return kPatternCodeCharacters.find(c) != std::string_view::npos;
}

// The key as the scan uses it: its first kPatternKeyLimit characters.
inline std::string_view UsedPatternKey(std::string_view key) {
    return key.substr(0, kPatternKeyLimit);
}

// The messages the key check shows for a key, in the order shown; none when the key is accepted. Only
// the first "*" and the first "?" are looked at, so a key may still end in a later "*"; a key of fewer
// than two characters is refused as ending in a "*".
std::vector<std::string> PatternKeyFaults(std::string_view key);

// The key check: shows each message of PatternKeyFaults and answers whether the key is accepted.
bool ValidatePatternKey(std::string_view key, UserInterface& ui);

}  // namespace hadr
