// A cursor over the rows of a query result in the result's own order (ResultRows). It keeps the
// TableCursor contract: moving past either end makes it invalid; Next goes on from the current row's
// place also when that record was deleted meanwhile; GoTo fails (invalid) for a deleted record, and
// GoTo of a stored record that is not in the order yet makes it join the order. Seek has no key to
// use and goes to the first row. SeekAfter puts a cursor that lost its record on the row after it.
#pragma once

#include <memory>

#include "store/sql/ResultRows.h"

namespace quorvane {

class ResultCursor : public TableCursor {
public:
    explicit ResultCursor(std::shared_ptr<ResultRows> rows);

    bool First() override;
    bool Last() override;
    bool Next() override;
    bool Prior() override;
    bool GoTo(const RecordRef& ref) override;
    bool Seek(const Record& keyValues) override;
    bool Valid() const override { return m_valid; }
    RecordRef Current() const override { return m_valid ? m_rows->At(m_position) : RecordRef{}; }

    // The first existing row after the row of `ref` (the first row when `ref` is not in the order).
    bool SeekAfter(const RecordRef& ref);

private:
    // Lands on the first existing row from `position` on, stepping by `step` (+1 or -1).
    bool LandFrom(long position, long step);

    std::shared_ptr<ResultRows> m_rows;
    bool m_valid = false;
    size_t m_position = 0;
};

}  // namespace quorvane
