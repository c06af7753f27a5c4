// Export of register records to the current library ("Select && Preview", "All", "Selected", "Delete
// After Export"), and the criteria expression the import window's "Preview Criteria" shares.
//
// A register record goes out at most once: it is copied into LibraryTable (CopyRegisterRecordOut: every
// field but RECNO and DupMark; the library cuts VITAL# and DayChkSq to its shorter fields) and gets the
// flag LibOut. Records with LibOut are never copied again ("non-duplicate").
//
// Both commands first collect the records to export in view order, then copy and mark them in batches
// of about a thousand: the library's batch is committed before the register's marks, and deletions come
// only after every batch, so a crash can leave a copy without its mark, never a mark or a deletion
// without a copy. "Delete After Export" deletes exactly the records the command copied, and the message
// counts them. Progress shows while it runs; a stop asked for ends the work after the batch in hand.
//
// Engine errors pass through; batches committed before them stay copied and marked.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "library/LibraryContext.h"
#include "store/file/Store.h"

namespace hadr {

// The criteria panel: the check list ("Start Date", "End Date"), the From and To pickers and the
// source box.
struct ExportCriteria {
    bool startDate = false;
    bool endDate = false;
    int32_t from = 0;  // engine day numbers
    int32_t to = 0;
    std::string source;
};

// The filter the criteria make; nothing when no date is ticked and the source is empty. With both dates
// ticked the end date wins. Dates are in the short date form, the source as LIKE '%source%'.
std::optional<std::string> CriteriaExpression(const ExportCriteria& criteria);

// "Select && Preview": nothing (and no message) when no file exists at LibraryData's path; otherwise
// the library is opened with the password it carries, and "Invalid Export Criteria Selected." refuses
// empty criteria. The register's filter state and index are saved when no preview is in force yet (a
// second preview keeps what the first saved), the expression replaces the filter and the index becomes
// "ReferDate". True when the preview is in force.
bool PreviewExport(LibraryContext& context, const ExportCriteria& criteria);
// "Show All" on the tab ends the preview: the register's filter goes off (the views' Show All), and
// "All" has nothing to restore afterwards.
void EndExportPreview(LibraryContext& context);

struct ExportResult {
    size_t exported = 0;  // records copied
    size_t deleted = 0;   // records deleted from the register
    std::string message;  // empty when nothing was shown
};

// "All": every record of the register view without LibOut, in view order. When a preview is in force,
// the register gets back the filter and index it had before the preview.
ExportResult ExportAll(LibraryContext& context, bool deleteAfter);
// "Selected": exactly the selected rows of the export grid, in view order (their bookmarks).
ExportResult ExportSelected(LibraryContext& context, const std::vector<quorvane::RecordRef>& selection,
                            bool deleteAfter);

}  // namespace hadr
