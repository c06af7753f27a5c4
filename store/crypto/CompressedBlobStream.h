// The stored form of a blob whose field asks for compression: the uncompressed bytes cut into
// blocks of the field's block size, each stored as a 20-byte header (compressed length,
// uncompressed length, store checksum of the uncompressed bytes, distance to the next header)
// followed by its compressed bytes. Blocks follow one another without gaps; only the last block may
// be shorter than the block size. With compression code 0 the stored form is the bytes as they are,
// without headers (and no blocks are counted).
// Errors: EABSException with the native codes named at each function (store/common/NativeErrors.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace quorvane {

struct CompressedBlob {
    std::vector<uint8_t> stored;  // headers and blocks
    uint32_t blockCount = 0;
    uint64_t uncompressedLength = 0;
};

// The header in front of each compressed block, little-endian on disk.
struct TABSCompressedStreamBlockHeader {
    static constexpr size_t kSize = 20;

    int32_t compressedSize = 0;      // c: bytes of compressed data after the header
    uint32_t uncompressedSize = 0;   // bytes the block inflates to
    uint32_t crc32 = 0;              // store checksum of the uncompressed bytes
    int64_t offsetToNextHeader = 0;  // c + 20

    void EncodeTo(uint8_t* out) const;
    static TABSCompressedStreamBlockHeader DecodeFrom(const uint8_t* in);
};

// The block list of a stored blob, in order.
using TABSCompressedStreamBlockHeadersArray = std::vector<TABSCompressedStreamBlockHeader>;

// The block size a field with block size 0 uses, from its mode.
uint32_t EffectiveBlobBlockSize(uint32_t blockSize, uint8_t mode);

// Throws EABSException 10085 when a block cannot be compressed.
CompressedBlob CompressBlob(uint8_t code, uint8_t mode, uint32_t blockSize, const uint8_t* data, size_t length);

constexpr uint64_t kWholeBlob = std::numeric_limits<uint64_t>::max();

// Reads `length` uncompressed bytes starting at uncompressed `offset` (the whole blob by default);
// fewer when the blob ends first. Throws 10086 (short header or block), 10087 (block does not
// decompress), 10088 (length), 10089 (checksum), 10099 (position beyond the blob or a header that
// points outside the stored bytes).
std::vector<uint8_t> DecompressBlob(uint8_t code, uint32_t blockSize, uint8_t mode, const uint8_t* stored,
                                    size_t storedLength, uint64_t uncompressedLength, uint64_t offset = 0,
                                    uint64_t length = kWholeBlob);

// Walks the headers of a stored blob without decompressing. Throws 10086 and 10099 as DecompressBlob.
TABSCompressedStreamBlockHeadersArray ReadBlockHeaders(const uint8_t* stored, size_t storedLength);

}  // namespace quorvane
