/*
 * Checks the blocked blob format built on CompressBuffer and DecompressBuffer. CompressBlob cuts
 * the input into blocks of EffectiveBlobBlockSize bytes and stores each as a 20-byte little-endian
 * header followed by its compressed body. DecompressBlob walks those headers to return the whole
 * blob or any byte range of it. Each header's offsetToNextHeader is the distance from that header
 * to the next, so the stored stream is headers and bodies back to back with nothing after the
 * last. Failures arrive as EABSException, whose native code and text the tests compare; the
 * DamagedBlob fixture builds one three-block blob and damages a copy of it per case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/common/Bytes.h"
#include "store/common/Errors.h"
#include "store/crypto/Checksum.h"
#include "store/crypto/CompressedBlobStream.h"
#include "store/crypto/Compression.h"

namespace quorvane {
namespace {

using Bytes = std::vector<uint8_t>;
using Header = TABSCompressedStreamBlockHeader;

// Repetitive lowercase letters that compress well: i = 1 gives 'a' + 31 % 26 = 'f', and the i / 97
// term shifts the cycle every 97 bytes so the text is not a strict period of 26.
Bytes Text(size_t length) {
    Bytes out(length);
    for (size_t i = 0; i < length; ++i) out[i] = static_cast<uint8_t>('a' + (i * 31 + i / 97) % 26);
    return out;
}

// Top bytes of a linear congruential generator, which the compressors cannot shrink; the fixed
// start of 7 makes every call return the same bytes.
Bytes Noise(size_t length) {
    Bytes out(length);
    uint32_t x = 7;
    for (auto& b : out) {
        x = x * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(x >> 24);
    }
    return out;
}

// Runs `read` and gives the native code of the EABSException it throws (0 when none).
template <typename F>
int NativeCodeOf(F read, std::string* text = nullptr) {
    // Only EABSException is caught, so any other exception escapes to the test, and a call that
    // throws nothing returns 0, which the tests treat as success.
    try {
        read();
    } catch (const EABSException& e) {
        if (text) *text = e.Text();
        return e.NativeCode();
    }
    return 0;
}

// A nonzero block size field is used as it is, even 1, whatever the mode; only a zero field takes
// its size from the mode, and the cases show the size stepping up every three modes.
TEST(BlobBlockSize, FromTheFieldOrItsMode) {
    struct Case {
        uint32_t blockSize;
        uint8_t mode;
        uint32_t effective;
    };
    const Case cases[] = {
        {0, 0, 102400},  {0, 1, 524288},  {0, 3, 524288},      {0, 4, 1048576}, {0, 6, 1048576},
        {0, 7, 1572864}, {0, 9, 1572864}, {102400, 9, 102400}, {4096, 0, 4096}, {1, 5, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EffectiveBlobBlockSize(c.blockSize, c.mode), c.effective) << c.blockSize << "/" << int(c.mode);
    }
}

TEST(CompressedBlob, QuarterMillionBytesMakeThreeBlocks) {
    const Bytes data = Text(250000);
    for (uint8_t code : {kCompressZlib, kCompressBzip}) {
        SCOPED_TRACE(int(code));
        // CompressBlob takes the mode before the block size, while DecompressBlob below takes the
        // block size before the mode; 250000 bytes in 102400-byte blocks split as 102400 + 102400
        // + 45200.
        const CompressedBlob blob = CompressBlob(code, 1, 102400, data.data(), data.size());
        EXPECT_EQ(blob.blockCount, 3u);
        EXPECT_EQ(blob.uncompressedLength, 250000u);

        const auto headers = ReadBlockHeaders(blob.stored.data(), blob.stored.size());
        ASSERT_EQ(headers.size(), 3u);
        const uint32_t sizes[] = {102400, 102400, 45200};
        size_t position = 0, plainAt = 0;
        for (size_t i = 0; i < 3; ++i) {
            const Header& h = headers[i];
            EXPECT_EQ(h.uncompressedSize, sizes[i]);
            // offsetToNextHeader counts the 20-byte header plus the body, so adding it to a
            // header's position lands on the next header.
            EXPECT_EQ(h.offsetToNextHeader, h.compressedSize + 20);
            // The stored checksum covers the uncompressed block, not the compressed body.
            EXPECT_EQ(h.crc32, StoreChecksum(data.data() + plainAt, sizes[i]));
            Bytes block;
            // Each body starts right after its 20-byte header and decompresses on its own, without
            // the blocks before it.
            ASSERT_TRUE(DecompressBuffer(code, blob.stored.data() + position + 20, h.compressedSize, sizes[i], block));
            EXPECT_TRUE(std::equal(block.begin(), block.end(), data.begin() + plainAt));
            position += h.offsetToNextHeader;
            plainAt += sizes[i];
        }
        EXPECT_EQ(position, blob.stored.size()) << "blocks follow one another without gaps";
        EXPECT_EQ(DecompressBlob(code, 102400, 1, blob.stored.data(), blob.stored.size(), 250000), data);
    }
}

TEST(CompressedBlob, HeaderFieldsAreLittleEndianAtTheirOffsets) {
    // Distinct byte patterns let each field be found at its offset: compressedSize as int32 at 0,
    // uncompressedSize at 4, crc32 at 8 and the int64 distance at 12, so 4 + 4 + 4 + 8 = 20 bytes.
    Header h;
    h.compressedSize = 0x01020304;
    h.uncompressedSize = 0xA0B0C0D0;
    h.crc32 = 0xCA6598D0;
    h.offsetToNextHeader = 0x01020304 + 20;
    uint8_t raw[20];
    h.EncodeTo(raw);
    EXPECT_EQ(LoadLE<int32_t>(raw), 0x01020304);
    // Lowest byte first: 0x01020304 begins with 0x04.
    EXPECT_EQ(raw[0], 0x04);
    EXPECT_EQ(LoadLE<uint32_t>(raw + 4), 0xA0B0C0D0u);
    EXPECT_EQ(LoadLE<uint32_t>(raw + 8), 0xCA6598D0u);
    EXPECT_EQ(LoadLE<int64_t>(raw + 12), 0x01020304 + 20);
    const Header back = Header::DecodeFrom(raw);
    EXPECT_EQ(back.compressedSize, h.compressedSize);
    EXPECT_EQ(back.uncompressedSize, h.uncompressedSize);
    EXPECT_EQ(back.crc32, h.crc32);
    EXPECT_EQ(back.offsetToNextHeader, h.offsetToNextHeader);
}

TEST(CompressedBlob, EmptyBlobHasNoBlocks) {
    // A null pointer with zero length gives no headers at all, and reading a zero-length blob back
    // needs no stored bytes.
    const CompressedBlob blob = CompressBlob(kCompressZlib, 1, 102400, nullptr, 0);
    EXPECT_EQ(blob.blockCount, 0u);
    EXPECT_TRUE(blob.stored.empty());
    EXPECT_TRUE(DecompressBlob(kCompressZlib, 102400, 1, nullptr, 0, 0).empty());
}

TEST(CompressedBlob, IncompressibleBlocksAreStoredCompressedAnyway) {
    const Bytes noise = Noise(3000);
    // 3000 noise bytes in 1000-byte blocks make three blocks, each kept compressed even when that
    // makes it larger, so the stored stream outgrows the input.
    const CompressedBlob blob = CompressBlob(kCompressZlib, 9, 1000, noise.data(), noise.size());
    ASSERT_EQ(blob.blockCount, 3u);
    for (const Header& h : ReadBlockHeaders(blob.stored.data(), blob.stored.size())) {
        EXPECT_GT(static_cast<uint32_t>(h.compressedSize), h.uncompressedSize);
    }
    EXPECT_GT(blob.stored.size(), noise.size());
    EXPECT_EQ(DecompressBlob(kCompressZlib, 1000, 9, blob.stored.data(), blob.stored.size(), 3000), noise);
}

TEST(CompressedBlob, BlockSizeFromModeWhenTheFieldSaysZero) {
    const Bytes data = Text(600000);
    // Block size field 0 with mode 2 gives 524288-byte blocks; the read passes the same zero field
    // and mode to arrive at the same split.
    const CompressedBlob blob = CompressBlob(kCompressZlib, 2, 0, data.data(), data.size());
    EXPECT_EQ(blob.blockCount, 2u);  // 524288 + 75712
    EXPECT_EQ(ReadBlockHeaders(blob.stored.data(), blob.stored.size())[1].uncompressedSize, 75712u);
    EXPECT_EQ(DecompressBlob(kCompressZlib, 0, 2, blob.stored.data(), blob.stored.size(), data.size()), data);
}

TEST(CompressedBlob, ReadsAnyRangeAcrossBlocks) {
    const Bytes data = Text(250000);
    const CompressedBlob blob = CompressBlob(kCompressBzip, 3, 102400, data.data(), data.size());
    struct Case {
        uint64_t offset, length;
        size_t expectedLength;
    };
    // Lengths are clipped at the blob's end, 200000 + 100000 giving 50000, and an offset exactly
    // at the end reads nothing; 102399 + 2 spans the first block boundary, and kWholeBlob from
    // 204800 reads the last 45200 bytes.
    const Case cases[] = {
        {0, 10, 10},
        {102399, 2, 2},
        {102400, 102400, 102400},
        {100000, 150000, 150000},
        {200000, 100000, 50000},
        {249999, 5, 1},
        {250000, 10, 0},
        {5, 0, 0},
        {204800, kWholeBlob, 45200},
    };
    for (const auto& c : cases) {
        const Bytes got = DecompressBlob(kCompressBzip, 102400, 3, blob.stored.data(), blob.stored.size(), 250000,
                                         c.offset, c.length);
        ASSERT_EQ(got.size(), c.expectedLength) << c.offset << "+" << c.length;
        EXPECT_TRUE(std::equal(got.begin(), got.end(), data.begin() + c.offset)) << c.offset << "+" << c.length;
    }
    std::string text;
    // An offset one past the end is a seek error, whose text gives the requested position,
    // position 0 and the size.
    EXPECT_EQ(
        NativeCodeOf(
            [&] { DecompressBlob(kCompressBzip, 102400, 3, blob.stored.data(), blob.stored.size(), 250000, 250001); },
            &text),
        native::kStreamSeekFailed);
    EXPECT_EQ(text, "Cannot set stream position to 250001. Position = 0, Size = 250000");
}

TEST(CompressedBlob, CodeZeroStoresTheBytesAsTheyAre) {
    const Bytes data = Text(5000);
    // Code zero skips blocking: the stored bytes are the input, no blocks are counted, and a range
    // read is a plain slice.
    const CompressedBlob blob = CompressBlob(kCompressNone, 0, 102400, data.data(), data.size());
    EXPECT_EQ(blob.stored, data);
    EXPECT_EQ(blob.blockCount, 0u);
    EXPECT_EQ(DecompressBlob(kCompressNone, 102400, 0, data.data(), data.size(), 5000, 100, 50),
              Bytes(data.begin() + 100, data.begin() + 150));
    // Stored bytes shorter than the stated 5000 give a read error rather than a short result.
    EXPECT_EQ(NativeCodeOf([&] { DecompressBlob(kCompressNone, 102400, 0, data.data(), 4000, 5000); }),
              native::kStreamReadFailed);
}

TEST(CompressedBlob, CompressorFailureIs10085WithItsText) {
    const Bytes data = Text(100);
    std::string text;
    // Code 3 has no compressor, so CompressBlob throws, and the text gives the code, the mode, the
    // input size and an output size of 0.
    EXPECT_EQ(NativeCodeOf([&] { CompressBlob(kCompressPpm, 1, 102400, data.data(), data.size()); }, &text),
              native::kCompressBufferFailed);
    EXPECT_EQ(text, "Compress buffer failed. CompAlg = 3, CompMode = 1, InSize = 100, OutSize = 0");
    EXPECT_EQ(NativeCodeOf([&] { CompressBlob(kCompressBzip, 0, 50, data.data(), data.size()); }),
              native::kCompressBufferFailed)
        << "bzip2 refuses block size 0";
}

// A three-block blob whose stored bytes each case damages in one place.
class DamagedBlob : public ::testing::Test {
protected:
    // data is already filled because members are initialized when the fixture is constructed,
    // before SetUp runs; lastHeaderAt adds the first two distances to reach the third header.
    void SetUp() override {
        blob = CompressBlob(kCompressZlib, 1, 102400, data.data(), data.size());
        headers = ReadBlockHeaders(blob.stored.data(), blob.stored.size());
        lastHeaderAt = static_cast<size_t>(headers[0].offsetToNextHeader + headers[1].offsetToNextHeader);
    }
    // Reads the whole 250000-byte blob with the settings it was written with and returns the
    // native code, 0 when the read succeeds.
    int ReadWhole(const Bytes& stored, std::string* text = nullptr) {
        return NativeCodeOf([&] { DecompressBlob(kCompressZlib, 102400, 1, stored.data(), stored.size(), 250000); },
                            text);
    }

    const Bytes data = Text(250000);
    CompressedBlob blob;
    TABSCompressedStreamBlockHeadersArray headers;
    size_t lastHeaderAt = 0;
};

TEST_F(DamagedBlob, EachDamageGivesItsNativeCode) {
    struct Case {
        const char* what;
        size_t at;  // offset within the last block's header, or 20 + n for the body
        uint8_t mask;
        int code;
    };
    // Byte 8 is the low byte of the checksum and byte 4 the low byte of the uncompressed length.
    // Byte 3 is the top byte of the int32 compressed length: 0x10 makes the length far larger than
    // the stream and 0x80 makes it negative, and both give read errors. The last body byte lies in
    // zlib's own trailer, so zlib rejects it.
    const Case cases[] = {
        {"checksum field", 8, 0x01, native::kDecompressChecksumMismatch},
        {"uncompressed length field", 4, 0x01, native::kDecompressSizeMismatch},
        {"compressed length beyond the stream", 3, 0x10, native::kStreamReadFailed},
        {"compressed length negative", 3, 0x80, native::kStreamReadFailed},
        {"compressed body", 20 + 30, 0xFF, native::kDecompressBufferFailed},
        {"zlib trailer", 20 + static_cast<size_t>(headers[2].compressedSize) - 1, 0x01,
         native::kDecompressBufferFailed},
    };
    for (const auto& c : cases) {
        Bytes stored = blob.stored;
        // Each case damages a fresh copy, so only one change is in play at a time.
        stored[lastHeaderAt + c.at] ^= c.mask;
        EXPECT_EQ(ReadWhole(stored), c.code) << c.what;
    }
    EXPECT_EQ(ReadWhole(blob.stored), 0) << "the undamaged blob reads";
}

TEST_F(DamagedBlob, AFlippedByteAnywhereInABlockIsCaught) {
    // Flips one bit every 97 bytes across the first block's body. Depending on where it lands,
    // zlib rejects the stream, or it yields a wrong length, or it yields wrong bytes that the
    // stored checksum catches, so any of the three codes passes.
    for (size_t at = 20; at < static_cast<size_t>(headers[0].offsetToNextHeader); at += 97) {
        Bytes stored = blob.stored;
        stored[at] ^= 0x04;
        const int code = ReadWhole(stored);
        EXPECT_TRUE(code == native::kDecompressBufferFailed || code == native::kDecompressSizeMismatch ||
                    code == native::kDecompressChecksumMismatch)
            << "byte " << at << " gave " << code;
    }
}

TEST_F(DamagedBlob, MessagesCarryTheNumbers) {
    std::string text;
    Bytes stored = blob.stored;
    // Raising the last header's length by one, to 45201, gives a size mismatch whose text lists
    // the decompressed size first and the header's second.
    StoreLE<uint32_t>(stored.data() + lastHeaderAt + 4, 45201);
    EXPECT_EQ(ReadWhole(stored, &text), native::kDecompressSizeMismatch);
    EXPECT_EQ(text, "Decompress buffer failed. UncompSize = 45200, Header.UncompSize = 45201");

    stored = blob.stored;
    const uint32_t crc = headers[2].crc32;
    // The checksum message prints both values as signed 32-bit numbers, so 0xFFFFFFFE appears as
    // -2 and the real checksum goes through int32_t too.
    StoreLE<uint32_t>(stored.data() + lastHeaderAt + 8, 0xFFFFFFFE);
    EXPECT_EQ(ReadWhole(stored, &text), native::kDecompressChecksumMismatch);
    EXPECT_EQ(text, "Decompress buffer failed. CheckSum = " + std::to_string(static_cast<int32_t>(crc)) +
                        ", Header.Crc32 = -2");

    stored = blob.stored;
    // A damaged byte near the start of the last body gives the plain decompress failure, with the
    // algorithm code, the compressed size and the expected output size.
    stored[lastHeaderAt + 20 + 2] ^= 0xFF;
    EXPECT_EQ(ReadWhole(stored, &text), native::kDecompressBufferFailed);
    EXPECT_EQ(text, "Decompress buffer failed. CompAlg = 1, InSize = " + std::to_string(headers[2].compressedSize) +
                        ", OutSize = 45200");
}

TEST_F(DamagedBlob, TruncatedStreamIs10086) {
    // The cuts fall at the start, inside the first header, exactly at the last header, one byte
    // before that header's end, just after it with no body, and one byte short of the stream's
    // end; each one is a read error.
    const size_t cuts[] = {0, 10, lastHeaderAt, lastHeaderAt + 19, lastHeaderAt + 20, blob.stored.size() - 1};
    for (size_t cut : cuts) {
        const Bytes stored(blob.stored.begin(), blob.stored.begin() + cut);
        EXPECT_EQ(ReadWhole(stored), native::kStreamReadFailed) << "cut at " << cut;
    }
    std::string text;
    // Ten of the last header's 20 bytes remain, so the message reports the read position at that
    // header, the cut stream size, the 20-byte request and the 10 bytes it got.
    const Bytes stored(blob.stored.begin(), blob.stored.begin() + lastHeaderAt + 10);
    EXPECT_EQ(ReadWhole(stored, &text), native::kStreamReadFailed);
    EXPECT_EQ(text, "Cannot read from stream. Position = " + std::to_string(lastHeaderAt) +
                        ", Stream size = " + std::to_string(lastHeaderAt + 10) + ", Block size = 20, Bytes Read = 10");
}

TEST_F(DamagedBlob, OverstatedBlobLengthRunsOutOfBlocks) {
    // The uncompressed length comes from the blob's descriptor; a damaged one is an error, not a
    // huge allocation.
    EXPECT_EQ(NativeCodeOf([&] {
                  // Asks for 2^50 bytes: the three blocks give 250000, and the walk then finds no
                  // fourth header in the stream.
                  DecompressBlob(kCompressZlib, 102400, 1, blob.stored.data(), blob.stored.size(), uint64_t{1} << 50);
              }),
              native::kStreamReadFailed);
}

TEST_F(DamagedBlob, HeaderPointingOutsideTheStreamIs10099) {
    // Overwrites the first header's distance: 0 and 19 do not reach past its own 20 bytes, -40
    // points before the stream and 2^40 points far past its end; both the full read and the header
    // walk report a seek error.
    for (int64_t distance : {int64_t{0}, int64_t{19}, int64_t{-40}, int64_t{1} << 40}) {
        Bytes stored = blob.stored;
        StoreLE<int64_t>(stored.data() + 12, distance);
        EXPECT_EQ(ReadWhole(stored), native::kStreamSeekFailed) << distance;
        EXPECT_EQ(NativeCodeOf([&] { ReadBlockHeaders(stored.data(), stored.size()); }), native::kStreamSeekFailed);
    }
}

}  // namespace
}  // namespace quorvane
