// The nodes of a compiled expression (internal to store/sql). Each node has a type fixed when it is
// built; evaluating it yields null or a value of that kind (an integer sum that overflows 64 bits goes
// on as a float). Nodes keep their result in a member that is reused from one row to the next, so
// evaluating a tree allocates nothing once its strings have grown; the price is that one tree serves
// one thread at a time.
//
// Conditions answer Test() with three values; their Evaluate() gives a boolean or null.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/common/Value.h"
#include "store/sql/ExpressionCast.h"
#include "store/sql/ExpressionCompare.h"
#include "store/sql/LikeMatcher.h"
#include "store/sql/TABSExpression.h"
#include "store/sql/ValueRanges.h"

namespace quorvane {

class ExpressionNode;
using NodePtr = std::unique_ptr<ExpressionNode>;

class ExpressionNode {
public:
    explicit ExpressionNode(ExpressionType type) : m_type(type) {}
    virtual ~ExpressionNode() = default;
    ExpressionNode(const ExpressionNode&) = delete;
    ExpressionNode& operator=(const ExpressionNode&) = delete;

    ExpressionType Type() const { return m_type; }
    virtual const Value& Evaluate(const ExpressionRow& row) const = 0;
    // Null is unknown; booleans and numbers are true when not zero; other values are true.
    virtual Truth Test(const ExpressionRow& row) const;
    virtual bool IsConstant() const { return false; }
    // A condition that bounds a field by constants and never raises (ValueRanges.h) narrows the
    // field's range and answers true; any other node answers false and leaves the ranges alone.
    virtual bool NarrowRanges(ValueRanges&) const { return false; }
    // The bounds of the leading conditions of an AND; of the node itself otherwise.
    virtual void LeadingRanges(ValueRanges& ranges) const { NarrowRanges(ranges); }
    // For an OR (or an AND led by one): the leading bounds of each of its operands, nested ORs opened
    // (TABSExpression::DisjunctRanges); false, adding nothing, for any other node.
    virtual bool DisjunctRanges(std::vector<ValueRanges>&) const { return false; }

private:
    ExpressionType m_type;
};

// A node of boolean type whose Evaluate follows from Test.
class ConditionNode : public ExpressionNode {
public:
    ConditionNode() : ExpressionNode(ExpressionType::kBoolean) {}
    const Value& Evaluate(const ExpressionRow& row) const override;
    Truth Test(const ExpressionRow& row) const override = 0;

private:
    mutable Value m_result;
};

class ConstantNode : public ExpressionNode {
public:
    ConstantNode(ExpressionType type, Value value) : ExpressionNode(type), m_value(std::move(value)) {}
    const Value& Evaluate(const ExpressionRow&) const override { return m_value; }
    bool IsConstant() const override { return true; }
    const Value& Constant() const { return m_value; }

private:
    Value m_value;
};

class FieldNode : public ExpressionNode {
public:
    FieldNode(ExpressionType type, int slot) : ExpressionNode(type), m_slot(slot) {}
    const Value& Evaluate(const ExpressionRow& row) const override { return row.FieldValue(m_slot); }
    int Slot() const { return m_slot; }

private:
    int m_slot;
};

// A value the rows hand out beside their fields: an aggregate's value in a row that stands for a group.
class RowValueNode : public ExpressionNode {
public:
    RowValueNode(ExpressionType type, int slot) : ExpressionNode(type), m_slot(slot) {}
    const Value& Evaluate(const ExpressionRow& row) const override { return row.FieldValue(m_slot); }

private:
    int m_slot;
};

class NotNode : public ConditionNode {
public:
    explicit NotNode(NodePtr operand) : m_operand(std::move(operand)) {}
    Truth Test(const ExpressionRow& row) const override;

private:
    NodePtr m_operand;
};

// AND (isAnd) or OR over any number of operands, evaluated left to right until one decides.
class LogicNode : public ConditionNode {
public:
    LogicNode(bool isAnd, std::vector<NodePtr> operands) : m_isAnd(isAnd), m_operands(std::move(operands)) {}
    Truth Test(const ExpressionRow& row) const override;
    void LeadingRanges(ValueRanges& ranges) const override;
    bool DisjunctRanges(std::vector<ValueRanges>& disjuncts) const override;

private:
    bool m_isAnd;
    std::vector<NodePtr> m_operands;
};

class IsNullNode : public ConditionNode {
public:
    IsNullNode(NodePtr operand, bool negated) : m_operand(std::move(operand)), m_negated(negated) {}
    Truth Test(const ExpressionRow& row) const override;

private:
    NodePtr m_operand;
    bool m_negated;
};

struct CompareSettings {
    CompareMode mode;
    bool sqlNulls = true;       // SQL rule: null in, unknown out; else null is lowest and equals null
    bool incompatible = false;  // the operand types cannot meet: raises when evaluated
};

class CompareNode : public ConditionNode {
public:
    CompareNode(CompareOp op, NodePtr left, NodePtr right, CompareSettings settings)
        : m_op(op), m_left(std::move(left)), m_right(std::move(right)), m_settings(settings) {}
    Truth Test(const ExpressionRow& row) const override;
    bool NarrowRanges(ValueRanges& ranges) const override;

private:
    CompareOp m_op;
    NodePtr m_left;
    NodePtr m_right;
    CompareSettings m_settings;
    mutable std::string m_scratch;
};

class LikeNode : public ConditionNode {
public:
    // `notString`: the value and pattern types have no string common type (raises when evaluated).
    LikeNode(NodePtr value, NodePtr pattern, LikeMatcher matcher, bool negated, bool notString);
    Truth Test(const ExpressionRow& row) const override;
    bool NarrowRanges(ValueRanges& ranges) const override;

private:
    NodePtr m_value;
    NodePtr m_pattern;
    LikeMatcher m_matcher;
    bool m_negated;
    bool m_notString;
    std::optional<std::string> m_prefix;  // a constant prefix pattern without its "%"
    mutable std::string m_valueText;
    mutable std::string m_patternText;
};

class BetweenNode : public ConditionNode {
public:
    BetweenNode(NodePtr value, NodePtr low, NodePtr high, bool negated)
        : m_value(std::move(value)), m_low(std::move(low)), m_high(std::move(high)), m_negated(negated) {}
    Truth Test(const ExpressionRow& row) const override;
    bool NarrowRanges(ValueRanges& ranges) const override;

private:
    NodePtr m_value;
    NodePtr m_low;
    NodePtr m_high;
    bool m_negated;
    mutable std::string m_scratch;
};

class InNode : public ConditionNode {
public:
    InNode(NodePtr value, std::vector<NodePtr> items, bool negated)
        : m_value(std::move(value)), m_items(std::move(items)), m_negated(negated) {}
    Truth Test(const ExpressionRow& row) const override;

private:
    NodePtr m_value;
    std::vector<NodePtr> m_items;
    bool m_negated;
    mutable std::string m_scratch;
};

// CASE: the value of the first THEN whose WHEN holds (a condition that is true, or a value equal to the
// CASE value under the SQL null rule), else the ELSE value, else null. Integers in a float CASE are
// given as floats.
class CaseNode : public ExpressionNode {
public:
    struct Branch {
        NodePtr when;
        NodePtr then;
        bool incompatible = false;  // a WHEN value that cannot meet the CASE value: raises when evaluated
    };
    CaseNode(ExpressionType type, NodePtr operand, std::vector<Branch> branches, NodePtr otherwise, CompareMode mode)
        : ExpressionNode(type),
          m_operand(std::move(operand)),
          m_branches(std::move(branches)),
          m_otherwise(std::move(otherwise)),
          m_mode(mode) {}
    const Value& Evaluate(const ExpressionRow& row) const override;

private:
    const ExpressionNode* Chosen(const ExpressionRow& row) const;

