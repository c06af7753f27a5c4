/*
 * Serves grid rows from a cache of chunks read from the dataset on demand: data() asks CachedRow,
 * which calls FetchChunk for a missing chunk; FetchChunk moves the dataset to the chunk's first
 * record, reads up to kChunkSize records with ReadCurrentRecord, and returns to the record it
 * started from. Observer notifications keep the cache current: dataset and open/close changes
 * reset the model through Reload, record and state changes reread only the current row, and
 * scrolls just move the current row. setData starts the edit, assigns and posts. After each reload
 * with rows, an idle timer reads the order's positions ahead in slices.
 */
#include "ui/DataSetTableModel.h"

#include "store/components/TField.h"
#include "ui/QtText.h"

namespace hadr::ui {

namespace {

// When the cache holds this many chunks, FetchChunk drops them all before reading another, so at
// 64 rows a chunk at most 16384 rows are held.
constexpr size_t kMaxCachedChunks = 256;
const QString kRowNumberTitle = QStringLiteral("No.");
// Fetches in progress in any model. The one change EnableControls sends at the end of a fetch means
// nothing to the grids over that dataset; without this, two grids over one dataset would make each
// other reset and fetch again without end.
int g_fetchesInProgress = 0;

// Only ftMemo is summarised; every other text type is shown whole.
bool IsMemo(quorvane::TFieldType type) {
    return type == quorvane::ftMemo;
}

// Why the first line only: a memo of many lines would stretch the grid row beyond its line count.
QString MemoSummary(const std::string& text) {
    // Cuts the stored text to its first kMemoDisplayLength bytes, then joins the lines; CR LF is
    // replaced first so that it becomes one space, not two.
    QString value = ToQt(text.substr(0, DataSetTableModel::kMemoDisplayLength));
    value.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return value;
}

}  // namespace

DataSetTableModel::DataSetTableModel(QObject* parent) : QAbstractTableModel(parent) {
    // An interval of zero makes the timer fire whenever the event loop has no other events
    // waiting, so positions are read one slice per idle pass.
    m_positionsTimer.setInterval(0);
    connect(&m_positionsTimer, &QTimer::timeout, this, &DataSetTableModel::PreparePositionsSlice);
}

DataSetTableModel::~DataSetTableModel() {
    // Detaching here keeps the dataset from notifying a destroyed model.
    if (m_dataSet) m_dataSet->RemoveObserver(this);
}

// Reload runs even when the same dataset is set again, so new columns take effect and the cache is
// dropped.
void DataSetTableModel::SetDataSet(quorvane::TDataSet* dataSet, std::vector<GridColumn> columns) {
    if (m_dataSet) m_dataSet->RemoveObserver(this);
    m_dataSet = dataSet;
    m_requestedColumns = std::move(columns);
    if (m_dataSet) m_dataSet->AddObserver(this);
    Reload();
}

// Adding or removing column 0 shifts every field column, so views are reset rather than told of
// one column.
void DataSetTableModel::SetRowNumberColumn(bool shown) {
    if (shown == m_rowNumberColumn) return;
    beginResetModel();
    m_rowNumberColumn = shown;
    endResetModel();
}

// FieldColumn subtracts one when the row-number column is shown; a column out of range gives an
// empty string.
QString DataSetTableModel::FieldNameAt(int column) const {
    if (m_rowNumberColumn && column == 0) return kRowNumberTitle;
    int field = FieldColumn(column);
    if (field < 0 || field >= static_cast<int>(m_columns.size())) return {};
    return ToQt(m_columns[field].fieldName);
}

// Rows are zero-based and record numbers one-based: row 0 is RecNo 1.
void DataSetTableModel::MoveToRow(int row) {
    if (!m_dataSet || !m_dataSet->Active() || row < 0 || row >= m_rowCount) return;
    m_dataSet->SetRecNo(row + 1);
}

int DataSetTableModel::CurrentRow() const {
    // Kept by Reload and Scrolled, not asked of the dataset, so it costs nothing while a fetch has
    // moved the dataset.
    return m_currentRow;
}

int DataSetTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rowCount;
}

int DataSetTableModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return static_cast<int>(m_columns.size()) + (m_rowNumberColumn ? 1 : 0);
}

