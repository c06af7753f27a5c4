/*
 * Evaluates condition nodes to three-valued Truth, and derives per-field value ranges from
 * conditions. Test maps any value to true, false or unknown, ConditionNode turns that back into a
 * boolean or null value, and the logic nodes combine operand truths with short-circuiting.
 * Comparisons, BETWEEN, IN and simple CASE go through CompareValues, reusing each node's scratch
 * string. NarrowRanges recognises a field compared with a constant. LeadingRanges and
 * DisjunctRanges use it to build one ValueRanges for an AND chain, or a list of them for the
 * branches of an OR.
 */
#include "store/sql/ExpressionNodes.h"

#include "store/common/Errors.h"
#include "store/common/Format.h"

namespace quorvane {

namespace {

Truth FromBool(bool value) {
    return value ? Truth::kTrue : Truth::kFalse;
}

// Unknown stays unknown under NOT.
Truth Negate(Truth value) {
    switch (value) {
        case Truth::kTrue:
            return Truth::kFalse;
        case Truth::kFalse:
            return Truth::kTrue;
        default:
            return Truth::kUnknown;
    }
}

// `order` is the sign of a CompareValues result, or the null ordering built in CompareNode::Test.
bool Holds(CompareOp op, int order) {
    switch (op) {
        case CompareOp::kEqual:
            return order == 0;
        case CompareOp::kNotEqual:
            return order != 0;
        case CompareOp::kLess:
            return order < 0;
        case CompareOp::kGreater:
            return order > 0;
        case CompareOp::kLessEqual:
            return order <= 0;
        case CompareOp::kGreaterEqual:
            return order >= 0;
    }
    return false;
}

// IN and BETWEEN ignore letter case and know no partial compare.
const CompareMode kIgnoreCase{true, std::string_view::npos};

}  // namespace

// Null is unknown, and numbers and booleans are true when non-zero. Strings, dates, bytes and
// other kinds are true whenever they are not null.
Truth ExpressionNode::Test(const ExpressionRow& row) const {
    const Value& value = Evaluate(row);
    switch (value.kind) {
        case Value::Kind::kNull:
            return Truth::kUnknown;
        case Value::Kind::kFloat:
            return FromBool(value.f != 0);
        case Value::Kind::kBoolean:
        case Value::Kind::kInteger:
            return FromBool(value.i != 0);
        default:
            return Truth::kTrue;
    }
}

const Value& ConditionNode::Evaluate(const ExpressionRow& row) const {
    const Truth result = Test(row);
    // The result is kept in m_result, so the returned reference holds only until the next
    // Evaluate.
    m_result = result == Truth::kUnknown ? Value::Null() : Value::Boolean(result == Truth::kTrue);
    return m_result;
}

Truth NotNode::Test(const ExpressionRow& row) const {
    return Negate(m_operand->Test(row));
}

// Evaluation stops at the first decisive operand, so AND of (Unknown, False) is False, while AND
// of (True, Unknown) is Unknown. With no operands, AND gives True and OR gives False.
Truth LogicNode::Test(const ExpressionRow& row) const {
    const Truth decisive = m_isAnd ? Truth::kFalse : Truth::kTrue;
    bool unknown = false;
    for (const NodePtr& operand : m_operands) {
        const Truth value = operand->Test(row);
        if (value == decisive) return decisive;
        unknown = unknown || value == Truth::kUnknown;
    }
    if (unknown) return Truth::kUnknown;
    return m_isAnd ? Truth::kTrue : Truth::kFalse;
}

Truth IsNullNode::Test(const ExpressionRow& row) const {
    return FromBool(m_operand->Evaluate(row).IsNull() != m_negated);
}

Truth CompareNode::Test(const ExpressionRow& row) const {
    const Value& left = m_left->Evaluate(row);
    const Value& right = m_right->Evaluate(row);
    // The incompatibility error comes only when a row is tested, after both operands have been
    // evaluated.
    if (m_settings.incompatible) ThrowCannotCompare(m_left->Type(), m_right->Type());
    int order;
    if (left.IsNull() || right.IsNull()) {
        if (m_settings.sqlNulls) return Truth::kUnknown;
        // Without SQL nulls, null equals null and sorts below every value, so NULL < 5 holds.
        order = left.IsNull() && right.IsNull() ? 0 : (left.IsNull() ? -1 : 1);
    } else {
        order = CompareValues(left, right, m_settings.mode, m_scratch);
    }
    return FromBool(Holds(m_op, order));
}

LikeNode::LikeNode(NodePtr value, NodePtr pattern, LikeMatcher matcher, bool negated, bool notString)
    : m_value(std::move(value)),
      m_pattern(std::move(pattern)),
      m_matcher(matcher),
      m_negated(negated),
      m_notString(notString) {
    // A constant prefix pattern is prepared once. The stored prefix is the pattern without its
    // last character.
    if (m_notString || !m_pattern->IsConstant()) return;
    const Value& text = static_cast<const ConstantNode&>(*m_pattern).Constant();
    if (text.kind == Value::Kind::kString && LikeMatcher::IsPrefixPattern(text.s, m_matcher.HasEscape())) {
        m_prefix = text.s.substr(0, text.s.size() - 1);
    }
}

Truth LikeNode::Test(const ExpressionRow& row) const {
    const Value& value = m_value->Evaluate(row);
    // A null value matches as the empty string; numbers and booleans are written as text.
    const std::string* valueText = &value.s;
    if (value.kind != Value::Kind::kString && value.kind != Value::Kind::kNull) {
        ValueText(value, m_valueText);
        valueText = &m_valueText;
    }
    // The prefix path never evaluates the pattern.
    if (m_prefix) return FromBool(m_matcher.MatchPrefix(*valueText, *m_prefix) != m_negated);

    const Value& pattern = m_pattern->Evaluate(row);
    if (pattern.IsNull()) return Truth::kUnknown;
    // A null pattern gives Unknown before this check, so the not-string error needs a non-null
    // pattern.
    if (m_notString) {
        throw EABSException(native::kSqlNotStringArgument, "Not string argument in function 'LIKE'");
    }
    const std::string* patternText = &pattern.s;
    if (pattern.kind != Value::Kind::kString) {
        ValueText(pattern, m_patternText);
        patternText = &m_patternText;
    }
    return FromBool(m_matcher.Match(*valueText, *patternText) != m_negated);
}

Truth BetweenNode::Test(const ExpressionRow& row) const {
    const Value& value = m_value->Evaluate(row);
    const Value& low = m_low->Evaluate(row);
    const Value& high = m_high->Evaluate(row);
    if (value.IsNull() || low.IsNull() || high.IsNull()) return Truth::kUnknown;
    // Both ends are inclusive and letter case is ignored. If low is above high, nothing lies
    // inside, so the test is false, or true when negated.
    const bool inside = CompareValues(low, value, kIgnoreCase, m_scratch) <= 0 &&
                        CompareValues(value, high, kIgnoreCase, m_scratch) <= 0;
    return FromBool(inside != m_negated);
}

Truth InNode::Test(const ExpressionRow& row) const {
    const Value& value = m_value->Evaluate(row);
    if (value.IsNull()) return Truth::kUnknown;
    bool found = false;
    for (const NodePtr& item : m_items) {
        const Value& candidate = item->Evaluate(row);
        // Null items never match and are skipped, so NOT IN over items that are all null or
        // non-matching gives True. The search stops at the first match.
        if (!candidate.IsNull() && CompareValues(value, candidate, kIgnoreCase, m_scratch) == 0) {
            found = true;
            break;
        }
    }
    return FromBool(found != m_negated);
}

const ExpressionNode* CaseNode::Chosen(const ExpressionRow& row) const {
    // Searched form: the first branch whose condition is True wins. An Unknown condition counts as
    // no match.
    if (m_operand == nullptr) {
        for (const Branch& branch : m_branches) {
            if (branch.when->Test(row) == Truth::kTrue) return branch.then.get();
        }
        return m_otherwise.get();
    }
    const Value& value = m_operand->Evaluate(row);
    for (const Branch& branch : m_branches) {
        const Value& candidate = branch.when->Evaluate(row);
        // The error is raised only when this branch is reached, after the earlier branches have
        // failed to match.
        if (branch.incompatible) ThrowCannotCompare(m_operand->Type(), branch.when->Type());
        // A null operand matches no branch, so it always falls to the otherwise part, or null when
        // there is none.
        if (!value.IsNull() && !candidate.IsNull() && CompareValues(value, candidate, m_mode, m_scratch) == 0) {
            return branch.then.get();
        }
    }
    return m_otherwise.get();
}

const Value& CaseNode::Evaluate(const ExpressionRow& row) const {
    const ExpressionNode* chosen = Chosen(row);
    if (chosen == nullptr) {
        m_result = Value::Null();
        return m_result;
    }
    const Value& value = chosen->Evaluate(row);
    // A float-typed CASE turns integer branch results into floats. Any other result is the chosen
    // branch's own value, returned by reference.
    if (Type() != ExpressionType::kFloat || value.kind != Value::Kind::kInteger) return value;
    m_result = Value::Float(static_cast<double>(value.i));
    return m_result;
}

// ---- ranges ----

namespace {

// The field and constant of "field op constant" or "constant op field", the operator turned to read
// from the field's side.
struct FieldComparison {
    const FieldNode* field = nullptr;
    const ConstantNode* constant = nullptr;
    CompareOp op = CompareOp::kEqual;
};

// The operator is rewritten to read from the field's side, so 5 < f becomes f > 5. Equal and
// not-equal are unchanged.
CompareOp Mirrored(CompareOp op) {
    switch (op) {
        case CompareOp::kLess:
            return CompareOp::kGreater;
        case CompareOp::kGreater:
            return CompareOp::kLess;
        case CompareOp::kLessEqual:
            return CompareOp::kGreaterEqual;
        case CompareOp::kGreaterEqual:
            return CompareOp::kLessEqual;
        default:
            return op;
    }
}

std::optional<FieldComparison> AsFieldComparison(const ExpressionNode& left, const ExpressionNode& right,
                                                 CompareOp op) {
    // The casts only accept a bare field or a bare constant, so an expression on either side, such
    // as f + 1 < 5, yields no field comparison.
    auto field = [](const ExpressionNode& n) { return dynamic_cast<const FieldNode*>(&n); };
    auto constant = [](const ExpressionNode& n) { return dynamic_cast<const ConstantNode*>(&n); };
    if (field(left) && constant(right)) return FieldComparison{field(left), constant(right), op};
    if (constant(left) && field(right)) return FieldComparison{field(right), constant(left), Mirrored(op)};
    return std::nullopt;
}

}  // namespace

// Only an AND narrows ranges, and it stops at the first operand that cannot narrow them.
void LogicNode::LeadingRanges(ValueRanges& ranges) const {
    if (!m_isAnd) return;
    for (const NodePtr& operand : m_operands) {
        if (!operand->NarrowRanges(ranges)) return;
    }
}

bool LogicNode::DisjunctRanges(std::vector<ValueRanges>& disjuncts) const {
    // An empty list yields no disjuncts.
    if (m_operands.empty()) return false;
    // An AND is false wherever its first operand is, before the others are evaluated.
    if (m_isAnd) return m_operands.front()->DisjunctRanges(disjuncts);
    // An operand that is an OR itself (or an AND led by one) adds its own operands.
    for (const NodePtr& operand : m_operands) {
        // An operand that does not split gets a fresh ValueRanges of its own, filled by its
        // LeadingRanges.
        if (!operand->DisjunctRanges(disjuncts)) operand->LeadingRanges(disjuncts.emplace_back());
    }
    return true;
}

bool CompareNode::NarrowRanges(ValueRanges& ranges) const {
    if (m_settings.incompatible) return false;
    std::optional<FieldComparison> c = AsFieldComparison(*m_left, *m_right, m_op);
    if (!c) return false;
    const Value& constant = c->constant->Constant();
    // A string field compared with a string constant gives a range only for equality.
    if (c->field->Type() == ExpressionType::kString && constant.kind == Value::Kind::kString) {
        if (c->op != CompareOp::kEqual) return false;
        // A partial compare cuts the left operand only: a prefix test when that is the field.
        const bool partial = m_settings.mode.prefixLength != std::string_view::npos;
        if (partial && c->field != m_left.get()) return false;
        return ranges.NarrowText(c->field->Slot(), constant.s, partial);
    }
    // The constant is converted to the field's type first. If no bound can be made, the comparison
    // does not narrow.
    std::optional<Value> bound = ValueRanges::BoundValue(c->field->Type(), c->constant->Constant());
    return bound && ranges.Narrow(c->field->Slot(), c->op, *bound);
}

// A negated LIKE or one without a constant prefix pattern does not narrow.
bool LikeNode::NarrowRanges(ValueRanges& ranges) const {
    if (!m_prefix || m_negated) return false;
    const auto* field = dynamic_cast<const FieldNode*>(m_value.get());
    if (!field || field->Type() != ExpressionType::kString) return false;
    // The characters before the first "_", which matches any one.
    return ranges.NarrowText(field->Slot(), m_prefix->substr(0, m_prefix->find('_')), true);
}

bool BetweenNode::NarrowRanges(ValueRanges& ranges) const {
    if (m_negated) return false;
    const auto* field = dynamic_cast<const FieldNode*>(m_value.get());
    const auto* low = dynamic_cast<const ConstantNode*>(m_low.get());
    const auto* high = dynamic_cast<const ConstantNode*>(m_high.get());
    // Narrowing needs a bare field with constant bounds on both sides.
    if (!field || !low || !high) return false;
    std::optional<Value> lowBound = ValueRanges::BoundValue(field->Type(), low->Constant());
    std::optional<Value> highBound = ValueRanges::BoundValue(field->Type(), high->Constant());
    if (!lowBound || !highBound) return false;
    ranges.Narrow(field->Slot(), CompareOp::kGreaterEqual, *lowBound);
    ranges.Narrow(field->Slot(), CompareOp::kLessEqual, *highBound);
    return true;
}

}  // namespace quorvane
