/*
 * Runs the pattern panel's commands on the key dataset. SetSelections rewrites the Selected flag
 * of every row inside one RowBatches transaction; it is used both to clear every flag and to
 * select rows by name. Selecting the current row and adding a key pass the key check first.
 * ChosenPatternKey reads the last selected row and then puts the cursor back. Each command opens
 * the dataset or leaves edit mode before it touches rows, and every DisableControls is matched by
 * EnableControls, on errors too.
 */
#include "analysis/PatternKeyTable.h"

#include <functional>

#include "analysis/PatternKey.h"
#include "analysis/RowBatches.h"

namespace hadr {

namespace {

using quorvane::TABSTable;

// Sets Selected of every row to what `selected` answers for it, in one transaction, and goes to the
// first row. Only rows whose flag changes are written.
void SetSelections(TABSTable& keys, const std::function<bool(TABSTable&)>& selected) {
    if (!keys.Active()) keys.Open();
    keys.CheckBrowseMode();
    keys.DisableControls();
    try {
        // Joins a transaction the caller already has open; otherwise commits every thousand
        // changed rows.
        RowBatches batches(*keys.Database());
        for (keys.First(); !keys.Eof(); keys.Next()) {
            quorvane::TField& flag = keys.FieldByName("Selected");
            const bool want = selected(keys);
            // A null flag is always written, even when false is wanted, so afterwards no row holds
            // a null Selected.
            if (!flag.IsNull() && flag.AsBoolean() == want) continue;
            // The transaction is opened before Edit, so the row's change falls inside it.
            batches.Writing();
            keys.Edit();
            flag.SetAsBoolean(want);
            keys.Post();
            batches.Wrote();
        }
        // Commits the last partial batch; on an exception, the destructor of batches commits the
        // rows posted so far instead.
        batches.Finish();
        keys.First();
    } catch (...) {
        // Drops a half-made edit so that the dataset is not left in edit mode when the error
        // passes on.
        if (keys.State() == quorvane::dsEdit) keys.Cancel();
        keys.EnableControls();
        throw;
    }
    keys.EnableControls();
}

}  // namespace

void OpenPatternPanel(TABSTable& keys) {
    SetSelections(keys, [](TABSTable&) { return false; });
}

std::optional<std::string> SelectPatternKey(TABSTable& keys, UserInterface& ui) {
    if (!keys.Active() || keys.IsEmpty()) return std::nullopt;
    keys.CheckBrowseMode();
    const std::string key = keys.FieldByName("PatChar").AsString();
    // A refused key leaves the row and the other rows' flags unchanged.
    if (!ValidatePatternKey(key, ui)) return std::nullopt;
    keys.Edit();
    keys.FieldByName("Selected").SetAsBoolean(true);
    keys.Post();
    // Example: name "Date" and key ">(" give "Date=       >(".
    return keys.FieldByName("PatName").AsString() + std::string(kKeyDisplaySeparator) + key;
}

void ClearKeySelection(TABSTable& keys) {
    SetSelections(keys, [](TABSTable&) { return false; });
}

bool AddPatternKey(TABSTable& keys, const std::string& name, const std::string& key, UserInterface& ui) {
    // The check comes before the dataset is opened, so a refused key changes nothing.
    if (!ValidatePatternKey(key, ui)) return false;
    if (!keys.Active()) keys.Open();
    keys.CheckBrowseMode();
    keys.Append();
    try {
        keys.FieldByName("PatName").SetAsString(name);
        keys.FieldByName("PatChar").SetAsString(key);
        keys.Post();
    } catch (...) {
        // Removes the appended row when setting a field or posting fails.
        keys.Cancel();
        throw;
    }
    return true;
}

void DeleteCurrentKey(TABSTable& keys) {
    if (!keys.Active()) return;
    // A row being inserted and not yet posted is dropped rather than deleted.
    if (keys.State() == quorvane::dsInsert) {
        keys.Cancel();
        return;
    }
    keys.CheckBrowseMode();
    if (!keys.IsEmpty()) keys.Delete();
}

bool AddKeyEnabled(const std::string& name, const std::string& key) {
    // Counts bytes: a name of "ab" keeps the button disabled.
    return key.size() >= 3 && name.size() >= 3;
}

std::optional<ChosenKey> ChosenPatternKey(TABSTable& keys) {
    if (!keys.Active()) keys.Open();
    keys.CheckBrowseMode();
    const quorvane::TBookmark position = keys.GetBookmark();
    std::optional<ChosenKey> chosen;
    keys.DisableControls();
    try {
        for (keys.First(); !keys.Eof(); keys.Next()) {
            if (!keys.FieldByName("Selected").AsBoolean()) continue;
            // Later selected rows overwrite earlier ones, so the last one in dataset order wins.
            chosen = ChosenKey{keys.FieldByName("PatName").AsString(), keys.FieldByName("PatChar").AsString()};
        }
        // Without a valid bookmark the cursor stays past the last row.
        if (position && keys.BookmarkValid(position)) keys.GotoBookmark(position);
    } catch (...) {
        keys.EnableControls();
        throw;
    }
    keys.EnableControls();
    return chosen;
}

bool SelectPatternKeyByName(TABSTable& keys, const std::string& name) {
    bool found = false;
    SetSelections(keys, [&](TABSTable& row) {
        const bool match = row.FieldByName("PatName").AsString() == name;
        // The lambda runs once per row, and the comparison is exact and case-sensitive.
        found = found || match;
        return match;
    });
    return found;
}

}  // namespace hadr
