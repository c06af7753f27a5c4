/*
 * Counts posted rows and commits every m_batch rows, but only when no transaction was open at
 * construction; otherwise it leaves the caller's transaction alone.
 */
#include "analysis/RowBatches.h"

namespace hadr {

RowBatches::RowBatches(quorvane::TABSDatabase& database, int batch)
    : m_database(database), m_batch(batch > 0 ? batch : kDerivedRowBatch), m_own(!database.InTransaction()) {}

RowBatches::~RowBatches() {
    if (!m_own || !m_database.InTransaction()) return;
    try {
        m_database.Commit();
    } catch (...) {
        try {
            m_database.Rollback();
        } catch (...) {
        }
    }
}

void RowBatches::Writing() {
    if (m_own && !m_database.InTransaction()) m_database.StartTransaction();
}

void RowBatches::Wrote() {
    if (!m_own || ++m_inBatch < m_batch) return;
    m_inBatch = 0;
    if (m_database.InTransaction()) m_database.Commit();
}

void RowBatches::Finish() {
    if (m_own && m_database.InTransaction()) m_database.Commit();
    m_inBatch = 0;
}

}  // namespace hadr
