// Duplicate detection: "Check Duplicates" marks the records of the view that have a duplicate in the
// register and then shows only the marked records; "View Duplicates" shows the marked records again.
//
// Two records are duplicates of each other when they are different records whose subjects (REFERSUB)
// are equal once surrounding blanks are removed and letters put in capitals, and whose raw data
// (MemHold) have the same length in characters; nothing else is compared. The check groups every
// record of the register by that key in one pass (the register through RegisterList, never filtered);
// a record of the view is a duplicate when its group holds two records or more. Marks from an earlier
// check are cleared everywhere in the register first, so that afterwards exactly the view's duplicates
// carry one. A mark is a "*" after the DupMark text (cleared by cutting the text at its first "*");
// only records whose mark changes are written, in transactions of about a thousand.
//
// Both commands replace the filter in force with DupMark Like '%*%' and leave captions and counts as
// they were. Display updates of both datasets are off for the check and come back on every exit path.
// Engine errors pass through; marks written in committed batches stay.
#pragma once

#include "register/DataModule.h"
#include "views/FilterSteps.h"

namespace hadr {

struct DuplicateCheckResult {
    int duplicates = 0;  // records of the view marked
    int written = 0;     // records whose mark changed
};

// The view is the register view (RegisterTable with its filter); `view` sets the duplicates filter.
DuplicateCheckResult CheckDuplicates(TDataModule1& data, FilterStepTarget& view);
void ViewDuplicates(FilterStepTarget& view);

// The key of the duplicate test: the subject trimmed and in capitals, and the raw data's length.
std::string DuplicateKey(const std::string& subject, size_t rawDataLength);

}  // namespace hadr
