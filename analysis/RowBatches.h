// Rows derived from the register (the pattern index, the word lists) written in transactions of about
// a thousand rows: one durable commit per row would make a run over 100,000 records take minutes, and
// a crash loses at most the unfinished batch of a derived table, never register data.
//
// Used as: RowBatches batches(database); for each row { post it; batches.Wrote(); } batches.Finish().
// Work started inside a transaction of the caller's joins it and commits nothing itself. When the work
// stops with an error, the rows posted before it stay: the destructor commits them (when the store
// itself failed while writing it has rolled the batch back already, and the destructor rolls back
// what is left). The database is not owned.
#pragma once

#include "store/components/TABSDatabase.h"

namespace hadr {

inline constexpr int kDerivedRowBatch = 1000;

class RowBatches {
public:
    explicit RowBatches(quorvane::TABSDatabase& database, int batch = kDerivedRowBatch);
    ~RowBatches();
    RowBatches(const RowBatches&) = delete;
    RowBatches& operator=(const RowBatches&) = delete;

    // Before a row is written: opens the batch's transaction when none is open.
    void Writing();
    // After a row was posted (or deleted): commits when the batch is full.
    void Wrote();
    // Commits the last batch.
    void Finish();

private:
    quorvane::TABSDatabase& m_database;
    int m_batch;
    bool m_own;
    int m_inBatch = 0;
};

}  // namespace hadr