    NodePtr m_operand;  // null for a searched CASE
    std::vector<Branch> m_branches;
    NodePtr m_otherwise;  // may be null
    CompareMode m_mode;
    mutable Value m_result;
    mutable std::string m_scratch;
};

// ---- values (ExpressionFunctions.cpp) ----

// CAST(value AS type) (ExpressionCast.h).
class CastNode : public ExpressionNode {
public:
    CastNode(CastTarget target, NodePtr operand)
        : ExpressionNode(target.result), m_target(target), m_operand(std::move(operand)) {}
    const Value& Evaluate(const ExpressionRow& row) const override;

private:
    CastTarget m_target;
    NodePtr m_operand;
    mutable Value m_result;
};

class NegateNode : public ExpressionNode {
public:
    explicit NegateNode(NodePtr operand) : ExpressionNode(operand->Type()), m_operand(std::move(operand)) {}
    const Value& Evaluate(const ExpressionRow& row) const override;

private:
    NodePtr m_operand;
    mutable Value m_result;
};

// Numbers, and dates plus or minus days: operands joined by '+', '-', '*' or '/' (ops[0] is ignored).
class ArithmeticNode : public ExpressionNode {
public:
    ArithmeticNode(ExpressionType type, std::vector<NodePtr> operands, std::string ops)
        : ExpressionNode(type), m_operands(std::move(operands)), m_ops(std::move(ops)) {}
    const Value& Evaluate(const ExpressionRow& row) const override;

private:
    std::vector<NodePtr> m_operands;
    std::string m_ops;
    mutable Value m_result;
};

// Strings joined; null operands count as empty, and an empty result is null.
class ConcatNode : public ExpressionNode {
public:
    explicit ConcatNode(std::vector<NodePtr> operands)
        : ExpressionNode(ExpressionType::kString), m_operands(std::move(operands)) {}
    const Value& Evaluate(const ExpressionRow& row) const override;

private:
    std::vector<NodePtr> m_operands;
    mutable Value m_result;
    mutable std::string m_scratch;
};

enum class StringFunction : uint8_t { kUpper, kLower, kTrim, kLeftTrim, kRightTrim, kLength, kSubstring, kPosition };

class FunctionNode : public ExpressionNode {
public:
    FunctionNode(StringFunction function, std::vector<NodePtr> args);
    const Value& Evaluate(const ExpressionRow& row) const override;

private:
    const Value& StringResult() const;

    StringFunction m_function;
    std::vector<NodePtr> m_args;
    mutable Value m_result;
};

// A node whose operands are all constants, evaluated once into a constant node; the node itself when
// evaluating it raises (its error then comes when it is evaluated, as it would have).
NodePtr FoldConstant(NodePtr node);

}  // namespace quorvane
