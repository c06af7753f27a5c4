// The Detail tab's disposition marks and the defaults panel ("Sequence Number and Notify Data"):
//
//  - the defaults: the end-date box shows today in short-date form and the tag box "[CHECK ", today's
//    date code in upper case and " NEGATIVE]"; entering the Detail tab and leaving the end-date box
//    both set them, so leaving the box replaces what was typed there by today;
//  - Mark: the disposition becomes the tag, CR LF and the old disposition; the end date becomes the
//    end-date box read as a short date (M/d/yyyy). A box that is no date is refused with the date
//    conversion error ("'x' is not a valid date") before anything is written;
//  - Stamp: the end date becomes today;
//  - the panel's "Save": AddRecDate and AddRecCount of the settings row from "Date:" and "Sequence
//    Count:". The count must be a whole number (digits only): any other text would stop every later
//    start-up, which reads it as a number; it is refused with the number conversion error, as a date
//    that is none is with the date conversion error, and nothing is written.
// Mark and Stamp post at once and do nothing on an empty view (false). Engine errors pass through.
#pragma once

#include <string>

#include "register/RegisterContext.h"

namespace hadr {

struct DetailDefaults {
    std::string endDate;         // "Nofity Date:" (the end-date box)
    std::string dispositionTag;  // "Disposition Tag:" (the tag box)
};

// "[CHECK 24FEB08 NEGATIVE]" for the date code 24Feb08.
std::string DispositionTag(const std::string& dateCode);
DetailDefaults TodaysDetailDefaults(const Clock& clock, const std::string& todayDateCode);

bool Mark(RegisterContext& context, const std::string& dispositionTag, const std::string& endDate);
bool Stamp(RegisterContext& context);

// "Date:" and "Sequence Count:" as the settings row holds them.
struct SequenceSettings {
    std::string date;
    std::string count;
};
SequenceSettings ReadSequenceSettings(RegisterContext& context);
void SaveSequenceSettings(RegisterContext& context, const SequenceSettings& settings);

}  // namespace hadr
