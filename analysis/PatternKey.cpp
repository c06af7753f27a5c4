/*
 * Checks a pattern key by the positions of its first "*" and first "?", and shows each refusal
 * message through the user interface.
 */
#include "analysis/PatternKey.h"

#include "analysis/TextPositions.h"

namespace hadr {

std::vector<std::string> PatternKeyFaults(std::string_view key) {
    const TextPos star = FindText(key, "*");
    const TextPos question = FindText(key, "?");
    std::vector<std::string> faults;
    if (star > Length(key) - 2) faults.emplace_back(kStarAtEndMessage);
    // Position 1 is the key's first character; a key refused on both counts gets both messages,
    // the end message first.
    if (star == 1 || question == 1) faults.emplace_back(kWildCardAtStartMessage);
    return faults;
}

bool ValidatePatternKey(std::string_view key, UserInterface& ui) {
    const std::vector<std::string> faults = PatternKeyFaults(key);
    for (const std::string& message : faults) ui.ShowMessage(message);
    return faults.empty();
}

}  // namespace hadr
