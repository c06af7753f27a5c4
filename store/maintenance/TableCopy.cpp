/*
 * Copies one table. CopyTableRecords pulls records from the source until it runs dry and inserts
 * each into the target under a BatchedTransaction. It writes error lines for failed fields and
 * records, and calls the progress callback at due records. BatchedTransaction commits every 4096
 * records and at Finish. Its destructor rolls back whatever is pending when the loop is left by an
 * exception or a stop.
 */
#include "store/maintenance/TableCopy.h"

#include <algorithm>
#include <exception>

#include "store/common/Format.h"
#include "store/file/Store.h"
#include "store/maintenance/TableRecordSource.h"

namespace quorvane {

namespace {

constexpr int64_t kRecordsPerCommit = 4096;
constexpr char kLineEnd[] = "\r\n";

// Keeps the target in a transaction that commits every kRecordsPerCommit records and at the end, and
// rolls back what is pending when the copy stops by an error.
class BatchedTransaction {
public:
    explicit BatchedTransaction(Store& store) : m_store(store) { m_store.BeginTransaction(); }
    ~BatchedTransaction() {
        if (!m_store.InTransaction()) return;
        try {
            m_store.Rollback();
        } catch (...) {
        }
    }
    BatchedTransaction(const BatchedTransaction&) = delete;
    BatchedTransaction& operator=(const BatchedTransaction&) = delete;

    void RecordDone() {
        // Example: the 4096th insert commits the batch and opens a new transaction, and the
        // counter restarts at zero.
        if (++m_pending < kRecordsPerCommit) return;
        m_store.Commit();
        m_store.BeginTransaction();
        m_pending = 0;
    }
    void Finish() { m_store.Commit(); }
    // A refused insertion that ended the transaction took the records before it along.
    bool Intact() const { return m_store.InTransaction(); }

private:
    Store& m_store;
    int64_t m_pending = 0;
};

void ReportFieldFailures(TableCopyJob& job, int64_t recordNo,
                         const std::vector<TableRecordSource::FieldFailure>& failures) {
    for (const auto& failure : failures) {
        job.errorText += Format(
            "Error copying table \"%s\". Record #%lld, field '%s' was copied with Null value due "
            "to error: %s",
            job.source.Name().c_str(), static_cast<long long>(recordNo),
            job.source.Schema().fields[failure.field].name.c_str(), failure.message.c_str());
        job.errorText += kLineEnd;
    }
}

}  // namespace

bool CopyTableRecords(TableCopyJob& job) {
    const int64_t recordCount = static_cast<int64_t>(job.source.RecordCount());
    const int64_t step = ProgressStep(recordCount, job.range);
    BatchedTransaction transaction(job.targetStore);
    std::vector<TableRecordSource::FieldFailure> failures;
    int64_t recordNo = 0;
    for (;;) {
        failures.clear();
        std::optional<Record> record = job.source.Next(failures);
        if (!record) break;
        ++recordNo;
        ReportFieldFailures(job, recordNo, failures);
        // Outside a repair, the first failed field's captured exception is raised as it was
        // thrown, after all lines were written.
        if (!failures.empty() && !job.repair) std::rethrow_exception(failures.front().error);
        try {
            job.target.Insert(*record);
            transaction.RecordDone();
        } catch (const std::exception& e) {
            job.errorText += Format("Error copying table \"%s\". Record #%lld was not imported due to error: %s",
                                    job.source.Name().c_str(), static_cast<long long>(recordNo), e.what());
            job.errorText += kLineEnd;
            job.errorText += kLineEnd;
            // A repair skips a refused record, unless the store has left its transaction; the
            // uncommitted records before it would then be lost too, so the error is raised.
            if (!job.repair || !transaction.Intact()) throw;
        }
        if (ProgressDue(recordNo, step) &&
            !job.progress(ProgressPercent(job.range, std::min(recordNo, recordCount), recordCount))) {
            job.errorText += "Terminated by User.";
            job.errorText += kLineEnd;
            return false;
        }
    }
    transaction.Finish();
    return true;
}

}  // namespace quorvane
