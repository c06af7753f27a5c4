// The coded text of a cleaned text for a pattern key: one character for each character of the text,
// showing its class. A capital A-Z starting a run is ">", a small letter a-z starting a run "<", a letter
// continuing a run of the same case "^", a digit "("; other characters stay as they are. The letters of
// the key, in key order, form its literal; where the text spells the literal at a character the key
// holds, the literal itself is written. In a key without letters every character the key holds (other
// than the code characters "<>*()?") is written as itself, digits included.
//
// Examples: 'Call 555-1234' for a key without letters is '><^^ (((-((((', 'Meet at Main Street' for
// '>*Street' is '><^^ <^ ><^^ Street', 'Abc' is '><^'. Accented letters are not letters here. A text
// character that is itself ">" or "<" stays so, and a capital right after it is coded "^".
#pragma once

#include <string>
#include <string_view>

namespace hadr {

struct CodedPattern {
    std::string text;         // as long as the cleaned text, position for position
    bool hasLiteral = false;  // the key has letters
    std::string literal;      // the key's letters in key order; empty when it has none
};

CodedPattern CodePatternText(std::string_view cleanedText, std::string_view key);

// The key's letters in key order (what CodePatternText reports as the literal), without coding a text.
std::string PatternLiteral(std::string_view key);

}  // namespace hadr
