// Duplicate Current: makes a continuation of the current record, for raw data too long for one record.
//
// The copy takes the current record's referrer, referrer id, start and end dates, response, type,
// e-mail, distribution entity, source and stamp, the subject "New Subject", CheckThis true and the
// other flags false, no disposition, no raw data. Its stamp is the source stamp's number part, "-SEC-"
// and the source stamp's last two characters read as a number plus one, padded to 2 (00123-PRIM-07
// gives 00123-SEC-08; a count of 100 reads as 00 and gives 01); that number is also its DayChkNo and
// becomes AddRecCount, with the source record's start date as AddRecDate; the day counter in memory
// goes up by one. Its raw data is "[" stamp "]  * CONTINUED from primary: " and the primary's subject,
// a line feed and a carriage return. While a series runs, the primary's subject is the first line of
// the base text (up to and including its line feed), so every continuation of a series names the same
// primary.
//
// A source without a source gives the copy the first 12 characters of the primary's subject. The
// source record is saved first. The copy is the current record afterwards when it is in the view,
// else the first record of the view is.
//
// Refusals: on an empty view nothing happens (false). A stamp whose last two characters are not two
// digits is refused before anything is written, with the conversion error ("'x7' is not a valid
// integer value"): no copy is made. One transaction; engine errors pass through.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "register/DuplicateSeries.h"
#include "register/RegisterContext.h"

namespace hadr {

inline constexpr const char* kNewSubject = "New Subject";

struct Continuation {
    int32_t recno = 0;
    std::string stamp;
    int32_t dayCount = 0;
};

// `subjectField`: the subject as the Detail tab shows it, used when the record's own subject is empty.
std::optional<Continuation> DuplicateCurrent(RegisterContext& context, DuplicateSeries& series,
                                             const std::string& subjectField = {});

}  // namespace hadr
