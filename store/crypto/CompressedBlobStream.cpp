/*
 * Stores a buffer as a chain of independently compressed blocks, each preceded by a little-endian
 * header giving its compressed size, uncompressed size, checksum and the distance to the next
 * header. CompressBlob cuts the input into blocks of the effective block size and appends one
 * block and header per piece. DecompressBlob walks the chain of headers to the block holding the
 * requested offset, then decodes block after block until the range is filled. Every header and
 * distance is checked against the stored length before it is used, and any failure throws
 * EABSException with a native code. Code kCompressNone stores the bytes as they are, without
 * headers.
 */
#include "store/crypto/CompressedBlobStream.h"

#include <algorithm>
#include <cstring>

#include "store/common/Bytes.h"
#include "store/common/Errors.h"
#include "store/common/Format.h"
#include "store/crypto/Checksum.h"
#include "store/crypto/Compression.h"

namespace quorvane {

namespace {

using Header = TABSCompressedStreamBlockHeader;

// Caps the up-front reservation at 16 MiB; past that the result vector grows as blocks arrive.
constexpr uint64_t kMaxReserve = 16u << 20;

// Block size by mode for fields whose block size is 0: {highest mode, block size}.
struct ModeBlockSize {
    uint8_t upToMode;
    uint32_t blockSize;
};
// Must stay in ascending mode order, because the first entry whose bound is at or above the mode
// wins: mode 0 gives 102400, 1-3 give 524288, 4-6 give 1048576, 7-9 give 1572864.
constexpr ModeBlockSize kModeBlockSizes[] = {
    {0, 102400},
    {3, 524288},
    {6, 1048576},
    {9, 1572864},
};

[[noreturn]] void ThrowRead(uint64_t position, size_t streamSize, int64_t blockSize, uint64_t bytesRead) {
    throw EABSException(native::kStreamReadFailed,
                        Format("Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, "
                               "Bytes Read = %d",
                               static_cast<int>(position), static_cast<int>(streamSize), static_cast<int>(blockSize),
                               static_cast<int>(bytesRead)));
}

[[noreturn]] void ThrowSeek(int64_t target, uint64_t position, uint64_t size) {
    throw EABSException(native::kStreamSeekFailed,
                        Format("Cannot set stream position to %d. Position = %d, Size = %d", static_cast<int>(target),
                               static_cast<int>(position), static_cast<int>(size)));
}

// Reads the header at `position`, checking that it and its block lie inside the stored bytes.
Header ReadHeaderAt(const uint8_t* stored, size_t storedLength, uint64_t position) {
    // The min keeps a position past the end from wrapping round; it yields 0 available and so the
    // read error.
    const uint64_t available = storedLength - std::min<uint64_t>(position, storedLength);
    if (available < Header::kSize) ThrowRead(position, storedLength, Header::kSize, available);
    Header header = Header::DecodeFrom(stored + position);
    const uint64_t bodyAvailable = available - Header::kSize;
    // A negative size is refused before the cast, where it would otherwise turn into a huge
    // unsigned value.
    if (header.compressedSize < 0 || static_cast<uint64_t>(header.compressedSize) > bodyAvailable) {
        ThrowRead(position + Header::kSize, storedLength, header.compressedSize, bodyAvailable);
    }
    return header;
}

// The position of the header after the one at `position`.
uint64_t NextHeaderPosition(const Header& header, uint64_t position, size_t storedLength) {
    const int64_t distance = header.offsetToNextHeader;
    const uint64_t room = storedLength - position;
    // Requiring at least one header's length guarantees each step moves forward, so the walks in
    // DecompressBlob and ReadBlockHeaders always end; the upper bound keeps the next position
    // within the stored bytes.
    if (distance < static_cast<int64_t>(Header::kSize) || static_cast<uint64_t>(distance) > room) {
        ThrowSeek(static_cast<int64_t>(position) + distance, position, storedLength);
    }
    return position + static_cast<uint64_t>(distance);
}

// Decompresses one block and proves it against its header. A block never holds more than the block
// size, which bounds the memory a damaged header can ask for.
std::vector<uint8_t> DecodeBlock(uint8_t code, uint32_t blockSize, const Header& header, const uint8_t* body) {
    std::vector<uint8_t> plain;
    // The block size passed as the output limit is what bounds the allocation.
    if (!DecompressBufferUpTo(code, body, static_cast<size_t>(header.compressedSize), blockSize, plain)) {
        throw EABSException(native::kDecompressBufferFailed,
                            Format("Decompress buffer failed. CompAlg = %d, InSize = %d, OutSize = %d", code,
                                   header.compressedSize, static_cast<int>(header.uncompressedSize)));
    }
    // Checked in this order: length first, then the checksum over the decompressed bytes.
    if (plain.size() != header.uncompressedSize) {
        throw EABSException(native::kDecompressSizeMismatch,
                            Format("Decompress buffer failed. UncompSize = %d, Header.UncompSize = %d",
                                   static_cast<int>(plain.size()), static_cast<int>(header.uncompressedSize)));
    }
    const uint32_t checksum = StoreChecksum(plain.data(), plain.size());
    if (checksum != header.crc32) {
        throw EABSException(native::kDecompressChecksumMismatch,
                            Format("Decompress buffer failed. CheckSum = %d, Header.Crc32 = %d",
                                   static_cast<int>(checksum), static_cast<int>(header.crc32)));
    }
    return plain;
}

void AppendBlock(uint8_t code, uint8_t mode, const uint8_t* data, size_t length, CompressedBlob& blob) {
    std::vector<uint8_t> packed;
    const bool ok = CompressBuffer(code, mode, data, length, packed);
    // Keeps the compressed size representable in the header's signed 32-bit field, with room left
    // for the header in the next-header distance.
    if (!ok || packed.size() > static_cast<size_t>(INT32_MAX - Header::kSize)) {
        throw EABSException(native::kCompressBufferFailed,
                            Format("Compress buffer failed. CompAlg = %d, CompMode = %d, InSize = %d, OutSize = %d",
                                   code, mode, static_cast<int>(length), static_cast<int>(packed.size())));
    }
    Header header;
    header.compressedSize = static_cast<int32_t>(packed.size());
    header.uncompressedSize = static_cast<uint32_t>(length);
    header.crc32 = StoreChecksum(data, length);
    // Writes the header immediately followed by its body, so blocks are back to back; the reader
    // accepts any larger distance that stays inside the stored bytes.
    header.offsetToNextHeader = header.compressedSize + static_cast<int64_t>(Header::kSize);
    const size_t at = blob.stored.size();
    blob.stored.resize(at + Header::kSize + packed.size());
    header.EncodeTo(blob.stored.data() + at);
    std::memcpy(blob.stored.data() + at + Header::kSize, packed.data(), packed.size());
    ++blob.blockCount;
}

// Without compression, the offset indexes the stored bytes directly.
std::vector<uint8_t> ReadPlain(const uint8_t* stored, size_t storedLength, uint64_t offset, uint64_t want) {
    const uint64_t available = storedLength - std::min<uint64_t>(offset, storedLength);
    if (want > available) ThrowRead(offset, storedLength, static_cast<int64_t>(want), available);
    return std::vector<uint8_t>(stored + offset, stored + offset + want);
}

}  // namespace

void TABSCompressedStreamBlockHeader::EncodeTo(uint8_t* out) const {
    StoreLE<int32_t>(out, compressedSize);
    StoreLE<uint32_t>(out + 4, uncompressedSize);
    StoreLE<uint32_t>(out + 8, crc32);
    StoreLE<int64_t>(out + 12, offsetToNextHeader);
}

TABSCompressedStreamBlockHeader TABSCompressedStreamBlockHeader::DecodeFrom(const uint8_t* in) {
    Header header;
    header.compressedSize = LoadLE<int32_t>(in);
    header.uncompressedSize = LoadLE<uint32_t>(in + 4);
    header.crc32 = LoadLE<uint32_t>(in + 8);
    header.offsetToNextHeader = LoadLE<int64_t>(in + 12);
    return header;
}

// A nonzero block size overrides the mode; otherwise, for example, mode 5 gives 1048576.
uint32_t EffectiveBlobBlockSize(uint32_t blockSize, uint8_t mode) {
    if (blockSize != 0) return blockSize;
    for (const auto& entry : kModeBlockSizes) {
        if (mode <= entry.upToMode) return entry.blockSize;
    }
    return kModeBlockSizes[std::size(kModeBlockSizes) - 1].blockSize;  // modes above 9 are refused elsewhere
}

CompressedBlob CompressBlob(uint8_t code, uint8_t mode, uint32_t blockSize, const uint8_t* data, size_t length) {
    CompressedBlob blob;
    blob.uncompressedLength = length;
    if (code == kCompressNone) {
        blob.stored.assign(data, data + length);
        return blob;
    }
    const size_t step = EffectiveBlobBlockSize(blockSize, mode);
    // Example: 250000 bytes at step 102400 make blocks of 102400, 102400 and 45200; an empty input
    // makes no blocks.
    for (size_t at = 0; at < length; at += step) AppendBlock(code, mode, data + at, std::min(step, length - at), blob);
    return blob;
}

std::vector<uint8_t> DecompressBlob(uint8_t code, uint32_t blockSize, uint8_t mode, const uint8_t* stored,
                                    size_t storedLength, uint64_t uncompressedLength, uint64_t offset,
                                    uint64_t length) {
    // An offset equal to the length is allowed and yields an empty result.
    if (offset > uncompressedLength) ThrowSeek(static_cast<int64_t>(offset), 0, uncompressedLength);
    const uint64_t want = std::min(length, uncompressedLength - offset);
    if (want == 0) return {};
    if (code == kCompressNone) return ReadPlain(stored, storedLength, offset, want);

    const uint32_t step = EffectiveBlobBlockSize(blockSize, mode);
    uint64_t position = 0;
    // Skips whole blocks by their headers alone, which holds only while every block but the last
    // holds exactly step bytes, as CompressBlob writes them. Example: offset 250000 with step
    // 102400 follows two headers and leaves skip at 45200.
    for (uint64_t block = offset / step; block > 0; --block) {
        position = NextHeaderPosition(ReadHeaderAt(stored, storedLength, position), position, storedLength);
    }
    uint64_t skip = offset % step;
    std::vector<uint8_t> result;
    // The length comes from the blob's descriptor; a damaged one must not decide the allocation.
    result.reserve(std::min<uint64_t>(want, kMaxReserve));
    for (;;) {
        const Header header = ReadHeaderAt(stored, storedLength, position);
        const std::vector<uint8_t> plain = DecodeBlock(code, step, header, stored + position + Header::kSize);
        // If a block is shorter than the remaining skip it contributes nothing and only reduces
        // the skip.
        if (skip < plain.size()) {
            const size_t take = std::min<uint64_t>(plain.size() - skip, want - result.size());
            result.insert(result.end(), plain.begin() + skip, plain.begin() + skip + take);
        }
        skip -= std::min<uint64_t>(skip, plain.size());
        // Returns as soon as the range is filled; if the chain runs out first, the next
        // ReadHeaderAt throws.
        if (result.size() == want) return result;
        position = NextHeaderPosition(header, position, storedLength);
    }
}

TABSCompressedStreamBlockHeadersArray ReadBlockHeaders(const uint8_t* stored, size_t storedLength) {
    TABSCompressedStreamBlockHeadersArray headers;
    // NextHeaderPosition never goes past storedLength, so the loop ends exactly at the end of the
    // stored bytes or throws.
    for (uint64_t position = 0; position < storedLength;) {
        headers.push_back(ReadHeaderAt(stored, storedLength, position));
        position = NextHeaderPosition(headers.back(), position, storedLength);
    }
    return headers;
}

}  // namespace quorvane
