/*
 * Turns comparisons of a field with a constant into bounds kept per field slot in a map.
 * BoundValue first brings the constant to the field's own kind, or refuses it. Narrow then
 * tightens the slot's low and high ends, and NarrowText records a text bound for a string field. A
 * search later gets the slot's range through Find and tests values with Below and Above. Every
 * ordering goes through CompareBoundValues, so ranges are built and tested by one comparison.
 */
#include "store/sql/ValueRanges.h"

#include <string>

#include "store/common/Errors.h"
#include "store/platform/Collation.h"
#include "store/sql/ExpressionCompare.h"
#include "store/sql/ExpressionDates.h"

namespace quorvane {

namespace {

bool IsNumber(Value::Kind kind) {
    return kind == Value::Kind::kInteger || kind == Value::Kind::kFloat;
}

// The value kind a field of the type holds, for the types a range can bound.
std::optional<Value::Kind> BoundKind(ExpressionType type) {
    // Number types are handled before this is called, so only the three date kinds reach a bound
    // here; every other type gets nothing.
    switch (type) {
        case ExpressionType::kDate:
            return Value::Kind::kDate;
        case ExpressionType::kTime:
            return Value::Kind::kTime;
        case ExpressionType::kDateTime:
            return Value::Kind::kDateTime;
        default:
            return std::nullopt;
    }
}

// Replaces `bound` when `candidate` is the tighter one; `lower` says which end.
void Tighten(std::optional<ValueBound>& bound, const ValueBound& candidate, bool lower) {
    if (!bound) {
        bound = candidate;
        return;
    }
    const int order = CompareBoundValues(candidate.value, bound->value);
    // A lower bound moves up and an upper bound moves down. On an equal value the exclusive bound
    // wins: with ">= 5" held, "> 5" gives order 0 and replaces it, while a second ">= 5" or a ">=
    // 3" leaves it.
    if ((lower ? order > 0 : order < 0) || (order == 0 && !candidate.inclusive)) bound = candidate;
}

}  // namespace

// Default CompareMode; the scratch string only feeds CompareValues and is dropped.
int CompareBoundValues(const Value& a, const Value& b) {
    std::string scratch;
    return CompareValues(a, b, CompareMode{}, scratch);
}

bool ValueRange::Below(const Value& value) const {
    if (!low) return false;
    const int order = CompareBoundValues(value, low->value);
    // An equal value lies below only an exclusive bound: 5 against "> 5" is below, 5 against ">=
    // 5" is not.
    return order < 0 || (order == 0 && !low->inclusive);
}

bool ValueRange::Above(const Value& value) const {
    if (!high) return false;
    const int order = CompareBoundValues(value, high->value);
    return order > 0 || (order == 0 && !high->inclusive);
}

std::optional<Value> ValueRanges::BoundValue(ExpressionType fieldType, const Value& constant) {
    if (constant.IsNull()) return std::nullopt;
    if (fieldType == ExpressionType::kInteger || fieldType == ExpressionType::kFloat) {
        if (IsNumber(constant.kind)) return constant;
        return std::nullopt;  // a number meeting a text compares as text: not in the index's order
    }
    const std::optional<Value::Kind> kind = BoundKind(fieldType);
    if (!kind) return std::nullopt;
    if (constant.kind == *kind) return constant;
    if (constant.kind != Value::Kind::kString) return std::nullopt;
    try {
        Value converted = ConvertTextToDate(constant.s, fieldType);
        // A conversion can yield another kind than the field's; only a match serves as a bound.
        if (converted.kind == *kind) return converted;
    } catch (const EABSException&) {
        // The comparison raises at every record: no bound, so the search reads them all and raises.
    }
    return std::nullopt;
}

bool ValueRanges::Narrow(int slot, CompareOp op, const Value& bound) {
    // operator[] creates the slot's range on first use, which the <> case below undoes.
    ValueRange& range = m_ranges[slot];
    switch (op) {
        case CompareOp::kEqual:
            // Equality bounds both ends inclusively, so after "No >= 1" and "No = 3" the range is
            // exactly 3..3.
            Tighten(range.low, {bound, true}, true);
            Tighten(range.high, {bound, true}, false);
            return true;
        case CompareOp::kLess:
        case CompareOp::kLessEqual:
            Tighten(range.high, {bound, op == CompareOp::kLessEqual}, false);
            return true;
        case CompareOp::kGreater:
        case CompareOp::kGreaterEqual:
            Tighten(range.low, {bound, op == CompareOp::kGreaterEqual}, true);
            return true;
        case CompareOp::kNotEqual:
            break;
    }
    // Erases only a range holding no bound, so a <> on an already bounded slot leaves that slot's
    // bounds.
    if (!range.low && !range.high && !range.text) m_ranges.erase(slot);
    return false;
}

bool ValueRanges::NarrowText(int slot, const std::string& text, bool prefix) {
    if (text.empty() || !IsPlainText(text) || !UsesStoreCollation()) return false;
    // The entry is created only after the checks pass, so a refused text leaves no empty range
    // behind.
    ValueRange& range = m_ranges[slot];
    if (!range.text) range.text = TextBound{text, prefix};
    return true;
}

const ValueRange* ValueRanges::Find(int slot) const {
    auto it = m_ranges.find(slot);
    return it == m_ranges.end() ? nullptr : &it->second;
}

}  // namespace quorvane
