/*
 * Copies register records into the open library and then marks them or deletes them, and handles
 * the filter preview that picks them. PreviewExport saves the register's filter and index once,
 * applies a criteria expression and switches to the ReferDate index. ExportAll and ExportSelected
 * check LibraryReady, then run CopyOut in batches under a progress display with updates off, and
 * may delete the copied records. Only ExportAll puts a previewed register back with
 * RestoreRegister. Both show a count message and write it to the activity log.
 */
#include "library/LibraryExport.h"

#include "core/ActivityLog.h"
#include "library/LibraryChoice.h"
#include "library/LibraryTexts.h"
#include "library/RecordCopy.h"
#include "store/components/FieldText.h"
#include "views/FilterCategory.h"

namespace hadr {

namespace {

constexpr const char* kPreviewIndex = "ReferDate";

// The progress display for the length of a command.
class ProgressScope {
public:
    ProgressScope(UserInterface& ui, const std::string& text) : m_ui(ui) { m_ui.BeginProgress(text); }
    ~ProgressScope() { m_ui.EndProgress(); }
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;
    // The percentage is done*100/total, e.g. 250 of 1000 gives 25. A zero total gives 100 without
    // dividing. The returned answer from the interface decides whether copying goes on.
    bool Step(size_t done, size_t total) { return m_ui.Progress(total ? static_cast<int>(done * 100 / total) : 100); }

private:
    UserInterface& m_ui;
};

// The open library must not be one of the installation's own stores, checked again here because
// the file name may have changed since it was chosen.
bool LibraryReady(LibraryContext& context) {
    TDataModule1& data = context.data;
    if (!data.LibraryTable.Active()) {
        context.ui.ShowMessage(LibraryText::kOpenLibraryFirst);
        return false;
    }
    if (IsOwnStore(context.values, data.LibraryData.GetFileSystem(), data.LibraryData.DatabaseFileName())) {
        context.ui.ShowMessage(LibraryText::kNoLibrarySelected);
        return false;
    }
    return true;
}

// Copies the records into the library and marks them, a batch at a time; the records copied, in order.
std::vector<quorvane::RecordRef> CopyOut(LibraryContext& context, const std::vector<quorvane::RecordRef>& refs,
                                         ProgressScope& progress) {
    TDataModule1& data = context.data;
    quorvane::StoredTable& registerTable = *data.RegisterTable.Table();
    quorvane::StoredTable& libraryTable = *data.LibraryTable.Table();
    const FieldMap map(registerTable.Schema(), libraryTable.Schema(), ExportedFields());
    const int libOut = FieldPosition(registerTable, "LibOut");
    const int libraryLibOut = FieldPosition(libraryTable, "LibOut");

    std::vector<quorvane::RecordRef> copied;
    // Each batch runs from first to min(size, first + kCopyBatch), so only the last batch can be
    // short.
    for (size_t first = 0; first < refs.size(); first += kCopyBatch) {
        const size_t last = std::min(refs.size(), first + kCopyBatch);
        std::vector<std::pair<quorvane::RecordRef, quorvane::Record>> batch;
        for (size_t i = first; i < last; ++i) {
            quorvane::Record record = registerTable.Read(refs[i]);
            // Records already marked LibOut are skipped. They are neither copied nor returned, so
            // they are never deleted either.
            if (record[static_cast<size_t>(libOut)].AsBool()) continue;
            batch.emplace_back(refs[i], std::move(record));
        }
        {
            // The library batch is committed before the register marks are written, so a record is
            // marked only after its copy is committed.
            BatchTransaction library(data.LibraryData);
            for (auto& [ref, record] : batch) {
                quorvane::Record copy = map.Copy(record);
                // The register's value before marking: never set.
                copy[static_cast<size_t>(libraryLibOut)] = quorvane::Value::Boolean(false);
                libraryTable.Insert(copy);
            }
            library.Commit();
        }
        {
            BatchTransaction marks(data.RegisterData);
            for (auto& [ref, record] : batch) {
                record[static_cast<size_t>(libOut)] = quorvane::Value::Boolean(true);
                registerTable.Update(ref, record);
            }
            marks.Commit();
        }
        // Refs join the result only after both commits. A stop from the progress display takes
        // effect between batches, never inside one.
        for (const auto& entry : batch) copied.push_back(entry.first);
        if (!progress.Step(last, refs.size())) break;
    }
    return copied;
}

// Each batch of deletions is its own transaction in the register's store.
void DeleteRecords(TDataModule1& data, const std::vector<quorvane::RecordRef>& refs) {
    quorvane::StoredTable& registerTable = *data.RegisterTable.Table();
    for (size_t first = 0; first < refs.size(); first += kCopyBatch) {
        const size_t last = std::min(refs.size(), first + kCopyBatch);
        BatchTransaction deletions(data.RegisterData);
        for (size_t i = first; i < last; ++i) registerTable.Delete(refs[i]);
        deletions.Commit();
    }
}

// The register back as before the preview: filter off, the saved index, the saved filter text, and
// filtering on when it was.
void RestoreRegister(TDataModule1& data, ExportPreviewState& preview) {
    quorvane::TABSTable& view = data.RegisterTable;
    // Filtering is switched off before the index and filter text change, and on again only if it
    // was on before the preview.
    view.SetFiltered(false);
    view.SetIndexName(preview.savedIndexName);
    view.SetFilter(preview.savedFilter.text);
    if (preview.savedFilter.filtered) view.SetFiltered(true);
    preview.active = false;
}

void ShowAndLog(LibraryContext& context, const std::string& message, const std::string& logText) {
    context.ui.ShowMessage(message);
    AppendActivityLog(context.values.logPath, context.clock, logText);
}

// ActivityLogLine with empty text gives just the date and time prefix for a log entry.
std::string DateTimeText(const Clock& clock) {
    return ActivityLogLine(clock.Now(), "");
}

void AfterExport(TDataModule1& data) {
    data.RegisterTable.First();
    // The library table is refreshed only when it is active, so that it shows the rows just
    // inserted.
    if (data.LibraryTable.Active()) data.LibraryTable.Refresh();
}

}  // namespace

// An end date takes priority over a start date. The source is wrapped for LIKE, e.g. "Smith"
// becomes "%Smith%". With no date and no source there is no expression, and the caller reports
// invalid criteria.
std::optional<std::string> CriteriaExpression(const ExportCriteria& criteria) {
    const std::string source = criteria.source.empty() ? "" : "%" + criteria.source + "%";
    const std::string from = QuoteFilterValue(quorvane::FormatShortDate(criteria.from));
    const std::string to = QuoteFilterValue(quorvane::FormatShortDate(criteria.to));
    const std::string sourcePart = source.empty() ? "" : " and Source LIKE " + QuoteFilterValue(source);
    if (criteria.endDate) return "DISPNOTIFI >=" + from + " and DISPNOTIFI<=" + to + sourcePart;
    if (criteria.startDate) return "REFERDATE >=" + from + " and REFERDATE<=" + to + sourcePart;
    if (!source.empty()) return " Source LIKE " + QuoteFilterValue(source);
    return std::nullopt;
}

bool PreviewExport(LibraryContext& context, const ExportCriteria& criteria) {
    TDataModule1& data = context.data;
    // A missing library file ends the preview quietly, with no message.
    if (!data.LibraryData.GetFileSystem().Exists(data.LibraryData.DatabaseFileName())) return false;
    data.LibraryData.Open();
    if (!data.LibraryTable.Active()) data.LibraryTable.Open();
    const std::optional<std::string> expression = CriteriaExpression(criteria);
    if (!expression) {
        context.ui.ShowMessage(LibraryText::kInvalidCriteria);
        return false;
    }
    quorvane::TABSTable& view = data.RegisterTable;
    ExportPreviewState& preview = context.state.preview;
    // A second preview keeps the state the first saved, so that "All" ends with the register as the
    // user left it before previewing.
    if (!preview.active) {
        preview.savedFilter = {view.Filtered(), view.Filter()};
        preview.savedIndexName = view.IndexName();
    }
    // The filter as it stands right now is kept too, so that a rejected expression puts the view
    // back exactly as this call found it.
    const RememberedFilter now{view.Filtered(), view.Filter()};
    view.SetFiltered(false);
    try {
        view.SetFilter(*expression);
        view.SetFiltered(true);
    } catch (...) {
        view.SetFilter(now.text);
        if (now.filtered) view.SetFiltered(true);
        throw;
    }
    // The preview counts as active only once the filter was accepted; the index changes after
    // that.
    preview.active = true;
    view.SetIndexName(kPreviewIndex);
    context.state.exportExpression = *expression;
    return true;
}

void EndExportPreview(LibraryContext& context) {
    context.state.preview.active = false;
    context.state.exportExpression.clear();
}

ExportResult ExportAll(LibraryContext& context, bool deleteAfter) {
    ExportResult result;
    if (!LibraryReady(context)) return result;
    TDataModule1& data = context.data;
    {
        ProgressScope progress(context.ui, LibraryText::kExportUnderway);
        const UpdatesOff quiet({&data.RegisterTable, &data.LibraryTable, &data.LibList});
        data.RegisterTable.CheckBrowseMode();
        // ViewRecords takes the records the register view currently shows, so a previewed filter
        // decides what is exported.
        std::vector<quorvane::RecordRef> refs = ViewRecords(data.RegisterTable);
        // Only records without the mark go out (checked again as each is read).
        const std::vector<quorvane::RecordRef> copied = CopyOut(context, refs, progress);
        result.exported = copied.size();
        if (deleteAfter) {
            DeleteRecords(data, copied);
            result.deleted = copied.size();
        }
        if (context.state.preview.active) RestoreRegister(data, context.state.preview);
        AfterExport(data);
    }
    // With deletion the count is the number deleted, which always equals the number copied.
    const std::string count = std::to_string(deleteAfter ? result.deleted : result.exported);
    result.message = count + LibraryText::kExportAllMiddle + context.state.pathBox +
                     (deleteAfter ? LibraryText::kAndDeleted : LibraryText::kAndMarked);
    ShowAndLog(context, result.message,
               (deleteAfter ? LibraryText::kLogDeletions : LibraryText::kLogExportAll) + result.message);
    return result;
}

ExportResult ExportSelected(LibraryContext& context, const std::vector<quorvane::RecordRef>& selection,
                            bool deleteAfter) {
    ExportResult result;
    // An empty selection is reported before the library check, and nothing else happens.
    if (selection.empty()) {
        result.message = LibraryText::kNothingSelected;
        context.ui.ShowMessage(result.message);
        return result;
    }
    if (!LibraryReady(context)) return result;
    TDataModule1& data = context.data;
    {
        ProgressScope progress(context.ui, LibraryText::kExportUnderway);
        const UpdatesOff quiet({&data.RegisterTable, &data.LibraryTable, &data.LibList});
        data.RegisterTable.CheckBrowseMode();
        const std::vector<quorvane::RecordRef> copied = CopyOut(context, selection, progress);
        result.exported = copied.size();
        if (deleteAfter) {
            DeleteRecords(data, copied);
            result.deleted = copied.size();
        }
        AfterExport(data);
    }
    const std::string& path = context.state.pathBox;
    // The deletion log line has no date-time prefix, while the marking log line has one from
    // DateTimeText.
    if (deleteAfter) {
        result.message = std::to_string(result.deleted) + LibraryText::kExportSelectedDeletedMiddle + path +
                         LibraryText::kAndDeleted;
        ShowAndLog(context, result.message, LibraryText::kLogDeletions + result.message);
    } else {
        result.message =
            std::to_string(result.exported) + LibraryText::kExportSelectedMiddle + path + LibraryText::kAndMarked;
        ShowAndLog(context, result.message,
                   DateTimeText(context.clock) + LibraryText::kLogExportLibrary + result.message);
    }
    return result;
}

}  // namespace hadr
