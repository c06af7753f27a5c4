// The parsed form of a condition or value expression, before its names are bound to fields.
// TABSExpressionParser makes it from tokens; TABSExpression binds it to a row's fields. Keeping the two
// apart lets a SELECT parse its select list before its FROM clause names the tables.
//
// Each node remembers the first token it was read from (text, line, column) for the error texts of the
// binding step. A tree owns its children.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/common/Value.h"
#include "store/file/Schema.h"
#include "store/sql/ExpressionRow.h"

namespace quorvane {

struct ExpressionSyntax {
    enum class Kind : uint8_t {
        kConstant,   // constantType and constant (null for NULL and ''); parameters and DATE/TIME/TIMESTAMP too
        kField,      // [table "."] name
        kNegate,     // - args[0]
        kSum,        // args joined by ops ('+' or '-'; ops[0] is '+')
        kProduct,    // args joined by ops ('*' or '/'; ops[0] is '*')
        kConcat,     // args joined by "||"
        kFunction,   // name (upper case) applied to args
        kCompare,    // args[0] op args[1], op one of = <> < > <= >=
        kLike,       // args[0] [NOT] LIKE args[1] [ESCAPE escape]
        kIsNull,     // args[0] IS [NOT] NULL
        kBetween,    // args[0] [NOT] BETWEEN args[1] AND args[2]
        kIn,         // args[0] [NOT] IN (args[1], ...)
        kNot,        // NOT args[0]
        kAnd,        // args[0] AND args[1] AND ...
        kOr,         // args[0] OR args[1] OR ...
        kAggregate,  // op (COUNT, SUM, MIN, MAX, AVG) over args[0]; none for COUNT(*); distinct
        kCast,       // CAST(args[0] AS castType [(castSize)])
        kCase,       // CASE [args[0] when caseOperand] WHEN w THEN t ... [ELSE e when caseElse] END
    };

    Kind kind = Kind::kConstant;
    bool negated = false;  // NOT LIKE, IS NOT NULL, NOT BETWEEN, NOT IN
    std::string op;        // comparison operator; function name in upper case
    std::string ops;       // kSum and kProduct: one operator per argument
    ExpressionType constantType = ExpressionType::kNull;
    Value constant;
    std::string table;  // kField: the qualifier, empty when none
    std::string name;   // kField: the field name
    std::optional<char> escape;
    bool distinct = false;  // kAggregate: DISTINCT before the argument
    FieldType castType = FieldType::kString;
    uint32_t castSize = 0;     // kCast: the size written after a string type, 0 when none
    std::string castTypeName;  // kCast: the type's name as written (upper case)
    bool caseOperand = false;  // kCase: a simple CASE; args[0] is the value the WHEN values are compared with
    bool caseElse = false;     // kCase: the last argument is the ELSE value
    std::vector<std::unique_ptr<ExpressionSyntax>> args;

    // The first token of the expression.
    std::string firstText;
    int line = 0;
    int column = 0;

    bool IsConstant() const { return kind == Kind::kConstant; }
    bool IsField() const { return kind == Kind::kField; }
};

using ExpressionSyntaxPtr = std::unique_ptr<ExpressionSyntax>;

}  // namespace quorvane
