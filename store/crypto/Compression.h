// Buffer compression: codes 0 "NONE", 1 "ZLIB", 2 "BZIP", 3 "PPM"; mode is the level 1-9.
// "ZLIB" is a zlib stream (RFC 1950) at level = mode; "BZIP" a bzip2 stream with block size
// mode x 100000 and the default work factor. "PPM" is not available: both directions fail for it.
// Nothing throws; every failure, including running out of memory, is a false result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorvane {

enum CompressionCode : uint8_t { kCompressNone = 0, kCompressZlib = 1, kCompressBzip = 2, kCompressPpm = 3 };

// Fails (false) when the code is 0, the input is empty, the compressor fails or the result is empty.
bool CompressBuffer(uint8_t code, uint8_t mode, const void* input, size_t length, std::vector<uint8_t>& output);
// Fails in the same cases, and when the result is not expectedLength bytes long.
bool DecompressBuffer(uint8_t code, const void* input, size_t length, size_t expectedLength,
                      std::vector<uint8_t>& output);
// As DecompressBuffer, but takes any result of 1 to `capacity` bytes, so that a caller can tell a
// stream that inflates to a wrong length from one that does not inflate at all.
bool DecompressBufferUpTo(uint8_t code, const void* input, size_t length, size_t capacity,
                          std::vector<uint8_t>& output);

}  // namespace quorvane
