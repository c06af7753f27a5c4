// Letter case of 8-bit (Windows-1252) text: each byte maps to the byte of its Unicode simple upper or
// lower case partner when the code page has that character, and to itself otherwise (so "ß" and "µ"
// stay as they are, "ÿ" becomes "Ÿ" and "š" becomes "Š"). Thread-safe.
#pragma once

#include <string>
#include <string_view>

namespace quorvane {

char UpperCaseChar(char c);
char LowerCaseChar(char c);
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);
// In place, reusing the string's storage.
void ToUpperCase(std::string& text);
void ToLowerCase(std::string& text);

}  // namespace quorvane
