#include "store/crypto/Compression.h"

#include <bzlib.h>
#include <zlib.h>

#include <algorithm>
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

// The decompressors grow their output as the stream fills it, never past `capacity`: the expected length
// comes from a header that damage may have changed, and reserving it at once could ask for gigabytes
// a short stream never fills.
size_t GrownSize(size_t size, size_t capacity) {
    constexpr size_t kFirstSize = 64 * 1024;
    return std::min(capacity, std::max(kFirstSize, size * 2));
}

bool ZlibDecompress(const uint8_t* input, size_t length, size_t capacity, std::vector<uint8_t>& output) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return false;
    output.clear();
    size_t consumed = 0, produced = 0;
    int rc = Z_OK;
    while (rc == Z_OK || rc == Z_BUF_ERROR) {
        if (produced == output.size()) {
            if (output.size() == capacity) break;  // the stream holds more than it may
            output.resize(GrownSize(output.size(), capacity));
        } else if (rc == Z_BUF_ERROR) {
            break;  // room left but no progress: the stream ends early
        }
        stream.next_in = const_cast<Bytef*>(input + consumed);
        stream.avail_in = static_cast<uInt>(std::min<size_t>(length - consumed, UINT_MAX));
        stream.next_out = output.data() + produced;
        stream.avail_out = static_cast<uInt>(std::min<size_t>(output.size() - produced, UINT_MAX));
        const uInt inBefore = stream.avail_in, outBefore = stream.avail_out;
        rc = inflate(&stream, Z_NO_FLUSH);
        consumed += inBefore - stream.avail_in;
        produced += outBefore - stream.avail_out;
    }
    inflateEnd(&stream);
    if (rc != Z_STREAM_END) return false;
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
    bz_stream stream{};
    if (BZ2_bzDecompressInit(&stream, 0, 0) != BZ_OK) return false;
    output.clear();
    size_t consumed = 0, produced = 0;
    int rc = BZ_OK;
    while (rc == BZ_OK) {
        if (produced == output.size()) {
            if (output.size() == capacity) break;  // the stream holds more than it may
            output.resize(GrownSize(output.size(), capacity));
        }
        stream.next_in = const_cast<char*>(reinterpret_cast<const char*>(input + consumed));
        stream.avail_in = static_cast<unsigned int>(std::min<size_t>(length - consumed, UINT_MAX));
        stream.next_out = reinterpret_cast<char*>(output.data() + produced);
        stream.avail_out = static_cast<unsigned int>(std::min<size_t>(output.size() - produced, UINT_MAX));
        const unsigned int inBefore = stream.avail_in, outBefore = stream.avail_out;
        rc = BZ2_bzDecompress(&stream);
        consumed += inBefore - stream.avail_in;
        produced += outBefore - stream.avail_out;
        if (rc == BZ_OK && inBefore == stream.avail_in && outBefore == stream.avail_out) break;  // ends early
    }
    BZ2_bzDecompressEnd(&stream);
    if (rc != BZ_STREAM_END) return false;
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
