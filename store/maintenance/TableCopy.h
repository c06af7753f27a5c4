// Copies the records of one table, as a TableRecordSource delivers them, into an empty table of the new
// store, reporting progress over a share of 0..100 and collecting one line of the error text per record
// or field lost.
//
// Each record is inserted with the source's values (auto-increment values included). A field that
// could not be read goes in as null with the line "Error copying table "T". Record #k, field 'F' was
// copied with Null value due to error: ..."; a record the target refuses is left out with "... Record #k
// was not imported due to error: ..." and an empty line. In a repair the copy goes on; otherwise the
// error is raised after its line is written. Progress is reported after records 1, 1 + m, 1 + 2m, ...
// (ProgressSteps.h); a report answered Continue = false adds "Terminated by User." and stops the copy.
//
// The records go into the target in transactions of a few thousand, so that the new file is not
// flushed after every record; it is a fresh file that is thrown away on failure.
#pragma once

#include <functional>
#include <string>

#include "store/maintenance/ProgressSteps.h"

namespace quorvane {

class StoredTable;
class Store;
class TableRecordSource;

struct TableCopyJob {
    TableRecordSource& source;
    Store& targetStore;
    StoredTable& target;
    ProgressRange range;
    bool repair = false;
    std::string& errorText;
    std::function<bool(int percentDone)> progress;  // answers Continue
};

// false when a progress report answered Continue = false.
bool CopyTableRecords(TableCopyJob& job);

}  // namespace quorvane
