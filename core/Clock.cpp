/*
 * Gives the core its notion of "now". LocalDateTime packs an engine day number and milliseconds
 * since local midnight into one value. SystemClock fills it from the real-time clock in the local
 * time zone, and one shared instance serves every caller.
 */
#include "core/Clock.h"

#include <ctime>

#include "store/common/Dates.h"

namespace hadr {

int64_t LocalDateTime::DateTime() const {
    // The multiplication is done in 64 bits. Day 3 at 01:00:00.500 gives 3 × 86,400,000 +
    // 3,600,500 = 262,800,500.
    return int64_t{day} * 86'400'000 + milliseconds;
}

LocalDateTime SystemClock::Now() const {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    LocalDateTime result;
    result.day = quorvane::DayNumberFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    result.milliseconds =
        ((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) * 1000 + static_cast<int>(now.tv_nsec / 1'000'000);
    return result;
}

SystemClock& SystemClock::Instance() {
    // A function-local static, so every caller shares one SystemClock built on first use.
    static SystemClock clock;
    return clock;
}

}  // namespace hadr
