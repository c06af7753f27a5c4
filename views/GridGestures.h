// The register grid's gestures as the core sees them: a click on a column's title orders the view by
// the column's index, an Alt-click on a cell (also "Filter by this value" in the grid's pop-up) filters
// by the cell's value, and the work list pane shows the view newest first. Columns are known by their
// field names, compared exactly.
//
// Title clicks: REFERDATE sets "REFERDATE", and "RDATE" when that is the index name as last set
// exactly (so two clicks after a start give newest first, then oldest first); DISPNOTIFI sets
// "NotifyDateR", and "NotifyDate" when that is already set; Source, VITAL#, REFERSUB, ASSESSED, REFERRER,
// LibOut, CheckThis and DayChkSq set Source, Response, Subject, Assessment, Referrer, LibOut, CheckThis
// and DaySeq. Other columns change nothing. The view goes to its first record; CurrentOrderCode stays.
//
// Alt-clicks: Source filters by the record's source (category 8), REFERRER by its referrer (2),
// ASSESSED by its type (4), DayChkSq by the stamp's fragment (12; StampFilterValue).
#pragma once

#include <optional>
#include <string>

#include "store/components/TABSTable.h"
#include "views/FilterSteps.h"

namespace hadr {

// The index name a title click on the column sets; nothing for a column that sets none.
std::optional<std::string> TitleClickIndex(const std::string& fieldName, const std::string& indexName);
// Sets it on the register view and goes to the first record; false when the column sets nothing.
bool TitleClick(quorvane::TABSTable& view, const std::string& fieldName);

// The filter step an Alt-click on a cell of this column makes from the cell's text; nothing for other
// columns.
std::optional<FilterStep> CellFilterStep(const std::string& fieldName, const std::string& cellText);

// The work list toggle: shows the pane (the index name as it is saved, "RecSeq" set) or hides it (the
// saved index name set back). Returns whether the pane shows afterwards. "Close" only hides the pane.
bool ToggleWorkList(quorvane::TABSTable& view, bool showing, std::string& savedIndexName);

// The sequence panel's number for a Ctrl+click: RECNO with "0" put in front while shorter than two.
std::string SequenceNumberText(int recno);

}  // namespace hadr
