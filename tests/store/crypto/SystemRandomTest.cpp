// The engine's sleeps and random numbers (store/platform/System.h), used for check blocks and lock
// retries.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "store/platform/System.h"

namespace quorvane {
namespace {

// A bound of 0 is held to the same range as 1, so RandomBelow(0) must return 0.
TEST(RandomBelow, StaysBelowTheBoundAndReachesEveryValue) {
    struct Case {
        uint32_t bound;
        bool everyValueSeen;  // checked only for small bounds
    };
    // Bounds from 1000 up are checked for range only, since 2000 draws cannot be expected to reach
    // every value.
    const Case cases[] = {{0, true},          {1, true}, {2, true}, {7, true}, {1000, false}, {0x80000001u, false},
                          {UINT32_MAX, false}};
    for (const auto& c : cases) {
        // Sized to the count of possible values only when all must be seen; otherwise empty, so
        // the final loop checks nothing.
        std::vector<int> seen(c.everyValueSeen ? std::max<uint32_t>(c.bound, 1) : 0);
        for (int i = 0; i < 2000; ++i) {
            const uint32_t v = RandomBelow(c.bound);
            ASSERT_LT(v, std::max<uint32_t>(c.bound, 1)) << c.bound;
            if (c.everyValueSeen) ++seen[v];
        }
        for (size_t v = 0; v < seen.size(); ++v) EXPECT_GT(seen[v], 0) << "bound " << c.bound << " value " << v;
    }
}

TEST(RandomBelow, SpreadsEvenly) {
    // 20000 draws over 10 values: each count lies far inside 2000 +- 300 (over 7 standard deviations).
    int counts[10] = {};
    for (int i = 0; i < 20000; ++i) ++counts[RandomBelow(10)];
    for (int v = 0; v < 10; ++v) EXPECT_NEAR(counts[v], 2000, 300) << v;
}

TEST(RandomBytes, FillsBuffersOfAnyLength) {
    // A null pointer with zero length must be accepted.
    RandomBytes(nullptr, 0);
    for (size_t length : {1, 3, 256, 257, 1 << 20}) {
        // One guard byte on each side of the filled range catches writes outside it.
        std::vector<uint8_t> a(length + 2, 0), b(length + 2, 0);
        RandomBytes(a.data() + 1, length);
        RandomBytes(b.data() + 1, length);
        EXPECT_EQ(a.front(), 0) << "no byte written before the buffer";
        EXPECT_EQ(a.back(), 0) << "no byte written after the buffer";
        // Only from 16 bytes up: two fills must differ, and zeros must stay rare; for 1 << 20
        // bytes about 4096 zeros are expected against a limit of 16388.
        if (length >= 16) {
            EXPECT_NE(a, b) << length;
            size_t zeros = 0;
            for (size_t i = 1; i <= length; ++i) zeros += a[i] == 0;
            EXPECT_LT(zeros, length / 64 + 4) << length;
        }
    }
}

TEST(SleepMilliseconds, SleepsAtLeastTheGivenTime) {
    const auto start = std::chrono::steady_clock::now();
    SleepMilliseconds(20);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
    // Zero and negative durations must return without error.
    SleepMilliseconds(0);
    SleepMilliseconds(-5);
}

}  // namespace
}  // namespace quorvane
