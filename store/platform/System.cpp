#include "store/platform/System.h"

#include <sys/random.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>

namespace quorvane {

namespace {

// Fills from std::random_device when the kernel call is missing (old kernels, some sandboxes).
void FillFromRandomDevice(uint8_t* out, size_t n) {
    static thread_local std::random_device device;
    while (n > 0) {
        const uint32_t word = device();
        const size_t take = n < sizeof word ? n : sizeof word;
        std::memcpy(out, &word, take);
        out += take;
        n -= take;
    }
}

}  // namespace

void SleepMilliseconds(int ms) {
    if (ms <= 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void RandomBytes(void* buffer, size_t n) {
    auto* out = static_cast<uint8_t*>(buffer);
    while (n > 0) {
        const ssize_t got = getrandom(out, n, 0);
        if (got > 0) {
            out += got;
            n -= static_cast<size_t>(got);
        } else if (got < 0 && errno == EINTR) {
            continue;  // a signal arrived before any byte was produced
        } else {
            FillFromRandomDevice(out, n);
            return;
        }
    }
}

uint32_t RandomBelow(uint32_t bound) {
    if (bound <= 1) return 0;
    // Rejection keeps the result uniform: values in the short top slice of the 32-bit range, which
    // would favour the low residues, are drawn again.
    const uint32_t limit = UINT32_MAX - UINT32_MAX % bound;
    uint32_t value;
    do {
        RandomBytes(&value, sizeof value);
    } while (value >= limit);
    return value % bound;
}

}  // namespace quorvane
