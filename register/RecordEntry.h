// Creating, saving and deleting register records, and the day counter they move:
//
//  - Add (Services "Add"): the day counter goes up by one into AddRecCount (AddRecDate written back as
//    it was); a record with today's start date is appended, posted and put back into editing for the
//    user to fill. It gets no stamp.
//  - Add Check Query (Detail): the day counter is read from AddRecCount (while that is a counter:
//    shorter than 7 characters); the filter is remembered and switched off; an empty record is posted
//    so that the store gives it its RECNO; its stamp is RECNO+1 "-PRIM-" and the day count, its start
//    date today, its flags false and its source the default (DefaultSource.h); the counter moves on
//    into the settings row with today as AddRecDate; the filter comes back on. The new record is then
//    the current one when it is in the view, else the first record of the view is; the record count
//    is shown.
//  - Save: the current record is put into editing and posted.
//  - Delete: the current record goes, without a question; the day counter goes down by one unless
//    it is 1 or less, and is written into AddRecCount whatever record was deleted.
// On an empty view Save and Delete do nothing (editing an empty dataset would append a blank record);
// Add and Add Check Query work on any view.
//
// Each command is one transaction of the register store (RegisterContext.h). Engine errors pass
// through; the filter is back on and display updates are on again after an error too.
#pragma once

#include <cstdint>
#include <string>

#include "register/RegisterContext.h"

namespace hadr {

struct DuplicateSeries;

// What Add and Add Check Query made.
struct AddedRecord {
    int32_t recno = 0;
    std::string stamp;     // DayChkSq; empty after Add
    int32_t dayCount = 0;  // DayChkNo; 0 after Add
    std::string source;
};

class RecordEntry {
public:
    explicit RecordEntry(const RegisterContext& context) : m_context(context) {}

    AddedRecord Add();
    // Ends the duplicate series when one is given.
    AddedRecord AddCheckQuery(DuplicateSeries* series = nullptr);
    // False on an empty view.
    bool Save();
    bool Delete();

private:
    RegisterContext m_context;
};

// AddRecCount is the day counter only while it is shorter than this.
inline constexpr size_t kCounterTextLimit = 7;

}  // namespace hadr
