// A table model over a dataset, for the grids: one row per visible record in the dataset's current
// order, one column per chosen field (optionally after a row-number column "No.").
//
// Rows are fetched as they are shown: a request for a row not in the cache reads a chunk of kChunkSize
// records around it by moving the dataset there and back (display updates off meanwhile, so other
// views hear only one change), so a grid over a large register opens at once. The model listens to the
// dataset's observer notifications; it hears nothing between DisableControls and EnableControls, and
// while the dataset's controls are disabled or a record is being edited it answers from its cache
// only, never moving the dataset. Booleans are shown as check states, memo fields as their first line.
//
// Editable columns take what the user typed (or ticked, for a Boolean) into the field of the row's
// record and post it at once; a value the store refuses leaves the record as it was (the edit is
// cancelled) and is reported through EditRefused.
//
// The dataset is not owned and must outlive the model (or be detached with SetDataSet(nullptr)).
// Engine errors while fetching are swallowed: the cell stays empty (a grid must not throw in paint).
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QTimer>
#include <map>
#include <vector>

#include "store/components/TDataSet.h"
#include "store/components/TDataSetObserver.h"

namespace hadr::ui {

// A column of a grid: the field it shows, its title (the field name when empty), and whether the grid
// edits it in place.
struct GridColumn {
    std::string fieldName;
    QString title;
    bool editable = false;
};

class DataSetTableModel : public QAbstractTableModel, private quorvane::TDataSetObserver {
    Q_OBJECT
public:
    static constexpr int kChunkSize = 64;
    static constexpr int kMemoDisplayLength = 200;
    // Role answering the field name of a column (from headerData), "No." for the row-number column.
    static constexpr int kFieldNameRole = Qt::UserRole + 1;
    // Leaves of the order's position directory read per idle slice (a few milliseconds' work).
    static constexpr size_t kPositionSlice = 32;

    explicit DataSetTableModel(QObject* parent = nullptr);
    ~DataSetTableModel() override;

    // Watches the dataset; no columns given means every field of the open dataset.
    void SetDataSet(quorvane::TDataSet* dataSet, std::vector<GridColumn> columns = {});
    quorvane::TDataSet* DataSet() const { return m_dataSet; }
    void SetRowNumberColumn(bool shown);
    bool RowNumberColumn() const { return m_rowNumberColumn; }
    // The field name of a column ("No." for the row-number column).
    QString FieldNameAt(int column) const;
    // The hint a column's title shows (by field name).
    void SetTitleHint(const std::string& fieldName, const QString& hint) { m_titleHints[fieldName] = hint; }
    // Makes the record shown in `row` the dataset's current record.
    void MoveToRow(int row);
    // Row of the dataset's current record, -1 when there is none.
    int CurrentRow() const;
    // Whether positions are still being read ahead while the program is idle (for tests).
    bool PreparingPositions() const { return m_positionsTimer.isActive(); }
    // How many chunks were read from the dataset since the last reset (for tests).
    int ChunksFetched() const { return m_chunksFetched; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    void CurrentRowChanged(int row);
    // An edit the store refused, with its message; the record kept its values.
    void EditRefused(const QString& message);

private:
    struct Cell {
        QVariant display;
        QVariant check;
    };
    using Row = std::vector<Cell>;

    void DataSetChanged(quorvane::TDataSet& dataSet) override;
    void RecordChanged(quorvane::TDataSet& dataSet, quorvane::TField* field) override;
    void ActiveChanged(quorvane::TDataSet& dataSet) override;
    void Scrolled(quorvane::TDataSet& dataSet, int distance) override;
    void StateChanged(quorvane::TDataSet& dataSet) override;

    void Reload();
    void ResolveColumns();
    const Row* CachedRow(int row) const;
    void FetchChunk(int chunk) const;
    Row ReadCurrentRecord() const;
    void RefreshCurrentRow();
    void PreparePositionsSlice();
    int FieldColumn(int column) const { return m_rowNumberColumn ? column - 1 : column; }

    quorvane::TDataSet* m_dataSet = nullptr;
    std::vector<GridColumn> m_requestedColumns;
    std::vector<GridColumn> m_columns;
    std::map<std::string, QString> m_titleHints;
    std::vector<quorvane::TField*> m_fields;
    bool m_rowNumberColumn = false;
    int m_rowCount = 0;
    int m_currentRow = -1;
    mutable std::map<int, std::vector<Row>> m_chunks;
    mutable int m_chunksFetched = 0;
    mutable bool m_fetching = false;
    // Reads the order's positions a slice at a time while the event loop is idle, so that the first
    // far jump (a thumb drag) over a large register finds them read.
    QTimer m_positionsTimer;
};

}  // namespace hadr::ui
