// Doubles of the application's seams to the machine: a Clock pinned at a set day and time, and a
// Platform with fixed names, machine id, Caps Lock state and current directory.
#pragma once

#include <string>

#include "core/Clock.h"
#include "core/Platform.h"
#include "store/common/Dates.h"

namespace hadr::test {

class PinnedClock : public Clock {
public:
    explicit PinnedClock(int32_t day = quorvane::DayNumberFromCivil(2008, 2, 24), int32_t milliseconds = 0)
        : m_now{day, milliseconds} {}
    LocalDateTime Now() const override { return m_now; }
    void Set(int32_t day, int32_t milliseconds = 0) { m_now = {day, milliseconds}; }
    void SetCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
        m_now = {quorvane::DayNumberFromCivil(year, month, day), ((hour * 60 + minute) * 60 + second) * 1000};
    }

private:
    LocalDateTime m_now;
};

class FixedPlatform : public Platform {
public:
    std::string machineId = "1A2B-3C4D";
    std::string computerName = "WORKSTATION7";
    std::string userName = "analyst";
    bool capsLock = false;
    std::string currentDirectory = "/nowhere";

    std::string MachineId(char) const override { return machineId; }
    std::string ComputerName() const override { return computerName; }
    std::string UserName() const override { return userName; }
    bool CapsLockOn() const override { return capsLock; }
    std::string CurrentDirectory() const override { return currentDirectory; }
};

}  // namespace hadr::test
