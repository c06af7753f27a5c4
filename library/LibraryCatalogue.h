// The catalogue of known libraries: table LC of the register's store through the dataset LibList
// (Service: the library's full path; UserName: its display name, at most 25 characters kept; DateSet:
// the day the row was added). Rows are told apart by Service compared in upper case. Description and
// the reserved fields are never written.
//
// LibList must be open. The list's current row is kept where it can be. Engine errors pass through.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/UserInterface.h"
#include "store/components/TABSTable.h"

namespace hadr {

struct CatalogueRow {
    std::string service;
    std::string userName;
    int32_t dateSet = 0;  // engine day number; 0 when empty
};

std::vector<CatalogueRow> ReadCatalogue(quorvane::TABSTable& libList);
std::vector<std::string> CataloguePaths(quorvane::TABSTable& libList);
// Appends the row for `path` (its display name, `today`) unless a row's Service equals it in upper
// case. True when a row was appended.
bool AddCatalogueRow(quorvane::TABSTable& libList, const std::string& path, int32_t today);
// Deletes every row whose Service equals `path` in upper case; the number deleted. The files stay.
int DeleteCatalogueRows(quorvane::TABSTable& libList, const std::string& path);

// "Delete Selected Library" on the list's current row: asks "You are about to delete " Service ". Are
// you sure you want to DELETE the library?" with Yes, No and Cancel; Yes deletes the row (the file
// stays on disk). True when the row was deleted; nothing is asked on an empty list.
bool DeleteSelectedLibrary(UserInterface& ui, quorvane::TABSTable& libList);

}  // namespace hadr
