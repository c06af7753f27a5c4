// The pattern keys the user keeps (table PatKey, dataset PatKey: PatName, PatChar, Selected) and the
// commands of the pattern panel and the key entry panel that work on them.
//
// Selection is the Selected flag of each row. A run uses one key: the last selected row in the key
// table's order (ChosenPatternKey). Opening the panel clears every selection; selecting a row (its row
// indicator) checks the key first and keeps earlier selections. "Add Key" checks the key and appends a
// row; names need not be unique. Keys typed straight into the grid ("New/Edit") are not checked, so the
// scan takes any key.
//
// The dataset must belong to an open dictionary store; changes are posted at once, the flag changes of
// one command in one transaction. Engine errors pass through.
#pragma once

#include <optional>
#include <string>

#include "core/UserInterface.h"
#include "store/components/TABSTable.h"

namespace hadr {

inline constexpr std::string_view kKeyDisplaySeparator = "=       ";

struct ChosenKey {
    std::string name;  // PatName
    std::string key;   // PatChar
};

// "Pattern Index" opening the panel: the dataset active, Selected cleared on every key, the first key
// current.
void OpenPatternPanel(quorvane::TABSTable& keys);
// The row indicator of the key grid: checks the current row's PatChar (the key check's messages); when
// accepted, sets its Selected and answers the display line (name, "=" and seven blanks, the key).
// Nothing on an empty list or a refused key.
std::optional<std::string> SelectPatternKey(quorvane::TABSTable& keys, UserInterface& ui);
// "Clear Selection": Selected cleared on every key, the first key current.
void ClearKeySelection(quorvane::TABSTable& keys);
// "Add Key": checks the key; when accepted appends a row with the name and the key. False when refused.
bool AddPatternKey(quorvane::TABSTable& keys, const std::string& name, const std::string& key, UserInterface& ui);
// "Delete Key": the current row deleted, without a question; nothing on an empty list.
void DeleteCurrentKey(quorvane::TABSTable& keys);
// Whether "Add Key" is enabled once the key box loses its focus: both boxes hold 3 characters or more.
bool AddKeyEnabled(const std::string& name, const std::string& key);
// The key a run uses: the last selected row in the dataset's order; nothing when none is selected. The
// position is kept.
std::optional<ChosenKey> ChosenPatternKey(quorvane::TABSTable& keys);
// Every row whose PatName equals `name` exactly gets Selected, every other row loses it (the command
// line's --key). False when no row has that name.
bool SelectPatternKeyByName(quorvane::TABSTable& keys, const std::string& name);

}  // namespace hadr
