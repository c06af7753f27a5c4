// Display-update observers of a dataset: what a grid or another data-aware view listens to.
// Observers are not owned by the dataset; an observer removes itself before it dies.
// Nothing is sent while the dataset's controls are disabled; the final EnableControls sends one
// DataSetChanged.
#pragma once

namespace quorvane {

class TDataSet;
class TField;

class TDataSetObserver {
public:
    virtual ~TDataSetObserver() = default;
    // The records in view may all have changed (post, delete, cancel, refresh, new order or filter).
    virtual void DataSetChanged(TDataSet& /*dataSet*/) {}
    // A field of the current record was assigned (field is null when the whole record changed).
    virtual void RecordChanged(TDataSet& /*dataSet*/, TField* /*field*/) {}
    // The dataset was opened or closed.
    virtual void ActiveChanged(TDataSet& /*dataSet*/) {}
    // The current record moved by `distance` records (0 when the distance is unknown).
    virtual void Scrolled(TDataSet& /*dataSet*/, int /*distance*/) {}
    // The state changed (browse, edit, insert) without the records changing.
    virtual void StateChanged(TDataSet& /*dataSet*/) {}
};

}  // namespace quorvane
