#include "store/crypto/Compression.h"

#include <bzlib.h>
#include <zlib.h>

#include <climits>
#include <iterator>
#include <new>
#include <stdexcept>

namespace quorvane {

namespace {

// Each codec fills `output` and trims it to the produced length, or returns false.
using CompressRoutine = bool (*)(uint8_t mode, const uint8_t* input, size_t length, std::vector<uint8_t>& output);
using DecompressRoutine = bool (*)(const uint8_t* input, size_t length, size_t capacity, std::vector<uint8_t>& output);

bool ZlibCompress(uint8_t mode, const uint8_t* input, size_t length, std::vector<uint8_t>& output) {
    uLongf produced = compressBound(length);
    output.resize(produced);
    if (compress2(output.data(), &produced, input, length, mode) != Z_OK) return false;
    output.resize(produced);
    return true;
}

bool ZlibDecompress(const uint8_t* input, size_t length, size_t capacity, std::vector<uint8_t>& output) {
    output.resize(capacity);
    uLongf produced = capacity;
    uLong consumed = length;
    if (uncompress2(output.data(), &produced, input, &consumed) != Z_OK) return false;
    output.resize(produced);
    return true;
}

// bzip2's documented worst case: 1% larger plus 600 bytes.
bool BzipCompress(uint8_t mode, const uint8_t* input, size_t length, std::vector<uint8_t>& output) {
    const size_t room = length + length / 100 + 600;
    if (room > UINT_MAX) return false;
    output.resize(room);
    unsigned int produced = static_cast<unsigned int>(room);
    const int rc = BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(output.data()), &produced,
                                            const_cast<char*>(reinterpret_cast<const char*>(input)),
                                            static_cast<unsigned int>(length), mode, 0, 0);
    if (rc != BZ_OK) return false;
    output.resize(produced);
    return true;
}

bool BzipDecompress(const uint8_t* input, size_t length, size_t capacity, std::vector<uint8_t>& output) {
    if (length > UINT_MAX || capacity > UINT_MAX) return false;
    output.resize(capacity);
    unsigned int produced = static_cast<unsigned int>(capacity);
    const int rc = BZ2_bzBuffToBuffDecompress(reinterpret_cast<char*>(output.data()), &produced,
                                              const_cast<char*>(reinterpret_cast<const char*>(input)),
                                              static_cast<unsigned int>(length), 0, 0);
    if (rc != BZ_OK) return false;
    output.resize(produced);
    return true;
}

struct Codec {
    CompressRoutine compress;
    DecompressRoutine decompress;
};

// Indexed by compression code; a missing routine means the code cannot be used.
const Codec kCodecs[] = {
    {nullptr, nullptr},              // NONE
    {ZlibCompress, ZlibDecompress},  // ZLIB
    {BzipCompress, BzipDecompress},  // BZIP
    {nullptr, nullptr},              // PPM
};

const Codec* CodecOf(uint8_t code) {
    return code < std::size(kCodecs) ? &kCodecs[code] : nullptr;
}

}  // namespace

bool CompressBuffer(uint8_t code, uint8_t mode, const void* input, size_t length, std::vector<uint8_t>& output) {
    const Codec* codec = CodecOf(code);
    if (codec == nullptr || codec->compress == nullptr || input == nullptr || length == 0) return false;
    try {
        return codec->compress(mode, static_cast<const uint8_t*>(input), length, output) && !output.empty();
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool DecompressBufferUpTo(uint8_t code, const void* input, size_t length, size_t capacity,
                          std::vector<uint8_t>& output) {
    const Codec* codec = CodecOf(code);
    if (codec == nullptr || codec->decompress == nullptr || input == nullptr || length == 0 || capacity == 0) {
        return false;
    }
    try {
        // A length read from a damaged header may ask for more memory than there is.
        return codec->decompress(static_cast<const uint8_t*>(input), length, capacity, output) && !output.empty();
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

bool DecompressBuffer(uint8_t code, const void* input, size_t length, size_t expectedLength,
                      std::vector<uint8_t>& output) {
    return DecompressBufferUpTo(code, input, length, expectedLength, output) && output.size() == expectedLength;
}

}  // namespace quorvane
