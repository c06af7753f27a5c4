// Choosing the current library (by a catalogue row or through the file browser), opening it with its
// password, creating a new empty library beside the data, and changing a library's password.
//
// A path is refused as a library ("No Libary File Selected.") when it fails the library test or when
// it names one of this installation's own stores (data, configuration, dictionary) by file identity,
// whatever its text: exporting a register into itself would append to what the export walks.
//
// Engine errors pass through (a wrong password: the store's 30445). What the windows show of the state
// (path box, label) is in LibraryState; the current library path is RunTimeValues::currentLibraryPath.
#pragma once

#include <string>

#include "library/LibraryContext.h"

namespace hadr {

// Whether `path` is this installation's data, configuration or dictionary store (same file).
bool IsOwnStore(const RunTimeValues& values, quorvane::FileSystem& fs, const std::string& path);

// OpenLibraryStore: LibraryData closed and pointed at the path; the library password prompt
// (" LIBRARY Data Access PASSWORD: " + path) whose text becomes the library password ("Abort/Exit"
// makes it the last entered password); the last entered password left as it was; LibraryData opened
// with the library password and LibraryTable activated.
void OpenLibraryStore(LibraryContext& context, const std::string& path);

// The catalogue row's indicator click: the off-line message for a missing file, the library test, then
// the path into the path box and the current library path, OpenLibraryStore and the label. True when
// the library is open.
bool ChooseLibraryFromCatalogue(LibraryContext& context, const std::string& service);
// A file chosen in the browser: the library test, the path box, OpenLibraryStore, a catalogue row for it
// when none exists (LibList is activated), the current library path and the label. True when open.
bool ChooseLibraryFromBrowser(LibraryContext& context, const std::string& path);

// "Create New Library": refused with "You must have a library open. ..." unless LibraryTable is active.
bool CanCreateLibrary(LibraryContext& context);
// "Create Library": the name's checks (LibraryPaths.h), then a new store made directly under a temporary
// name in the library folder with the open library's password (the one that opened it), cipher and
// page size and its Ledgra table's fields and indexes, no records, renamed into place; any failure
// removes it. LibraryData then opens the new library, the catalogue gets its row, the path box and the
// label ("YOUR CURRENT LIBRARY IS:  " + path) show it. The current library path stays. True when made.
bool CreateLibrary(LibraryContext& context, const std::string& name);

// "Change Library Password": the new password asked twice, then the open library re-encrypted from the
// password that opened it to the new one (cipher kept); the library password becomes the new one and
// the library is opened again. True when changed.
bool ChangeLibraryPassword(LibraryContext& context);

}  // namespace hadr
