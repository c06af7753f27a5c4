// The cleaning, the scan and the word extraction written the slow, plain way, step by step as their
// rules are stated: the rest of a text is copied after every cut, every search starts from its front,
// and the scan has no progress rules. The tests compare the real routines with these: same output
// wherever these end. Positions outside a text hold no character here too, and an empty search text
// is found nowhere (the plain rules would read outside the text or be undefined there).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/ExtractWords.h"

namespace hadr::test {

std::string LetterCleanPatternText(std::string text);

// The hits, or nothing when the scan has not ended after `roundBudget` passes of its loop.
std::optional<std::vector<std::string>> LetterScanPatternText(const std::string& text, std::string key,
                                                              uint64_t roundBudget);

WordExtraction LetterExtractWords(const std::string& text);

}  // namespace hadr::test
