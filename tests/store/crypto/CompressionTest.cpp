/*
 * Tests CompressBuffer, DecompressBuffer and DecompressBufferUpTo directly for the zlib and bzip2
 * codes: round trips, the stream header each mode writes, the inputs each call refuses, and how
 * the output vector is sized. Every call fills a vector the caller owns and reports success as a
 * bool. DecompressBuffer fails here when the stream yields one byte more or fewer than the
 * expected length, while DecompressBufferUpTo accepts any length up to the ceiling it is given.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/crypto/Compression.h"

namespace quorvane {
namespace {

using Bytes = std::vector<uint8_t>;

// Cycles through a fixed word string with stride 7 and a shift every 13 bytes, giving text-like
// bytes that compress well.
Bytes Text(size_t length) {
    static const std::string kWords = "Case Support Surveillance DEA referrer subject disposition ";
    Bytes out(length);
    for (size_t i = 0; i < length; ++i) out[i] = static_cast<uint8_t>(kWords[(i * 7 + i / 13) % kWords.size()]);
    return out;
}

// Linear congruential bytes that do not compress; the seed makes them repeatable.
Bytes Noise(size_t length, uint32_t seed = 99) {
    Bytes out(length);
    for (auto& b : out) {
        seed = seed * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(seed >> 24);
    }
    return out;
}

TEST(Compression, RoundTripsForEachCodeModeAndKindOfInput) {
    struct Input {
        const char* name;
        Bytes bytes;
    };
    // The inputs span one byte, long runs of zeros, noise and sizes up to 250000; at bzip2 mode 1,
    // with blocks of about 100000 bytes, that last one takes three blocks.
    const Input inputs[] = {
        {"one byte", Bytes{0x41}}, {"text", Text(10000)},         {"zeros", Bytes(70000, 0)},
        {"noise", Noise(5000)},    {"metadata-sized", Text(300)}, {"several bzip blocks", Text(250000)},
    };
    for (uint8_t code : {kCompressZlib, kCompressBzip}) {
        for (uint8_t mode : {1, 5, 9}) {
            for (const auto& input : inputs) {
                SCOPED_TRACE(::testing::Message()
                             << "code " << int(code) << " mode " << int(mode) << " " << input.name);
                Bytes packed, unpacked;
                // The packed output is nonempty for every input here, since each format writes its
                // own header even for a single byte.
                ASSERT_TRUE(CompressBuffer(code, mode, input.bytes.data(), input.bytes.size(), packed));
                ASSERT_FALSE(packed.empty());
                // The exact original length is passed as the expected size; DecompressFailures
                // shows that any other length fails.
                ASSERT_TRUE(DecompressBuffer(code, packed.data(), packed.size(), input.bytes.size(), unpacked));
                ASSERT_EQ(unpacked, input.bytes);
            }
        }
    }
}

TEST(Compression, StreamsCarryTheirFormatsHeaderWithTheMode) {
    const Bytes text = Text(4000);
    struct Case {
        uint8_t code, mode;
        Bytes prefix;
    };
    // zlib: CMF 0x78 (deflate, 32K window), FLG's level bits from the level; bzip2: "BZh" and the
    // block size digit, which is the mode.
    const Case cases[] = {
        {kCompressZlib, 1, {0x78, 0x01}},         {kCompressZlib, 6, {0x78, 0x9C}},
        {kCompressZlib, 9, {0x78, 0xDA}},         {kCompressBzip, 1, {'B', 'Z', 'h', '1'}},
        {kCompressBzip, 9, {'B', 'Z', 'h', '9'}},
    };
    for (const auto& c : cases) {
        Bytes packed;
        ASSERT_TRUE(CompressBuffer(c.code, c.mode, text.data(), text.size(), packed));
        // Read as one 16-bit number, the two zlib bytes are a multiple of 31, as zlib requires:
        // 0x7801 = 30721 = 31 × 991.
        EXPECT_EQ(Bytes(packed.begin(), packed.begin() + c.prefix.size()), c.prefix)
            << "code " << int(c.code) << " mode " << int(c.mode);
    }
}

TEST(Compression, IncompressibleInputStillCompressesLarger) {
    const Bytes noise = Noise(2000);
    for (uint8_t code : {kCompressZlib, kCompressBzip}) {
        Bytes packed, unpacked;
        // Both formats add framing they cannot win back on 2000 noise bytes, yet they still report
        // success and round-trip.
        ASSERT_TRUE(CompressBuffer(code, 9, noise.data(), noise.size(), packed));
        EXPECT_GT(packed.size(), noise.size()) << int(code);
        ASSERT_TRUE(DecompressBuffer(code, packed.data(), packed.size(), noise.size(), unpacked));
        EXPECT_EQ(unpacked, noise);
    }
}

TEST(Compression, CompressFailures) {
    const Bytes text = Text(100);
    struct Case {
        const char* why;
        uint8_t code, mode;
        size_t length;
    };
    // Code NONE and the unbuilt PPM code fail like an unknown code; empty input fails for both
    // formats, as do modes outside each format's range, zlib above 9 and bzip2 outside 1 to 9.
    const Case cases[] = {
        {"code NONE", kCompressNone, 1, text.size()},
        {"PPM is not built", kCompressPpm, 1, text.size()},
        {"unknown code", 4, 1, text.size()},
        {"empty input, zlib", kCompressZlib, 1, 0},
        {"empty input, bzip", kCompressBzip, 1, 0},
        {"zlib level above 9", kCompressZlib, 10, text.size()},
        {"bzip block size 0", kCompressBzip, 0, text.size()},
        {"bzip block size above 9", kCompressBzip, 10, text.size()},
    };
    for (const auto& c : cases) {
        Bytes out;
        EXPECT_FALSE(CompressBuffer(c.code, c.mode, text.data(), c.length, out)) << c.why;
    }
}

TEST(Compression, DecompressFailures) {
    const Bytes text = Text(5000);
    Bytes zlib, bzip;
    ASSERT_TRUE(CompressBuffer(kCompressZlib, 1, text.data(), text.size(), zlib));
    ASSERT_TRUE(CompressBuffer(kCompressBzip, 1, text.data(), text.size(), bzip));
    // Flipping bits midway through each stream damages its body but leaves its format header
    // intact.
    Bytes zlibDamaged = zlib;
    zlibDamaged[zlib.size() / 2] ^= 0x55;
    Bytes bzipDamaged = bzip;
    bzipDamaged[bzip.size() / 2] ^= 0x55;
    struct Case {
        const char* why;
        uint8_t code;
        const Bytes* input;
        size_t length;
        size_t expected;
    };
    // Expected lengths one short and one long both fail, so the length check is exact, and an
    // expected length of 0 fails even for a valid stream; streams cut five bytes short, damaged,
    // or read as the other format fail too.
    const Case cases[] = {
        {"code NONE", kCompressNone, &zlib, zlib.size(), text.size()},
        {"PPM", kCompressPpm, &zlib, zlib.size(), text.size()},
        {"empty input", kCompressZlib, &zlib, 0, text.size()},
        {"expected length too short", kCompressZlib, &zlib, zlib.size(), text.size() - 1},
        {"expected length too long", kCompressZlib, &zlib, zlib.size(), text.size() + 1},
        {"bzip, expected length too short", kCompressBzip, &bzip, bzip.size(), text.size() - 1},
        {"bzip, expected length too long", kCompressBzip, &bzip, bzip.size(), text.size() + 1},
        {"expected length 0", kCompressZlib, &zlib, zlib.size(), 0},
        {"stream cut short", kCompressZlib, &zlib, zlib.size() - 5, text.size()},
        {"bzip stream cut short", kCompressBzip, &bzip, bzip.size() - 5, text.size()},
        {"damaged zlib stream", kCompressZlib, &zlibDamaged, zlib.size(), text.size()},
        {"damaged bzip stream", kCompressBzip, &bzipDamaged, bzip.size(), text.size()},
        {"zlib stream read as bzip", kCompressBzip, &zlib, zlib.size(), text.size()},
        {"bzip stream read as zlib", kCompressZlib, &bzip, bzip.size(), text.size()},
    };
    for (const auto& c : cases) {
        Bytes out;
        EXPECT_FALSE(DecompressBuffer(c.code, c.input->data(), c.length, c.expected, out)) << c.why;
    }
}

TEST(Compression, UpToTakesAnyLengthWithinTheCapacity) {
    const Bytes text = Text(3000);
    for (uint8_t code : {kCompressZlib, kCompressBzip}) {
        Bytes packed, out;
        ASSERT_TRUE(CompressBuffer(code, 1, text.data(), text.size(), packed));
        // 102400 is only a ceiling: the 3000 decompressed bytes are accepted and the vector holds
        // exactly those bytes; a ceiling of 2999, one under the real length, fails.
        ASSERT_TRUE(DecompressBufferUpTo(code, packed.data(), packed.size(), 102400, out)) << int(code);
        EXPECT_EQ(out, text);
        EXPECT_FALSE(DecompressBufferUpTo(code, packed.data(), packed.size(), 2999, out)) << int(code);
    }
}

TEST(Compression, AnExpectedLengthFarPastTheStreamReservesNoMoreThanTheStreamFills) {
    // Expected lengths come from stored headers; damage can make them gigabytes.
    const Bytes text = Text(3000);
    for (uint8_t code : {kCompressZlib, kCompressBzip}) {
        Bytes packed, out;
        ASSERT_TRUE(CompressBuffer(code, 1, text.data(), text.size(), packed));
        // Asking for 3 GiB fails because the stream gives 3000 bytes, and the capacity stays under
        // 1 MiB, so the vector grows with the output rather than being reserved from the expected
        // length; the same 3 GiB as a ceiling succeeds.
        EXPECT_FALSE(DecompressBuffer(code, packed.data(), packed.size(), size_t(3) << 30, out)) << int(code);
        EXPECT_LT(out.capacity(), size_t(1) << 20) << int(code);
        ASSERT_TRUE(DecompressBufferUpTo(code, packed.data(), packed.size(), size_t(3) << 30, out)) << int(code);
        EXPECT_EQ(out, text);
    }
}

TEST(Compression, OutputsAroundTheSizesTheOutputGrowsByRoundTrip) {
    for (uint8_t code : {kCompressZlib, kCompressBzip}) {
        // Lengths at 64 KiB and 128 KiB and one byte on either side of them; each must round-trip
        // and must fail when asked for one byte fewer.
        for (size_t length : {size_t(65535), size_t(65536), size_t(65537), size_t(131072), size_t(131073)}) {
            SCOPED_TRACE(::testing::Message() << "code " << int(code) << " length " << length);
            const Bytes text = Text(length);
            Bytes packed, out;
            ASSERT_TRUE(CompressBuffer(code, 9, text.data(), text.size(), packed));
            ASSERT_TRUE(DecompressBuffer(code, packed.data(), packed.size(), length, out));
            EXPECT_EQ(out, text);
            EXPECT_FALSE(DecompressBuffer(code, packed.data(), packed.size(), length - 1, out));
            // With 3 × length bytes of 0xEE already in the vector, DecompressBufferUpTo must leave
            // exactly the decompressed bytes, with none of the old contents after them.
            out.assign(length * 3, 0xEE);  // a reused vector longer than the capacity
            ASSERT_TRUE(DecompressBufferUpTo(code, packed.data(), packed.size(), length, out));
            EXPECT_EQ(out, text);
        }
    }
}

}  // namespace
}  // namespace quorvane
