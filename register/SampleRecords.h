// Generated register records for trying the program and for benchmarks.
//
// Deterministic: the same count and today always give the same records, on every machine. Record i
// is meant to be the (i+1)-th record appended to an empty register, so that the store gives it RECNO
// i + 1; its sequence stamp is built from that number the way record entry builds one (RECNO + 1 for a
// primary, the primary's number for a continuation, the count within the day after it). The records
// fall on the days before `today`, ascending with i, spread over up to four years; each day's counts
// start at 1.
//
// Strings are Windows-1252 bytes and always fit their fields; empty texts are null, as the store
// keeps them. Nothing here throws except std::bad_alloc and std::out_of_range for a bad index.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "register/SequenceStamp.h"
#include "store/file/Store.h"

namespace hadr {

class SampleRecords {
public:
    // today is an engine day number.
    SampleRecords(int count, int32_t today);

    int Count() const { return static_cast<int>(m_plan.size()); }
    int32_t FirstDay() const { return m_firstDay; }
    // The record in the register layout (LedgraField positions), RECNO null.
    quorvane::Record At(int index) const;

    // The pools the records draw from, for tests and benchmarks that filter on them.
    static int ReferrerCount();
    static std::string ReferrerName(int referrer);  // "Surname, First"
    static const std::vector<std::string>& Sources();

private:
    struct Slot {
        int32_t day = 0;
        int32_t stampNumber = 0;  // N of the stamp
        int32_t dayCount = 0;     // C of the stamp and DayChkNo
        int32_t primary = 0;      // index of the primary this record continues (itself for a primary)
    };
    std::vector<Slot> m_plan;
    int32_t m_firstDay = 0;
    int32_t m_today = 0;
};

// The day code of a date as the system writes it: day, month abbreviation, two-digit year ("24Feb08").
std::string DateCode(int32_t dayNumber);

}  // namespace hadr