QVariant DataSetTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rowCount || index.column() >= columnCount()) return {};
    // The row-number column answers from the row index alone and never touches the cache.
    if (m_rowNumberColumn && index.column() == 0) {
        if (role == Qt::DisplayRole) return index.row() + 1;
        if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    // Only these roles read the cache, so asking for fonts or colours never fetches a chunk.
    if (role != Qt::DisplayRole && role != Qt::CheckStateRole && role != Qt::ToolTipRole) return {};
    const Row* row = CachedRow(index.row());
    // A null row (the fetch was declined or failed) shows an empty cell.
    if (!row) return {};
    const Cell& cell = (*row)[FieldColumn(index.column())];
    if (role == Qt::CheckStateRole) return cell.check;
    return cell.display;
}

QVariant DataSetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Vertical) {
        // With a row-number column the row header is a plain indicator.
        if (m_rowNumberColumn) return {};
        // Without the row-number column, the vertical header numbers rows from 1.
        return role == Qt::DisplayRole && section >= 0 && section < m_rowCount ? QVariant(section + 1) : QVariant();
    }
    if (section < 0 || section >= columnCount()) return {};
    if (role == kFieldNameRole) return FieldNameAt(section);
    if (role == Qt::ToolTipRole) {
        // Hints are keyed by field name, so the row-number column's hint is looked up under "No.".
        auto hint = m_titleHints.find(FromQt(FieldNameAt(section)));
        return hint == m_titleHints.end() ? QVariant() : QVariant(hint->second);
    }
    if (role != Qt::DisplayRole) return {};
    if (m_rowNumberColumn && section == 0) return kRowNumberTitle;
    const GridColumn& column = m_columns[FieldColumn(section)];
    return column.title.isEmpty() ? ToQt(column.fieldName) : column.title;
}

Qt::ItemFlags DataSetTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int field = FieldColumn(index.column());
    // Columns not marked editable, and the row-number column (field -1), stay read-only.
    if (field < 0 || field >= static_cast<int>(m_columns.size()) || !m_columns[field].editable) return flags;
    // m_fields is empty while the dataset is closed, so an editable column is then offered for
    // text editing; setData still refuses it because the dataset is not active.
    if (m_fields.size() > static_cast<size_t>(field) && m_fields[field]->DataType() == quorvane::ftBoolean)
        return flags | Qt::ItemIsUserCheckable;
    return flags | Qt::ItemIsEditable;
}

// Returns true when the value was posted or already equalled the field; false for a wrong role, a
// read-only cell, a closed or empty dataset, or a refused value.
bool DataSetTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || !m_dataSet || !m_dataSet->Active() ||
        !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const int field = FieldColumn(index.column());
    if (field < 0 || static_cast<size_t>(field) >= m_fields.size()) return false;
    quorvane::TField& target = *m_fields[field];
    const bool check = target.DataType() == quorvane::ftBoolean;
    // Boolean fields accept only CheckStateRole and other fields only EditRole, so a check-box
    // click can never write text.
    if ((check && role != Qt::CheckStateRole) || (!check && role != Qt::EditRole)) return false;
    quorvane::TDataSet& dataSet = *m_dataSet;
    try {
        // Only from browse state does the grid move to the row and start the edit; in edit or
        // insert state the value goes into the record already current.
        if (dataSet.State() == quorvane::dsBrowse) {
            MoveToRow(index.row());
            // MoveToRow ignores out-of-range rows, so an empty dataset has to be checked here,
            // before Edit.
            if (dataSet.IsEmpty()) return false;
            dataSet.Edit();
        }
        if (check) {
            target.SetAsBoolean(value.toInt() == Qt::Checked);
        } else {
            const std::string text = FromQt(value.toString());
            // Unchanged text is no edit: nothing is written.
            if (dataSet.State() == quorvane::dsEdit && !dataSet.Modified() && text == target.AsString()) {
                // Cancel returns the record to browse state, and the call still reports success.
                dataSet.Cancel();
                return true;
            }
            target.SetAsString(text);
        }
        // Each accepted cell is posted at once, so no edit is left pending when setData returns.
        dataSet.Post();
    } catch (const std::exception& error) {
        // Cancel may throw in turn; that error is dropped so that the first error is the one
        // reported.
        try {
            if (dataSet.State() != quorvane::dsBrowse) dataSet.Cancel();
        } catch (...) {
        }
        emit EditRefused(ToQt(error.what()));
        return false;
    }
    return true;
}

