// The sequence stamp (DayChkSq) that numbers a check: N, "-", kind, "-", C. N is a record number
// left-padded with "0" to at least 5 digits, kind is "PRIM" for a primary item and "SEC" for a
// continuation, C the count within the day padded to at least 2 digits: 00123-PRIM-07, 00123-SEC-08.
// From RECNO 99,999 on N has six digits (100000-PRIM-57), which is still the current format.
//
// What N and C are depends on the command that writes the stamp (RecordEntry.h, DuplicateCurrent.h,
// Restamp.h); the texts are built here.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace hadr {

inline constexpr const char* kPrimaryKind = "PRIM";
inline constexpr const char* kSecondaryKind = "SEC";

// N-kind-C from numbers: SequenceStamp(123, true, 7) is "00123-PRIM-07".
std::string SequenceStamp(int32_t number, bool primary, int32_t count);
// N, "-", kind, "-", C from their texts.
std::string JoinStamp(const std::string& number, const std::string& kind, const std::string& count);

// Add Check Query's stamp: N is the new record's RECNO plus one (2 when RECNO is 0 or less), C the
// day count.
std::string CheckQueryStamp(int32_t recno, int32_t dayCount);

// The current format, which Redo Stamp leaves alone: the first "-" at position 6 (five-digit N), or
// five or more digits followed by "-PRIM-" or "-SEC-".
bool IsCurrentStamp(const std::string& stamp);

// The stamp up to (not including) its first "-"; empty when it has none.
std::string StampNumberPart(const std::string& stamp);
// The count a continuation goes on from: the stamp's last two characters as a number (a count of 100
// reads as 00). NumberConversionError ("'xx' is not a valid integer value") unless they are two digits.
int StampCount(const std::string& stamp);

// Change Seq's stamp: N is the RECNO padded to 5 digits, kind SEC or PRIM, C the first two characters
// of the entry number as typed, left-padded with "0" to 2 ("7" gives 07, "ab" stays ab).
std::string ChangedStamp(int32_t recno, bool secondary, const std::string& entryNumber);

// Redo Stamp's decisions, record by record in RDate order. A stamp in the current format is left; any
// other is rewritten as N-kind-S where N is the RECNO padded to 5 digits, or for a continuation (raw
// data containing "CONTINUED") the N remembered from the primary before it, and S is what the old
// stamp's count was: an old "7-03" gives 03, a stamp without "-" its last two characters.
class RestampPlan {
public:
    // The new stamp of the next record, or nothing when it is left. `continued` reads whether the
    // record's raw data contains "CONTINUED" (in any letter case); it is asked only for a stamp that is
    // rewritten.
    std::optional<std::string> Next(const std::string& stamp, int32_t recno, const std::function<bool()>& continued);

private:
    std::string m_primaryNumber;  // N of the last primary rewritten; empty at first
    std::string m_lastNumber;     // the last N built
    bool m_continuation = true;
};

// Whether a raw data text marks a continuation: it contains "CONTINUED" in any letter case.
bool MarksContinuation(const std::string& rawData);

}  // namespace hadr
