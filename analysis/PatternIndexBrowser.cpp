/*
 * Filter, order and delete commands for the pattern index window. Each command maps its enum
 * choice to a field name, reads that field from the current row and quotes it with
 * QuoteFilterValue. DeleteIndexRows gathers bookmarks of the matching rows in one pass, then
 * deletes them through RowBatches in a second, with display updates off.
 */
#include "analysis/PatternIndexBrowser.h"

#include <vector>

#include "analysis/RowBatches.h"
#include "views/FilterCategory.h"

namespace hadr {

namespace {

using quorvane::TABSTable;

// The return after the switch covers values outside the enumerators.
const char* FilterField(IndexFilter filter) {
    switch (filter) {
        case IndexFilter::kItem:
            return "Item";
        case IndexFilter::kSource:
            return "Source";
        case IndexFilter::kDate:
            return "ReferDate";
        case IndexFilter::kKeyName:
            return "PatKeyName";
        case IndexFilter::kType:
            return "DayChkSq";
    }
    return "Item";
}

// The texts' own spelling of the field names.
const char* FilterPrefix(IndexFilter filter) {
    switch (filter) {
        case IndexFilter::kItem:
            return "ITEM = ";
        case IndexFilter::kSource:
            return "Source = ";
        case IndexFilter::kDate:
            return "ReferDate = ";
        case IndexFilter::kKeyName:
            return "PatKeyName = ";
        case IndexFilter::kType:
            return "DayChkSq = ";
    }
    return "ITEM = ";
}

void SetFilterOn(TABSTable& dataSet, const std::string& text) {
    dataSet.SetFiltered(false);
    dataSet.SetFilter(text);
    dataSet.SetFiltered(true);
}

// kCurrentRecord maps to an empty name; DeleteIndexRows handles that method before it needs a
// field.
const char* DeleteField(IndexDeleteMethod method) {
    switch (method) {
        case IndexDeleteMethod::kAllSourceItems:
            return "Source";
        case IndexDeleteMethod::kAllReferDates:
            return "ReferDate";
        case IndexDeleteMethod::kAllKeyName:
            return "PatKeyName";
        case IndexDeleteMethod::kCurrentRecord:
            break;
    }
    return "";
}

}  // namespace

std::optional<std::string> IndexFilterText(TABSTable& index, IndexFilter filter) {
    if (!index.Active() || index.IsEmpty()) return std::nullopt;
    return std::string(FilterPrefix(filter)) + QuoteFilterValue(index.FieldByName(FilterField(filter)).AsString());
}

bool ApplyIndexFilter(TABSTable& index, IndexFilter filter) {
    const std::optional<std::string> text = IndexFilterText(index, filter);
    if (!text) return false;
    SetFilterOn(index, *text);
    return true;
}

void ClearIndexFilter(TABSTable& index) {
    index.SetFiltered(false);
    index.SetFilter("");
    // The cursor moves to the first row only on an open dataset.
    if (index.Active()) index.First();
}

void LeaveSourceFilter(TABSTable& dataSet, const std::string& source) {
    dataSet.SetFiltered(false);
    // Unlike SetFilterOn, this leaves filtering switched off with the new text in place.
    dataSet.SetFilter("Source = " + QuoteFilterValue(source));
}

bool OrderIndexByTitle(TABSTable& index, const std::string& fieldName) {
    // The match is exact and case-sensitive, so "item" returns false.
    for (const char* name : {"Item", "Source", "ReferDate"}) {
        if (fieldName != name) continue;
        index.SetIndexName(name);
        return true;
    }
    return false;
}

std::string RecordJumpFilter(int recno) {
    return "RecNo=" + QuoteFilterValue(std::to_string(recno));
}

bool ShowIndexRecord(TABSTable& index, FilterStepTarget& view) {
    if (!index.Active() || index.IsEmpty()) return false;
    // The record number is read as an integer and quoted as text: 17 gives "RecNo='17'".
    view.ReplaceFilter(RecordJumpFilter(index.FieldByName("RecNo").AsInteger()));
    return true;
}

void IndexWindowDone(RegisterView& view, TABSTable& registerTable) {
    view.SwitchFilterOff();
    if (registerTable.Active()) registerTable.First();
}

int DeleteIndexRows(TABSTable& index, IndexDeleteMethod method) {
    if (!index.Active() || index.IsEmpty()) return 0;
    index.CheckBrowseMode();
    if (method == IndexDeleteMethod::kCurrentRecord) {
        if (index.Bof()) return 0;
        index.Delete();
        return 1;
    }
    const std::string field = DeleteField(method);
    // The value comes from the current row before the walk moves the cursor.
    const std::string value = index.FieldByName(field).AsString();
    std::vector<quorvane::RecordRef> rows;
    int deleted = 0;
    index.DisableControls();
    try {
        quorvane::TField& column = index.FieldByName(field);
        for (index.First(); !index.Eof(); index.Next()) {
            if (column.AsString() == value) rows.push_back(*index.GetBookmark());
        }
        RowBatches batches(*index.Database());
        for (const quorvane::RecordRef& row : rows) {
            batches.Writing();
            index.GotoBookmark(row);
            index.Delete();
            ++deleted;
            batches.Wrote();
        }
        batches.Finish();
        index.First();
    } catch (...) {
        index.EnableControls();
        throw;
    }
    index.EnableControls();
    return deleted;
}

}  // namespace hadr