// ---- notifications ----

void DataSetTableModel::DataSetChanged(quorvane::TDataSet&) {
    // Notifications are skipped while this model or any other is fetching; see
    // g_fetchesInProgress.
    if (!m_fetching && g_fetchesInProgress == 0) Reload();
}

void DataSetTableModel::ActiveChanged(quorvane::TDataSet&) {
    if (!m_fetching && g_fetchesInProgress == 0) Reload();
}

void DataSetTableModel::RecordChanged(quorvane::TDataSet&, quorvane::TField*) {
    // Record and state changes reread only the current row instead of resetting the whole grid.
    if (!m_fetching) RefreshCurrentRow();
}

void DataSetTableModel::StateChanged(quorvane::TDataSet&) {
    if (!m_fetching) RefreshCurrentRow();
}

void DataSetTableModel::Scrolled(quorvane::TDataSet& dataSet, int distance) {
    if (m_fetching) return;
    // A nonzero distance with a known row moves by that distance without asking the dataset;
    // otherwise the row is RecNo minus one. For example, row 10 scrolled by -3 becomes 7, and a
    // result past the end is clamped to the last row.
    int row = distance != 0 && m_currentRow >= 0 ? m_currentRow + distance : dataSet.RecNo() - 1;
    if (row >= m_rowCount) row = m_rowCount - 1;
    if (row == m_currentRow) return;
    m_currentRow = row;
    emit CurrentRowChanged(row);
}

// ---- cache ----

void DataSetTableModel::Reload() {
    // The cache, columns, count and current row are all replaced inside the reset, so views never
    // see them out of step.
    beginResetModel();
    m_chunks.clear();
    m_chunksFetched = 0;
    ResolveColumns();
    m_rowCount = 0;
    m_currentRow = -1;
    if (m_dataSet && m_dataSet->Active()) {
        // RecordCount or RecNo may throw on an engine error; the grid then shows no rows instead
        // of failing.
        try {
            m_rowCount = m_dataSet->RecordCount();
            // While inserting, the new record has no row in the grid, so no row is current.
            m_currentRow = m_dataSet->State() == quorvane::dsInsert ? -1 : m_dataSet->RecNo() - 1;
        } catch (const std::exception&) {
            m_rowCount = 0;
        }
    }
    endResetModel();
    // Position reading starts only when there are rows; a closed or empty dataset stops any
    // reading in progress.
    if (m_rowCount > 0) {
        m_positionsTimer.start();
    } else {
        m_positionsTimer.stop();
    }
    // Emitted after every reload, even when unchanged, so views reselect their row after the
    // reset.
    emit CurrentRowChanged(m_currentRow);
}

// PreparePositions returns true once all positions are read. A thrown fault or an inactive dataset
// also counts as done, so the timer stops instead of retrying every idle pass.
void DataSetTableModel::PreparePositionsSlice() {
    bool done = true;
    if (m_dataSet && m_dataSet->Active()) {
        try {
            done = m_dataSet->PreparePositions(kPositionSlice);
        } catch (const std::exception&) {
            // The jump that needs the positions meets the fault again and reports it.
        }
    }
    if (done) m_positionsTimer.stop();
}

void DataSetTableModel::ResolveColumns() {
    // With the dataset closed, m_columns holds the requested columns so headers still show, and
    // m_fields stays empty. Requested fields the open dataset lacks are dropped, so m_columns and
    // m_fields have the same length and index alike.
    m_columns.clear();
    m_fields.clear();
    if (!m_dataSet || !m_dataSet->Active()) {
        m_columns = m_requestedColumns;
        return;
    }
    if (m_requestedColumns.empty()) {
        for (quorvane::TField* field : m_dataSet->Fields()) {
            m_columns.push_back({field->FieldName(), {}});
            m_fields.push_back(field);
        }
        return;
    }
    for (const GridColumn& column : m_requestedColumns) {
        if (quorvane::TField* field = m_dataSet->FindField(column.fieldName)) {
            m_columns.push_back(column);
            m_fields.push_back(field);
        }
    }
}

