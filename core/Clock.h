// Where the core learns today's date and the time of day, so that tests can pin "today" (day counters,
// date codes, log lines). Dates are engine day numbers (store/common/Dates.h), times milliseconds since
// local midnight.
#pragma once

#include <cstdint>

namespace hadr {

struct LocalDateTime {
    int32_t day = 0;           // engine day number
    int32_t milliseconds = 0;  // since local midnight
    int64_t DateTime() const;  // day * 86400000 + milliseconds, the framework's date-time value
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual LocalDateTime Now() const = 0;
    int32_t Today() const { return Now().day; }
};

// The machine's local time.
class SystemClock : public Clock {
public:
    LocalDateTime Now() const override;
    static SystemClock& Instance();
};

}  // namespace hadr
