// The store checksum: CRC-32 (reflected IEEE polynomial) with the register starting at 0 and
// no final complement. "abc" gives 0xCA6598D0; the empty input gives 0.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorvane {

// Folded with carry-less multiplication where the processor has it, else by zlib's tables.
uint32_t StoreChecksum(const void* data, size_t length);
// By zlib's tables always: for the tests that compare the two.
uint32_t StoreChecksumByTables(const void* data, size_t length);

}  // namespace quorvane
