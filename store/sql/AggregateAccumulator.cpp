/*
 * Accumulates one aggregate over a group. The constructor sets up a DISTINCT filter when asked,
 * AddRow or Add is called once per row, and Result reads the total at any point without changing
 * it. Integers sum exactly in 128 bits while floats go through a compensated sum, and the two are
 * combined only when the result is read.
 */
#include "store/sql/AggregateAccumulator.h"

#include <cmath>
#include <limits>

#include "store/common/Errors.h"
#include "store/common/Format.h"
#include "store/sql/ResultOrder.h"

namespace quorvane {

AggregateAccumulator::AggregateAccumulator(const SelectAggregate& aggregate) : m_aggregate(&aggregate) {
    if (aggregate.distinct) m_seen = std::make_unique<std::unordered_set<Value, ValueHash>>();
}

void AggregateAccumulator::AddRow() {
    ++m_count;
}

// Example: with 1e16 in the sum, adding 1.0 rounds the total back to 1e16, and the compensation
// gains exactly 1.
void AggregateAccumulator::AddFloat(double value) {
    // Neumaier's compensated sum.
    const double total = m_floatSum + value;
    if (std::fabs(m_floatSum) >= std::fabs(value)) {
        m_compensation += (m_floatSum - total) + value;
    } else {
        m_compensation += (value - total) + m_floatSum;
    }
    m_floatSum = total;
}

void AggregateAccumulator::Add(const Value& value) {
    if (value.IsNull()) return;
    // Nulls return before the set is touched, so DISTINCT never stores a null; a repeated value
    // adds nothing, not even to the count.
    if (m_seen && !m_seen->insert(value).second) return;
    ++m_count;
    switch (m_aggregate->function) {
        case AggregateFunction::kCount:
            return;
        case AggregateFunction::kSum:
        case AggregateFunction::kAvg:
            if (value.kind == Value::Kind::kFloat) {
                m_floatSeen = true;
                AddFloat(value.f);
            } else {
                // Every non-float kind adds its integer payload.
                m_integerSum += value.i;
            }
            return;
        case AggregateFunction::kMin:
        case AggregateFunction::kMax: {
            if (m_count == 1) {
                m_best = value;
                return;
            }
            const int order = CompareResultValues(value, m_best);
            if (m_aggregate->function == AggregateFunction::kMin ? order < 0 : order > 0) m_best = value;
            return;
        }
    }
}

Value AggregateAccumulator::Result() const {
    const AggregateFunction function = m_aggregate->function;
    if (function == AggregateFunction::kCount) return Value::Integer(m_count);
    // COUNT has already returned, even at zero; every other function with no accepted value gives
    // null.
    if (m_count == 0) return Value::Null();
    switch (function) {
        case AggregateFunction::kSum:
            if (m_aggregate->type == ExpressionType::kInteger) {
                // An integer SUM fails if a float ever arrived or if the 128-bit total leaves the
                // 64-bit range.
                if (m_floatSeen || m_integerSum > std::numeric_limits<int64_t>::max() ||
                    m_integerSum < std::numeric_limits<int64_t>::min()) {
                    throw EABSException(native::kSqlIntegerOverflow,
                                        Format("Integer overflow in function '%s'", m_aggregate->name.c_str()));
                }
                return Value::Integer(static_cast<int64_t>(m_integerSum));
            }
            return Value::Float(static_cast<double>(m_integerSum) + m_floatSum + m_compensation);
        case AggregateFunction::kAvg:
            // Example: AVG over 1, 2 and a null sees a count of 2 and a sum of 3, giving 1.5.
            return Value::Float((static_cast<double>(m_integerSum) + m_floatSum + m_compensation) /
                                static_cast<double>(m_count));
        default:
            return m_best;
    }
}

}  // namespace quorvane
