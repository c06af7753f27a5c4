/*
 * Runs a bulk change over a table view in two passes: it first collects bookmarks of the records
 * the pick accepts, then revisits each one to edit it and then post or cancel. When no outer
 * transaction is open, the changes are committed in batches. RunBulkWalk suspends display controls
 * and can switch the whole-register filter off for the walk. Restore then brings back the filter,
 * the position and the controls, on success and on failure. Because collecting ends before any
 * change is made, the changes cannot alter which records are visited.
 */
#include "register/BulkWalk.h"

#include <vector>

#include "store/components/TABSDatabase.h"
#include "store/components/TABSTable.h"

namespace hadr {

using quorvane::RecordRef;
using quorvane::TABSDatabase;
using quorvane::TABSTable;
using quorvane::TBookmark;

namespace {

// True while the view holds an unposted edit or insert, which the error path must cancel.
bool Editing(const TABSTable& view) {
    return view.State() == quorvane::dsEdit || view.State() == quorvane::dsInsert;
}

// Scans from the first record to the end and keeps a bookmark for each record the pick accepts.
std::vector<RecordRef> Collect(TABSTable& view, const BulkPick& pick) {
    std::vector<RecordRef> records;
    for (view.First(); !view.Eof(); view.Next()) {
        if (pick(view)) records.push_back(*view.GetBookmark());
    }
    return records;
}

// Changes the collected records in order, committing every `batch` posts when the walk owns the
// transaction.
size_t ChangeRecords(TABSTable& view, const std::vector<RecordRef>& records, const BulkChange& change, int batch) {
    TABSDatabase* database = view.Database();
    // Inside a caller's transaction nothing is committed here; the caller decides.
    const bool ownTransaction = database != nullptr && !database->InTransaction();
    size_t changed = 0;
    int inBatch = 0;
    try {
        for (size_t i = 0; i < records.size(); ++i) {
            // Reopens a transaction after each batch commit.
            if (ownTransaction && !database->InTransaction()) database->StartTransaction();
            view.GotoBookmark(records[i]);
            view.Edit();
            // A change that returns false leaves the record as it was and does not count toward
            // the batch.
            if (!change(view, i)) {
                view.Cancel();
                continue;
            }
            view.Post();
            ++changed;
            // With batch 100 and 250 changes, commits follow the 100th and 200th posts, and the
            // last 50 are committed below.
            if (ownTransaction && ++inBatch >= batch) {
                database->Commit();
                inBatch = 0;
            }
        }
        if (ownTransaction && database->InTransaction()) database->Commit();
    } catch (...) {
        // The records posted before the error stay: commit them. When the store failed while writing it
        // has rolled the batch back already and there is nothing left to commit.
        try {
            if (Editing(view)) view.Cancel();
        } catch (...) {
        }
        // If this commit fails, the rollback is tried; both errors are swallowed so that the
        // original error is rethrown.
        if (ownTransaction && database->InTransaction()) {
            try {
                database->Commit();
            } catch (...) {
                try {
                    database->Rollback();
                } catch (...) {
                }
            }
        }
        throw;
    }
    return changed;
}

// Step 4: the filter, the position and the display updates come back. On the error path nothing here may
// hide the error that stopped the walk.
void Restore(TABSTable& view, const BulkWalkOptions& options, const RememberedFilter* remembered,
             const TBookmark& former, bool succeeded) {
    // The guard turns the controls back on at every exit, including a throw from the steps on the
    // success path.
    struct ControlsBackOn {
        TABSTable& view;
        ~ControlsBackOn() {
            try {
                view.EnableControls();
            } catch (...) {
            }
        }
    } controls{view};
    auto steps = [&] {
        // After a failure the remembered filter always comes back; after success only when no
        // filterBackOn test is set or the test agrees.
        if (remembered && (!succeeded || !options.filterBackOn || options.filterBackOn(*remembered)))
            options.wholeRegister->SwitchFilterOn(*remembered);
        // A bookmark that no longer points at a record, for example one the change removed, falls
        // back to the first record.
        if (former && view.BookmarkValid(former))
            view.GotoBookmark(former);
        else
            view.First();
    };
    if (succeeded) {
        steps();
        return;
    }
    try {
        // On the failure path errors from the steps are swallowed, so the error that stopped the
        // walk is the one that propagates.
        steps();
    } catch (...) {
    }
}

}  // namespace

BulkWalkResult RunBulkWalk(TABSTable& view, const BulkPick& pick, const BulkChange& change,
                           const BulkWalkOptions& options) {
    view.CheckBrowseMode();
    const TBookmark former = view.GetBookmark();
    view.DisableControls();
    RememberedFilter remembered;
    bool filterOff = false;
    BulkWalkResult result;
    try {
        if (options.wholeRegister) {
            remembered = options.wholeRegister->SwitchFilterOff();
            // filterOff is set only after SwitchFilterOff returns, so Restore gets a filter to put
            // back only when one was really taken off.
            filterOff = true;
        }
        const std::vector<RecordRef> records = Collect(view, pick);
        result.picked = records.size();
        // A batch of zero or less falls back to kBulkBatch.
        result.changed = ChangeRecords(view, records, change, options.batch > 0 ? options.batch : kBulkBatch);
    } catch (...) {
        Restore(view, options, filterOff ? &remembered : nullptr, former, false);
        throw;
    }
    Restore(view, options, filterOff ? &remembered : nullptr, former, true);
    return result;
}

}  // namespace hadr