const DataSetTableModel::Row* DataSetTableModel::CachedRow(int row) const {
    // Row 130 with kChunkSize 64 is chunk 2, offset 2; in a last chunk shorter than 64, offsets
    // past its end give null.
    int chunk = row / kChunkSize;
    auto found = m_chunks.find(chunk);
    if (found == m_chunks.end()) {
        // FetchChunk may decline (editing, disabled controls, no fields) and store nothing; the
        // row is then null.
        FetchChunk(chunk);
        found = m_chunks.find(chunk);
        if (found == m_chunks.end()) return nullptr;
    }
    size_t offset = static_cast<size_t>(row % kChunkSize);
    return offset < found->second.size() ? &found->second[offset] : nullptr;
}

void DataSetTableModel::FetchChunk(int chunk) const {
    // Moving the dataset would post a pending edit or disturb a bulk operation in progress.
    if (m_fetching || !m_dataSet || !m_dataSet->Active() || m_fields.empty()) return;
    if (m_dataSet->State() != quorvane::dsBrowse || m_dataSet->ControlsDisabled()) return;
    quorvane::TDataSet& dataSet = *m_dataSet;
    // The record to return to. Home below 1 means there is no current record, so there is nothing
    // to come back to and nothing is fetched.
    int home = dataSet.RecNo();
    if (home < 1) return;
    // Dropping the whole cache bounds memory; rows already shown are fetched again on their next
    // paint.
    if (m_chunks.size() >= kMaxCachedChunks) m_chunks.clear();

    std::vector<Row> rows;
    m_fetching = true;
    ++g_fetchesInProgress;
    // The counter, the flag and DisableControls are undone after the try in every case, so a
    // throwing engine cannot leave notifications off.
    dataSet.DisableControls();
    try {
        // SetRecNo jumps straight to a position where the dataset's order knows positions (a million
        // records away costs no more than the next one); elsewhere it walks there.
        int first = chunk * kChunkSize + 1;
        dataSet.SetRecNo(first);
        int position = dataSet.RecNo();
        // If SetRecNo landed elsewhere because there are fewer records than first, the chunk stays
        // empty. The loop stops at 64 rows, or when MoveBy moves less than one record at the end.
        if (position == first) {
            rows.push_back(ReadCurrentRecord());
            while (static_cast<int>(rows.size()) < kChunkSize && dataSet.MoveBy(1) == 1) {
                ++position;
                rows.push_back(ReadCurrentRecord());
            }
        }
        dataSet.SetRecNo(home);
    } catch (const std::exception&) {
        // A fault partway through discards the chunk, so no half-read rows are cached.
        rows.clear();
    }
    dataSet.EnableControls();
    --g_fetchesInProgress;
    m_fetching = false;
    // Counted even when nothing was stored, so tests see every attempt.
    ++m_chunksFetched;
    if (!rows.empty()) m_chunks[chunk] = std::move(rows);
}

DataSetTableModel::Row DataSetTableModel::ReadCurrentRecord() const {
    // Cells follow m_fields order, so a cell's index is its field column. Booleans get only a
    // check state; null non-Boolean fields get an empty display.
    Row row;
    row.reserve(m_fields.size());
    for (quorvane::TField* field : m_fields) {
        Cell cell;
        if (field->DataType() == quorvane::ftBoolean) {
            cell.check = field->AsBoolean() ? Qt::Checked : Qt::Unchecked;
        } else if (!field->IsNull()) {
            cell.display = IsMemo(field->DataType()) ? MemoSummary(field->AsString()) : ToQt(field->AsString());
        }
        row.push_back(std::move(cell));
    }
    return row;
}

void DataSetTableModel::RefreshCurrentRow() {
    // Only a row already in the cache is refreshed; a row not cached is read fresh when it is next
    // shown. During insert the current record is no grid row, so nothing is refreshed.
    if (!m_dataSet || !m_dataSet->Active() || m_currentRow < 0 || m_currentRow >= m_rowCount) return;
    if (m_dataSet->State() == quorvane::dsInsert) return;
    auto found = m_chunks.find(m_currentRow / kChunkSize);
    if (found == m_chunks.end()) return;
    size_t offset = static_cast<size_t>(m_currentRow % kChunkSize);
    if (offset >= found->second.size()) return;
    try {
        found->second[offset] = ReadCurrentRecord();
    } catch (const std::exception&) {
        return;
    }
    // The whole row is signalled, including the row-number column.
    emit dataChanged(index(m_currentRow, 0), index(m_currentRow, columnCount() - 1));
}

}  // namespace hadr::ui
