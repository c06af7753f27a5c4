// The import window's core (TImportMVForm): records from a library, or from another installation's
// register store, appended to this register; another installation's e-mail and word lists merged into
// this dictionary when its ExDict.abs is picked.
//
// An import copies every field a register record has but RECNO, ImportIn and DupMark (stamps and LibOut
// come over as they are), sets ImportIn, and looks for no record already in the register: importing a
// library twice adds its records twice. The records to import are collected first, in the library view's
// order, then appended in transactions of about a thousand, with progress shown.
//
// This installation's own data, configuration and dictionary stores are refused by file identity ("No
// Libary File Selected."), whatever path names them. Engine errors pass through.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "library/LibraryContext.h"
#include "library/LibraryExport.h"
#include "store/file/Store.h"

namespace hadr {

// The distinct sources and responses of the open library (SourceQueryLIB, ResponseLIB), empty values
// left out: the import window's "Source Filter" and "Response Filter".
struct ImportLists {
    std::vector<std::string> sources;
    std::vector<std::string> responses;
};
ImportLists ReadImportLists(TDataModule1& data);

// Opening the window: the library table's filter off and empty, its index "ReferDate", the label
// showing LibraryData's path, LibList active, LibraryTable activated (with the password LibraryData
// carries). The lists for the boxes.
ImportLists OpenImportWindow(LibraryContext& context);

// What a file picked in the import window's browser is.
enum class ImportPick { kDictionary, kSource, kRefused };
ImportPick ClassifyImportPick(const RunTimeValues& values, quorvane::FileSystem& fs, const std::string& path);

// The catalogue's indicator click in the import window: as the tab's choice, then the lists refilled.
bool ChooseImportFromCatalogue(LibraryContext& context, const std::string& service);
// A file picked in the browser: another installation's ExDict.abs is merged (MergeDictionary); a
// library or another installation's register store is opened (OpenLibraryStore), catalogued when new,
// and becomes the current library; anything else is refused.
bool ChooseImportFromBrowser(LibraryContext& context, const std::string& path);

// "Preview Criteria": the criteria expression of the export ("Response Filter" takes no part) as the
// library table's filter; nothing ticked and no source leaves the filter as it is, without a message.
// The index becomes "ReferDate" and the label shows the expression. Nothing at all when no file exists
// at LibraryData's path. The expression set, if any.
std::optional<std::string> PreviewImport(LibraryContext& context, const ExportCriteria& criteria);
// "Show All": the library table's filter off and empty.
void ShowAllImport(LibraryContext& context);

struct ImportResult {
    size_t imported = 0;
    std::string message;
};
// "All": every record of the library view, in its order.
ImportResult ImportAll(LibraryContext& context);
// "Selected": exactly the selected rows of the library grid, in view order (their bookmarks).
ImportResult ImportSelected(LibraryContext& context, const std::vector<quorvane::RecordRef>& selection);

// The dictionary merge: the password prompt (" Program Access PASSWORD: " + path) whose text becomes the
// library password (the last entered password stays); the other store opened through ExternalTEMP; its
// e-mail rows whose referrer has a surname (before a first comma) found in the address appended when
// the address is not in this list (upper case); its word rows appended when no row has the same Word
// and Source (upper case). Each list is looked up in one in-memory upper-case set, and rows are written
// a thousand a transaction. Shows "Email synchronization: " N " email records added.". The number of
// e-mail rows added; nothing when the prompt was left with "Abort/Exit".
std::optional<int> MergeDictionary(LibraryContext& context, const std::string& path);

struct MergeCounts {
    int emails = 0;
    int words = 0;
};
// The merge itself, from ExternalTEMP's EMailTemp and WordTemp (open) into EMailTable and WordTAB
// (ExternalDict open).
MergeCounts MergeDictionaryLists(TDataModule1& data);

}  // namespace hadr
