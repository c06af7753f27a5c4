// Bytes and page numbers as text for the page dump of hadr-cli pages: hexadecimal, escaped characters,
// ranges of numbers. Pure functions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace hadr::cli {

// "0x0000ABCD".
std::string Hex32(uint32_t value);
// Page numbers (ascending) as ranges: "0-5, 8, 10-12"; "none" for none.
std::string Ranges(const std::vector<uint32_t>& pages);
// Bytes as one terminal line: printable ASCII as it is, anything else (and the backslash) as \xNN.
std::string Escaped(const uint8_t* bytes, size_t n);
// Two hexadecimal digits a byte, without separators.
std::string HexBytes(const uint8_t* bytes, size_t n);
// 16 bytes a line: offset, hexadecimal, the printable characters; the zeros at the end in one line.
void HexDump(const uint8_t* bytes, size_t n, std::ostream& out);

}  // namespace hadr::cli
