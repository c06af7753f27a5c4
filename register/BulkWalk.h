// A change made to many records of the register view at once (Redo Stamp, Clear Source, Fill Source,
// the flag commands of the views): the records to change are first collected in view order, then
// changed one by one. Collecting first matters because the store moves an edited record to its new
// place in the active order: a walk that edits as it goes skips records, or meets one twice, when the
// order uses a field it sets.
//
// The walk:
//  1. switches the view's display updates off (DisableControls) and, for a walk over the whole
//     register, remembers the view's filter and switches it off (RegisterView);
//  2. goes through the visible records from the first in the current order, asking `pick` (which
//     reads the current record) whether to change each, and keeps the picked ones' bookmarks;
//  3. for each picked record in that order: goes to it, puts it into editing, lets `change` set its
//     fields and posts it (or cancels the edit when `change` answers false). The changes are
//     committed in transactions of `batch` records: one durable commit per record would make a
//     command over 100,000 records take minutes. A walk started inside a transaction of the caller's
//     joins it and commits nothing itself;
//  4. switches the filter back on (unless `filterBackOn` says otherwise), goes back to the record that
//     was current before the walk when it is still in the view (else to the first), and switches the
//     display updates on.
// Step 4 runs on every exit path. After an error the filter always comes back on.
//
// Errors: whatever the view, `pick` or `change` raise stops the walk and passes through, after step 4.
// Changes committed in earlier batches stay. Of the batch in progress, the records changed before the
// error stay too (they are committed) unless the store itself failed while writing, which rolls that
// batch back whole. The dataset is never left in edit state.
#pragma once

#include <cstddef>
#include <functional>

#include "register/RegisterView.h"

namespace quorvane {
class TABSTable;
class TDataSet;
}  // namespace quorvane

namespace hadr {

inline constexpr int kBulkBatch = 1000;

// Reads the view's current record; true to change it.
using BulkPick = std::function<bool(quorvane::TDataSet& view)>;
// The record is in edit state; `index` counts the picked records from 0 in walk order. False leaves
// the record as it was.
using BulkChange = std::function<bool(quorvane::TDataSet& view, size_t index)>;

struct BulkWalkOptions {
    // When set, the walk covers the whole register: the filter is switched off through it for the walk.
    RegisterView* wholeRegister = nullptr;
    // Asked, on success, whether the remembered filter comes back on; empty means it does.
    std::function<bool(const RememberedFilter&)> filterBackOn;
    int batch = kBulkBatch;
};

struct BulkWalkResult {
    size_t picked = 0;   // records collected
    size_t changed = 0;  // records posted
};

// The view must be open.
BulkWalkResult RunBulkWalk(quorvane::TABSTable& view, const BulkPick& pick, const BulkChange& change,
                           const BulkWalkOptions& options = {});

}  // namespace hadr
