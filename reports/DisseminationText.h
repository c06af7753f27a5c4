// The dissemination text: the records of the register view, one block of eleven lines each, in a plain
// text file DISM + compact date + ".txt" in the data folder (UTF-8, CR LF line ends).
//
// The compact date names the file only when it is eight digits forming a valid date (MMDDYYYY); any
// other value (pasting text through the date parser can leave one) gives today's. The file is written
// beside its target and renamed into place, so a failure leaves no partial file; an existing file of
// that name is replaced. An empty date prints as 12/30/1899, as in every dissemination text written
// before.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "store/components/TDataSet.h"

namespace hadr {

// The file name for a compact date, or for today's when it is not a valid MMDDYYYY.
std::string DisseminationFileName(const std::string& compactDate, int32_t today);

// One record's block, as written (CR LF line ends); texts are Windows-1252 and stay so.
struct DisseminationRecord {
    std::string referrer, referrerEmail, referrerId, subject, disposition, sequenceStamp;
    int32_t referDate = 0;   // day number; 0 for none
    int32_t notifyDate = 0;  // day number; 0 for none
    bool distributed = false;
    int64_t recno = 0;
};
std::string DisseminationBlock(const DisseminationRecord& record);

// Writes the view's records from the first to the last (display updates off, the position kept) to
// `path`. Returns the number of records. Throws std::system_error when the file cannot be written.
int WriteDisseminationText(quorvane::TDataSet& view, const std::string& path);

}  // namespace hadr
