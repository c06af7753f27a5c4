// The stored form of a blob whose field asks for compression: the uncompressed bytes cut into
// blocks of the field's block size, each stored as a 20-byte header (compressed length,
// uncompressed length, store checksum of the uncompressed bytes, distance to the next header)
// followed by its compressed bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorvane {

struct CompressedBlob {
    std::vector<uint8_t> stored;  // headers and blocks
    uint32_t blockCount = 0;
    uint64_t uncompressedLength = 0;
};

// The block size a field with block size 0 uses, from its mode.
uint32_t EffectiveBlobBlockSize(uint32_t blockSize, uint8_t mode);

// Throws EABSException 10085 when a block cannot be compressed.
CompressedBlob CompressBlob(uint8_t code, uint8_t mode, uint32_t blockSize, const uint8_t* data, size_t length);

// Reads `length` uncompressed bytes starting at uncompressed `offset` (the whole blob by default).
// Throws 10086 (short header or block), 10087, 10088 (length), 10089 (checksum), 10099 (position).
std::vector<uint8_t> DecompressBlob(uint8_t code, uint32_t blockSize, uint8_t mode, const uint8_t* stored,
                                    size_t storedLength, uint64_t uncompressedLength);

}  // namespace quorvane
