#include "store/crypto/Checksum.h"

#include <zlib.h>

namespace quorvane {

uint32_t StoreChecksum(const void* data, size_t length) {
    // zlib complements the register on entry and on exit. Starting it from all ones and complementing
    // the result leaves the plain register that starts at 0 and is never complemented, which is the
    // store's checksum, computed with zlib's fast slicing tables.
    const uLong start = 0xFFFFFFFFUL;
    const uLong crc = crc32_z(start, static_cast<const Bytef*>(data), length);
    return static_cast<uint32_t>(~crc);
}

}  // namespace quorvane
