// The commands of the pattern index window (TPatternIndex) over the pattern index (PatScanDB): the
// pop-up's filters, the title clicks, the Alt-click on a Source cell, the row indicator that shows the
// record in the register, "Done", and the delete panel's methods.
//
// Filter texts are built from fixed pieces and the current row's value quoted (single quotes, inner
// quotes doubled); a filter command switches filtering off, sets the text and switches it on. Deletes
// of many rows collect the rows first and delete them in transactions of about a thousand rows, with
// the grid's display updates off. Engine errors (a filter the language refuses) pass through.
#pragma once

#include <optional>
#include <string>

#include "store/components/TABSTable.h"
#include "views/FilteredRegisterView.h"

namespace hadr {

// The pop-up's filters, by the field of the current row they take.
enum class IndexFilter { kItem, kSource, kDate, kKeyName, kType };

// The delete panel's "Delete Method ".
enum class IndexDeleteMethod { kCurrentRecord, kAllSourceItems, kAllReferDates, kAllKeyName };

// The filter text a pop-up filter makes from the current row ("ITEM = 'x'", "Source = 'x'",
// "ReferDate = '2/24/2008'", "PatKeyName = 'x'", "DayChkSq = 'x'"); nothing on an empty index.
std::optional<std::string> IndexFilterText(quorvane::TABSTable& index, IndexFilter filter);
// Applies it. False (nothing changed) on an empty index.
bool ApplyIndexFilter(quorvane::TABSTable& index, IndexFilter filter);
// "CLEAR Filter": filtering off, the text emptied, the first row current.
void ClearIndexFilter(quorvane::TABSTable& index);
// Alt + click on a Source cell: filtering off, "Source = " and the value quoted left as the text.
void LeaveSourceFilter(quorvane::TABSTable& dataSet, const std::string& source);
// A column title: "Item", "Source" and "ReferDate" order the index by the index of that name; false
// (nothing) for the others.
bool OrderIndexByTitle(quorvane::TABSTable& index, const std::string& fieldName);
// The register filter the row indicator sets for a record number: "RecNo='17'".
std::string RecordJumpFilter(int recno);
// The row indicator: the register shows the current row's record alone (its filter switched off, set
// to RecordJumpFilter and switched on). False on an empty index.
bool ShowIndexRecord(quorvane::TABSTable& index, FilterStepTarget& view);
// "Done": the register's filtering off, the register on its first record.
void IndexWindowDone(RegisterView& view, quorvane::TABSTable& registerTable);
// "Execute" of the delete panel; answers the rows deleted. "Current Record" deletes nothing while the
// index stands at its start mark (right after opening or moving to the first row).
int DeleteIndexRows(quorvane::TABSTable& index, IndexDeleteMethod method);

}  // namespace hadr
