// Little-endian reads and writes of fixed-width integers and doubles in byte buffers.
#pragma once

#include <cstdint>
#include <cstring>

namespace quorvane {

template <typename T>
inline T LoadLE(const uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);  // the engine runs on little-endian machines only
    return v;
}

template <typename T>
inline void StoreLE(uint8_t* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the store format is little-endian");

}  // namespace quorvane
