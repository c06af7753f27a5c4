// Hex text helpers for the crypto tests' tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorvane::cryptotest {

// Reads two characters at a time and stops when fewer than two remain, so an odd final digit is
// dropped and an empty string gives an empty vector.
inline std::vector<uint8_t> FromHex(const std::string& hex) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

inline std::string ToHex(const uint8_t* data, size_t length) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < length; ++i) {
        // High nibble first, in uppercase: the byte 0x3A gives "3A".
        out += kDigits[data[i] >> 4];
        out += kDigits[data[i] & 15];
    }
    return out;
}

inline std::string ToHex(const std::vector<uint8_t>& data) {
    return ToHex(data.data(), data.size());
}

}  // namespace quorvane::cryptotest
