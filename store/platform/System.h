// Sleeps and random numbers for the engine's lock retries and check blocks.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorvane {

void SleepMilliseconds(int ms);
// Uniform random integer in [0, bound).
uint32_t RandomBelow(uint32_t bound);
// Fills the buffer with random bytes from the system's generator.
void RandomBytes(void* buffer, size_t n);

}  // namespace quorvane
