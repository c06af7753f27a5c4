#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "store/platform/Windows1252.h"

namespace quorvane {
namespace {

// The C library's own CP1252 table, an independent reference; empty when it refuses the byte.
std::string IconvToUtf8(unsigned char byte) {
    iconv_t cd = iconv_open("UTF-8", "CP1252");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return "unavailable";
    }
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char* inPtr = in;
    char* outPtr = out;
    size_t inLeft = 1;
    size_t outLeft = sizeof out;
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    return rc == static_cast<size_t>(-1) ? std::string() : std::string(out, outPtr);
}

bool IsUndefinedInCodePage(unsigned char byte) {
    return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

TEST(Windows1252Test, EveryByteMatchesTheReferenceTable) {
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        const std::string ours = Windows1252ToUtf8(std::string(1, static_cast<char>(byte)));
        if (IsUndefinedInCodePage(byte)) {
            // The C1 control of the same value, encoded in two bytes.
            EXPECT_EQ(ours, std::string({'\xC2', static_cast<char>(byte)})) << "byte " << b;
            EXPECT_EQ(Windows1252ToUnicode(byte), char16_t{byte});
        } else {
            const std::string reference = IconvToUtf8(byte);
            if (reference == "unavailable") {
                GTEST_SKIP() << "iconv has no CP1252";
            }
            EXPECT_EQ(ours, reference) << "byte " << b;
        }
    }
}

TEST(Windows1252Test, AllBytesSurviveTheRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all += static_cast<char>(b);
    }
    bool lossy = true;
    EXPECT_EQ(Utf8ToWindows1252(Windows1252ToUtf8(all), &lossy), all);
    EXPECT_FALSE(lossy);
    for (int b = 0; b < 256; ++b) {
        EXPECT_EQ(UnicodeToWindows1252(Windows1252ToUnicode(static_cast<unsigned char>(b))), b);
    }
}

TEST(Windows1252Test, KnownCharacters) {
    const struct {
        const char* windows1252;
        const char* utf8;
    } cases[] = {
        {"", ""},
        {"plain ASCII 123", "plain ASCII 123"},
        {"\x80", "\u20AC"},
        {"caf\xE9", "caf\u00E9"},
        {"\x93quoted\x94", "\u201Cquoted\u201D"},
        {"\x8A\x9A\x9F\xFF", "\u0160\u0161\u0178\u00FF"},
        {"\x99", "\u2122"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Windows1252ToUtf8(c.windows1252), c.utf8);
        bool lossy = true;
        EXPECT_EQ(Utf8ToWindows1252(c.utf8, &lossy), c.windows1252);
        EXPECT_FALSE(lossy) << c.utf8;
    }
}

TEST(Windows1252Test, WhatTheCodePageCannotHoldBecomesAQuestionMark) {
    const struct {
        std::string utf8;
        std::string expected;
    } cases[] = {
        {"\u65E5\u672C", "??"},        // characters outside the code page
        {"a\U0001F600b", "a?b"},       // one four-byte character is one '?'
        {"\u0080", "?"},               // U+0080 is not the euro sign's byte
        {"\xFF", "?"},                 // not UTF-8 at all
        {"\xE2\x82", "??"},            // a truncated sequence
        {"\xE2\x82x", "??x"},          // a sequence broken by an ASCII letter
        {"\xC0\xAF", "??"},            // overlong form of '/'
        {"\xED\xA0\x80", "???"},       // a surrogate
        {"\xF4\x90\x80\x80", "????"},  // past U+10FFFF
        {"\x80", "?"},                 // a lone continuation byte
    };
    for (const auto& c : cases) {
        bool lossy = false;
        EXPECT_EQ(Utf8ToWindows1252(c.utf8, &lossy), c.expected);
        EXPECT_TRUE(lossy);
    }
    EXPECT_EQ(Utf8ToWindows1252("\u00E9"), "\xE9") << "the flag is optional";
}

}  // namespace
}  // namespace quorvane
