// Conditions and value expressions of the language: parsing (TABSExpressionParser) and the compiled,
// typed tree that is evaluated against rows (TABSExpression).
//
// Grammar (keywords in any letter case; alternatives tried in this order, backtracking to the saved
// token position when one fails):
//   condition  := and-term { OR and-term }
//   and-term   := not-term { AND not-term }
//   not-term   := [ NOT ] is-test
//   is-test    := primary [ IS [ NOT ] ( TRUE | FALSE | UNKNOWN ) ]
//   primary    := predicate | "(" condition ")" | value
//   predicate  := TRUE | FALSE | value comp-op value | value [ NOT ] LIKE value [ ESCAPE string ]
//               | value IS [ NOT ] NULL | value [ NOT ] BETWEEN value AND value
//               | value [ NOT ] IN "(" value { "," value } ")"
//   value      := sum { "||" sum };  sum := term { (+|-) term };  term := factor { (*|/) factor }
//   factor     := [+|-] ( number | string | NULL | parameter | field | function | "(" value ")"
//                        | DATE string | TIME string | TIMESTAMP string | cast | case | aggregate )
//   cast       := CAST "(" value AS type [ "(" size [ "," scale ] ")" ] ")"        (ExpressionCast.h)
//   case       := CASE [ value ] WHEN w THEN value { WHEN w THEN value } [ ELSE value ] END
//                 (w a value compared with the CASE value when there is one, else a condition)
//   aggregate  := ( COUNT | SUM | MIN | MAX | AVG ) "(" [ DISTINCT | ALL ] value ")" | COUNT "(" "*" ")"
// Subqueries (ALL/ANY/SOME/EXISTS/IN with SELECT) are refused with "Function '%s' is not supported".
// Aggregates stand only where the resolver gives them a value (a SELECT's select list, HAVING and
// ORDER BY); elsewhere "Aggregate function '%s' is not allowed in a filter" (30138).
// Nesting deeper than kMaxNesting parentheses or function calls raises "Expression nested too deeply".
//
// Meaning (see the .cpp files): comparisons choose a common type (strings meeting dates convert to
// dates, numbers and booleans meeting strings compare as text); a field against a string, date or null
// constant follows the simple null rule (null lowest, equal to null; "= ''" is IS NULL), all else the
// SQL rule (null in, null out); LIKE follows the engine's matching with "%", "_" and ESCAPE; IN and
// BETWEEN ignore letter case; NOT/AND/OR are three-valued. A condition is true, false or unknown.
// CASE gives the first THEN whose WHEN holds (a simple CASE compares as "=" does under the SQL null
// rule), else its ELSE, else null; its THEN and ELSE values must be of one type (integers and floats
// as floats) or "Incompatible types in expression" (30122).
//
// Errors: EABSException with the codes of store/common/NativeErrors.h. Compile errors carry "at line
// %d, column %d"; evaluation may raise "Cannot compare Incompatible DataTypes: '%s' and '%s'", "Not
// string argument in function '%s'", conversion errors (30116) and "Division by zero".
//
// Threads: a compiled expression keeps scratch space for its results, so one TABSExpression (and its
// copies, which share the tree) must be evaluated by one thread at a time.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "store/sql/ExpressionRow.h"
#include "store/sql/ExpressionSyntax.h"
#include "store/sql/TABSLexer.h"
#include "store/sql/ValueRanges.h"

namespace quorvane {

enum class Truth : uint8_t { kFalse, kTrue, kUnknown };

struct ExpressionOptions {
    bool caseInsensitive = false;  // comparisons and LIKE ignore letter case (the filter option)
    bool partialCompare = false;   // a string constant on the right ending in "*" compares as a prefix
};

class TABSExpressionParser {
public:
    static constexpr int kMaxNesting = 200;

    // The stream must outlive the parser; parsing starts at its current position.
    explicit TABSExpressionParser(TokenStream& tokens);
    ~TABSExpressionParser();

    // A condition at the current position; the stream is left after it (the caller decides what may
    // follow). A text that is no condition raises "Boolean expression expected, but '%s' found" (30066)
    // or, when the tokens run out, "Unexpected end of SQL command found" (30118); a failure further in
    // raises the error found there.
    ExpressionSyntaxPtr ParseCondition();
    // A value expression at the current position, or null with the position unchanged. Errors that
    // cannot be backtracked over (a bad DATE literal, an operator without its operand) still raise.
    ExpressionSyntaxPtr TryParseValue();
    // Raises "Unexpected token '%s' found at line %d, column %d" unless the stream is at its end; when
    // an alternative tried earlier got further into the text, its error is raised instead.
    void ExpectEnd();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

class ExpressionNode;

class TABSExpression {
public:
    TABSExpression();
    ~TABSExpression();
    TABSExpression(const TABSExpression&);
    TABSExpression& operator=(const TABSExpression&);
    TABSExpression(TABSExpression&&) noexcept;
    TABSExpression& operator=(TABSExpression&&) noexcept;

    // Compiles a dataset filter: the whole text must be one condition. A blank text (nothing but
    // blanks and comments) raises "Blank SQL command" (30119); tokens after the condition raise
    // "Unexpected token '%s' found at line %d, column %d".
    static TABSExpression CompileFilter(std::string_view text, const ExpressionFieldResolver& resolver,
                                        ExpressionOptions options);
    // Binds a parsed condition; a condition whose value is not boolean raises "Boolean expression
    // expected" (30066). Unknown fields raise "Field '%s' not found".
    static TABSExpression BindCondition(const ExpressionSyntax& syntax, const ExpressionFieldResolver& resolver,
                                        ExpressionOptions options);
    // Binds a parsed value expression (any type).
    static TABSExpression BindValue(const ExpressionSyntax& syntax, const ExpressionFieldResolver& resolver,
                                    ExpressionOptions options);

    bool IsEmpty() const { return m_root == nullptr; }
    ExpressionType Type() const;

    // Three-valued result of a condition (a non-boolean value counts as unknown when null, else true
    // when not zero or empty — only conditions bound by BindCondition are meant for this).
    Truth Test(const ExpressionRow& row) const;
    bool IsTrue(const ExpressionRow& row) const { return Test(row) == Truth::kTrue; }
    // The value; the reference is valid until the next evaluation of this expression.
    const Value& Evaluate(const ExpressionRow& row) const;

    // The slots of the fields the expression reads, each once, in order of first appearance.
    const std::vector<int>& FieldSlots() const { return m_fieldSlots; }
    // The bounds the condition's leading comparisons put on its fields (ValueRanges.h).
    ValueRanges LeadingRanges() const;
    // For a condition that is an OR (or an AND whose first operand is one), the leading bounds of each
    // operand of that OR, nested ORs opened: a record outside the bounds of every operand makes each
    // of them false without raising, and so the whole condition. Empty for any other condition.
    std::vector<ValueRanges> DisjunctRanges() const;

private:
    TABSExpression(std::shared_ptr<ExpressionNode> root, std::vector<int> fieldSlots);
    std::shared_ptr<ExpressionNode> m_root;
    std::vector<int> m_fieldSlots;
};

}  // namespace quorvane
