// The moving parts the library's exports and imports share: the fields a record takes from a record
// of another layout (matched by name, so a register, a library or another installation's register
// all serve), the records of a dataset's view in its order, and transactions of about a thousand
// changes.
//
// Records are read and written through the stored tables under the datasets (a dataset move per record
// would cost a hundred times more); the datasets find their place again on their next move.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "store/components/TABSDatabase.h"
#include "store/components/TABSTable.h"
#include "store/file/Store.h"

namespace hadr {

inline constexpr size_t kCopyBatch = 1000;

// The register fields a library record receives, in order: every field but RECNO and DupMark.
const std::vector<std::string>& ExportedFields();
// The library fields a register record receives, in order: the same without ImportIn, which an
// import sets.
const std::vector<std::string>& ImportedFields();

// Source and target positions of the named fields both layouts have (names match without regard to
// case).
class FieldMap {
public:
    FieldMap(const quorvane::TableSchema& from, const quorvane::TableSchema& to, const std::vector<std::string>& names);
    // A record of the target layout holding the mapped values; the others are null. The store cuts
    // strings longer than the target field.
    quorvane::Record Copy(const quorvane::Record& source) const;

private:
    std::vector<std::pair<int, int>> m_pairs;
    size_t m_targetFields;
};

// The position of a field; std::runtime_error ("Field 'X' not found in table 'T'") when absent.
int FieldPosition(quorvane::StoredTable& table, const std::string& name);

// The records of the dataset's view (filter and order as they stand), from the first, with the current
// record and display updates put back afterwards.
std::vector<quorvane::RecordRef> ViewRecords(quorvane::TABSTable& view);

// A transaction of one connection's store for a batch: started unless one is open already (then the
// batch joins it and commits nothing), committed by Commit, rolled back when left without.
class BatchTransaction {
public:
    explicit BatchTransaction(quorvane::TABSDatabase& database);
    ~BatchTransaction();
    BatchTransaction(const BatchTransaction&) = delete;
    BatchTransaction& operator=(const BatchTransaction&) = delete;
    void Commit();

private:
    quorvane::TABSDatabase& m_database;
    bool m_own = false;
};

// Display updates of datasets off for a scope.
class UpdatesOff {
public:
    explicit UpdatesOff(std::vector<quorvane::TDataSet*> dataSets);
    ~UpdatesOff();
    UpdatesOff(const UpdatesOff&) = delete;
    UpdatesOff& operator=(const UpdatesOff&) = delete;

private:
    std::vector<quorvane::TDataSet*> m_dataSets;
};

}  // namespace hadr
