// Values computed from values: negation, arithmetic, concatenation, the string functions and CAST.
#include <algorithm>
#include <cmath>
#include <limits>

#include "store/common/Dates.h"
#include "store/common/Errors.h"
#include "store/common/Format.h"
#include "store/platform/CaseMapping.h"
#include "store/sql/ExpressionNodes.h"

namespace quorvane {

namespace {

using K = Value::Kind;

// These are the bounds Apply keeps date arithmetic within.
const int64_t kFirstDay = DayNumberFromCivil(1, 1, 1);
const int64_t kLastDay = DayNumberFromCivil(9999, 12, 31);

// Every field is cleared so that no stale text or number from an earlier row stays behind the null
// kind.
void SetNull(Value& v) {
    v.kind = K::kNull;
    v.s.clear();
    v.i = 0;
    v.f = 0;
}

// A string result; an empty one is null, as everywhere in the engine.
void SetString(Value& v, std::string_view text) {
    if (text.empty()) {
        SetNull(v);
        return;
    }
    v.kind = K::kString;
    v.s.assign(text.data(), text.size());
}

void SetInteger(Value& v, int64_t i) {
    v.kind = K::kInteger;
    v.i = i;
}

void SetFloat(Value& v, double f) {
    v.kind = K::kFloat;
    v.f = f;
}

// Any kind other than a float is read from `i`.
double AsDouble(const Value& v) {
    return v.kind == K::kFloat ? v.f : static_cast<double>(v.i);
}

bool IsNumber(const Value& v) {
    return v.kind == K::kInteger || v.kind == K::kFloat;
}

[[noreturn]] void ThrowIncompatible(const Value& a, const Value& b) {
    throw EABSException(native::kSqlIncompatibleOperands, Format("Incompatible types in expression: '%s' and '%s'",
                                                                 ExpressionTypeName(ExpressionTypeOf(a.kind)),
                                                                 ExpressionTypeName(ExpressionTypeOf(b.kind))));
}

// A whole number from an integer or a float, cut toward zero and kept within a range where character
// positions stay meaningful (and the conversion defined).
int64_t AsCount(const Value& v) {
    // The limit is 10^18. The clamp comes before trunc so that the cast to int64_t stays in range.
    // For example 2.9 gives 2, -2.9 gives -2 and NaN gives 0.
    constexpr int64_t kLimit = 1'000'000'000'000'000;
    if (v.kind != K::kFloat) return std::clamp<int64_t>(v.i, -kLimit, kLimit);
    if (std::isnan(v.f)) return 0;
    const double limit = static_cast<double>(kLimit);
    return static_cast<int64_t>(std::trunc(std::fmax(-limit, std::fmin(limit, v.f))));
}

// acc op operand for two non-null values; integers that overflow go on as floats.
void Apply(Value& acc, char op, const Value& operand) {
    // Integer +, - and * are checked for overflow. On overflow the values fall through to the
    // float path, so INT64_MAX + 1 gives about 9.223372036854776e18 instead of wrapping.
    if (acc.kind == K::kInteger && operand.kind == K::kInteger && op != '/') {
        int64_t result;
        const bool overflow = op == '+'   ? __builtin_add_overflow(acc.i, operand.i, &result)
                              : op == '-' ? __builtin_sub_overflow(acc.i, operand.i, &result)
                                          : __builtin_mul_overflow(acc.i, operand.i, &result);
        if (!overflow) {
            acc.i = result;
            return;
        }
    }
    // Division always goes this way, so 7 / 2 gives 3.5, and a divisor of 0 or 0.0 raises the
    // error.
    if (IsNumber(acc) && IsNumber(operand)) {
        const double a = AsDouble(acc);
        const double b = AsDouble(operand);
        if (op == '/' && b == 0) throw EABSException(native::kSqlDivisionByZero, "Division by zero");
        SetFloat(acc, op == '+' ? a + b : op == '-' ? a - b : op == '*' ? a * b : a / b);
        return;
    }
    // Days added to or taken from a date; the days between two dates. Dates stay within the calendar
    // the engine knows (1 Jan 0001 .. 31 Dec 9999).
    const bool dateAndDays = acc.kind == K::kDate && operand.kind == K::kInteger && (op == '+' || op == '-');
    // Days may be added to a date on either side but only taken from a date on the left. Days
    // minus a date falls through to the incompatible-types error.
    const bool daysAndDate = acc.kind == K::kInteger && operand.kind == K::kDate && op == '+';
    if (dateAndDays || daysAndDate) {
        int64_t day;
        const bool overflow =
            op == '+' ? __builtin_add_overflow(acc.i, operand.i, &day) : __builtin_sub_overflow(acc.i, operand.i, &day);
        // For example 31 Dec 9999 + 1 raises the error, as does any sum that overflows int64.
        if (overflow || day < kFirstDay || day > kLastDay) {
            throw EABSException(native::kSqlDateOutOfRange, "Date out of range");
        }
        acc.kind = K::kDate;
        acc.i = day;
        return;
    }
    // Date minus date gives the difference of the day numbers, an integer.
    if (acc.kind == K::kDate && operand.kind == K::kDate && op == '-') {
        SetInteger(acc, acc.i - operand.i);
        return;
    }
    ThrowIncompatible(acc, operand);
}

// Blanks and every control byte up to 0x20 count as trimmable.
bool IsTrimmed(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}

}  // namespace

// The minimum int64 has no positive counterpart, so it is negated as a float. Any non-number
// raises an error naming integer as the other type.
const Value& NegateNode::Evaluate(const ExpressionRow& row) const {
    const Value& value = m_operand->Evaluate(row);
    if (value.IsNull()) {
        SetNull(m_result);
    } else if (value.kind == K::kInteger && value.i != std::numeric_limits<int64_t>::min()) {
        SetInteger(m_result, -value.i);
    } else if (IsNumber(value)) {
        SetFloat(m_result, -AsDouble(value));
    } else {
        ThrowIncompatible(Value::Integer(0), value);
    }
    return m_result;
}

// The operands are applied left to right with m_ops[k] pairing with operand k. A null operand
// stops the evaluation and makes the whole result null.
const Value& ArithmeticNode::Evaluate(const ExpressionRow& row) const {
    const Value& first = m_operands[0]->Evaluate(row);
    if (first.IsNull()) {
        SetNull(m_result);
        return m_result;
    }
    // Only kind, i and f are copied. The text field is left as it was.
    m_result.kind = first.kind;
    m_result.i = first.i;
    m_result.f = first.f;
    for (size_t k = 1; k < m_operands.size(); ++k) {
        const Value& operand = m_operands[k]->Evaluate(row);
        if (operand.IsNull()) {
            SetNull(m_result);
            return m_result;
        }
        Apply(m_result, m_ops[k], operand);
    }
    return m_result;
}

// A null operand is skipped rather than nulling the result, so 'a' || NULL || 1 gives "a1".
// Non-text operands are written with ValueText.
const Value& ConcatNode::Evaluate(const ExpressionRow& row) const {
    m_result.s.clear();
    for (const NodePtr& operand : m_operands) {
        const Value& value = operand->Evaluate(row);
        if (value.kind == K::kString || value.kind == K::kBytes) {
            m_result.s += value.s;
        } else if (!value.IsNull()) {
            ValueText(value, m_scratch);
            m_result.s += m_scratch;
        }
    }
    // A concatenation that yields nothing is null, in keeping with the empty-string rule.
    m_result.kind = m_result.s.empty() ? K::kNull : K::kString;
    return m_result;
}

// The declared result type is integer for LENGTH and POSITION, and string for the other functions.
FunctionNode::FunctionNode(StringFunction function, std::vector<NodePtr> args)
    : ExpressionNode(function == StringFunction::kLength || function == StringFunction::kPosition
                         ? ExpressionType::kInteger
                         : ExpressionType::kString),
      m_function(function),
      m_args(std::move(args)) {}

const Value& FunctionNode::Evaluate(const ExpressionRow& row) const {
    // A null first argument gives null for every function, before any other argument is evaluated.
    const Value& text = m_args[0]->Evaluate(row);
    if (text.IsNull()) {
        SetNull(m_result);
        return m_result;
    }
    switch (m_function) {
        case StringFunction::kUpper:
        case StringFunction::kLower:
            SetString(m_result, text.s);
            if (m_function == StringFunction::kUpper) {
                ToUpperCase(m_result.s);
            } else {
                ToLowerCase(m_result.s);
            }
            break;
        case StringFunction::kTrim:
        case StringFunction::kLeftTrim:
        case StringFunction::kRightTrim: {
            std::string_view view = text.s;
            if (m_function != StringFunction::kRightTrim) {
                while (!view.empty() && IsTrimmed(view.front())) view.remove_prefix(1);
            }
            if (m_function != StringFunction::kLeftTrim) {
                while (!view.empty() && IsTrimmed(view.back())) view.remove_suffix(1);
            }
            SetString(m_result, view);
            break;
        }
        case StringFunction::kLength:
            // This counts the bytes of the stored text.
            SetInteger(m_result, static_cast<int64_t>(text.s.size()));
            break;
        case StringFunction::kSubstring: {
            const Value& start = m_args[1]->Evaluate(row);
            const Value* length = m_args.size() > 2 ? &m_args[2]->Evaluate(row) : nullptr;
            if (start.IsNull() || (length != nullptr && length->IsNull())) {
                SetNull(m_result);
                break;
            }
            // Characters start .. start + length - 1 (from 1), as far as the text has them.
            const int64_t size = static_cast<int64_t>(text.s.size());
            // For example, in "abcdef", start 0 length 3 gives from 1 to 3, which is "ab". Start 3
            // with no length gives "cdef". A negative length counts as 0 and yields null.
            const int64_t first = AsCount(start);
            const int64_t end = length == nullptr ? size + 1 : first + std::max<int64_t>(0, AsCount(*length));
            const int64_t from = std::max<int64_t>(first, 1);
            const int64_t to = std::min<int64_t>(end, size + 1);
            SetString(m_result, to > from ? std::string_view(text.s).substr(static_cast<size_t>(from - 1),
                                                                            static_cast<size_t>(to - from))
                                          : std::string_view());
            break;
        }
        case StringFunction::kPosition: {
            const Value& within = m_args[1]->Evaluate(row);
            if (within.IsNull()) {
                SetNull(m_result);
                break;
            }
            // The first argument is searched for within the second, byte for byte with case kept.
            // For example, "cd" in "abcdef" gives 3, and a miss gives 0.
            const size_t at = within.s.find(text.s);
            SetInteger(m_result, at == std::string::npos ? 0 : static_cast<int64_t>(at) + 1);
            break;
        }
    }
    return m_result;
}

const Value& CastNode::Evaluate(const ExpressionRow& row) const {
    const Value& value = m_operand->Evaluate(row);
    if (value.IsNull()) {
        SetNull(m_result);
    } else {
        // Only non-null values reach CastValue, so a null stays null whatever the target.
        CastValue(value, m_target, m_result);
    }
    return m_result;
}

// The node is evaluated once against an empty row. If that throws, the original node is kept, so
// the error comes up when the expression is evaluated later.
NodePtr FoldConstant(NodePtr node) {
    const RecordRow noRow;
    try {
        Value value = node->Evaluate(noRow);
        return std::make_unique<ConstantNode>(node->Type(), std::move(value));
    } catch (const EABSException&) {
        return node;
    }
}

}  // namespace quorvane
