// Word extraction: a cleaned text split at blanks into the words of the temporary word list, with the
// lines of its listing (WordExt.txt).
//
// A word ending in its only colon takes the next word with it ('Name: Alice'); a single comma ending a
// word is dropped. Stop words (any piece of the stop text followed by a blank: 'HERE' from WHERE too) and
// words of fewer than 3 characters are left out and count one position each (a short stop word two);
// words in square brackets are left out without counting. Accepted words keep their case and are
// numbered by position from 1. The last 12 or fewer characters, and a final run without a blank, are
// never split: they end the listing as a tail line.
//
// Listing lines, numbered from 1 over all lines: an accepted word padded with blanks to 20 characters,
// a blank and the line number; the tail when no blank is left, five blanks and the number; the tail when
// 12 or fewer characters remain, three blanks and the number (both when both hold). Texts are
// Windows-1252 bytes. The work is linear in the text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hadr {

inline constexpr std::string_view kStopText = "THE HIM ABOVE BUT WHEN WHICH WHO WHOSE WHERE FOR TOO ARE WITH HOW THIS";

struct ExtractedWord {
    std::string word;  // as found (the store cuts it to 40 characters)
    int position = 0;
};

struct WordExtraction {
    std::vector<ExtractedWord> words;
    std::vector<std::string> listing;  // WordExt.txt's lines, without line ends
};

// The words of a cleaned text; nothing at all for a text of 3 characters or fewer.
WordExtraction ExtractWords(std::string_view cleanedText);

// The text step of "Get Word List" on a record's raw data: nothing (no extraction, not even an empty
// one) for raw data of 10 characters or fewer, else the words of its cleaned text.
std::optional<WordExtraction> ExtractRawDataWords(std::string_view rawData);

}  // namespace hadr
