// The referrer e-mail list (table EMail of the dictionary store, EMailTable): SyncEmailList adds the
// register's referrer and address pairs that are missing, and the e-mail panel's commands.
//
// SyncEmailList: when the list has fewer rows than the register has distinct pairs with both texts
// non-empty (EmailNamesQuery), each pair whose address holds the referrer's surname key (the name
// before its first comma, in capitals; a name without a comma has none and is never taken) is
// appended as written in the register, unless the list holds it already: address and referrer
// compared in capitals with surrounding blanks removed. The list's pairs are read once into a hash set
// that grows with every row appended, and the rows are written in one transaction. The quick count is
// the only guard: a list holding hand-entered rows may skip the work while pairs are missing. Nothing
// happens while the dictionary store is closed (the bad configuration). The list is left in its normal
// order, index "Referrer".
//
// Engine errors pass through; the rows of a failed sync are rolled back.
#pragma once

#include "register/DataModule.h"

namespace hadr {

// The number of rows appended.
int SyncEmailList(TDataModule1& data);

// The panel's "Add": an empty row in insert state, for the grid to fill. The list must be open.
void AddEmailRow(TDataModule1& data);
// "Save": the current row put into editing and posted.
void SaveEmailRow(TDataModule1& data);
// "Delete": the current row deleted at once; nothing on an empty list.
void DeleteEmailRow(TDataModule1& data);
// The indicator click while the "Detail" tab shows: the list row's referrer and address copied into
// the current register record, which is posted. False (nothing changed) on an empty list or view.
bool CopyEmailRowToRecord(TDataModule1& data);

}  // namespace hadr
