// The normal form of a text before it is coded for a pattern key or split into words.
//
// Line breaks: a CR or LF at either end is dropped and one inside becomes a blank, in the order the
// repeated passes meet them ('a' CR LF 'b' gives 'a  b' before the blanks are merged; 'a' CR LF at the
// end gives 'a '). Brackets, full stops and double quotes become blanks, except one that ends the text,
// which is dropped ('(abc)' gives ' abc'). Runs of blanks, then runs of "=", "_", ":", "-", "+" and "*",
// shrink to one character ('x -- y == z ::: w' gives 'x - y = z : w').
//
// The work is linear in the text: a 1 MB memo of nothing but line breaks cleans in milliseconds.
#pragma once

#include <string>
#include <string_view>

namespace hadr {

std::string CleanPatternText(std::string_view text);

}  // namespace hadr
