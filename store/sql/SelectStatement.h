// The parsed form of one SELECT statement, before its names are bound to a table (SelectParser makes
// it; BindSelect binds it, SelectQuery runs it). Expressions stay in their parsed form (ExpressionSyntax).
// Reading one table is built, with grouping and aggregates; INTO, MEMORY tables, several tables, joins
// and subqueries are not.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/sql/ExpressionSyntax.h"

namespace quorvane {

// Where a name or clause was written, for error texts.
struct SqlPlace {
    std::string text;  // the token's text
    int line = 0;
    int column = 0;
};

struct SelectItem {
    enum class Kind : uint8_t { kAllColumns, kTableColumns, kExpression };
    Kind kind = Kind::kExpression;
    std::string table;  // kTableColumns: the table or alias before ".*"
    ExpressionSyntaxPtr expression;
    std::string alias;  // empty when none was written
    SqlPlace place;
};

struct SelectTop {
    int64_t count = 0;
    std::optional<int64_t> first;  // the row the result begins with, counted from 1
};

struct SelectTableRef {
    std::string name;
    std::string alias;     // empty when none was written
    std::string password;  // PASSWORD 'text'
    SqlPlace place;
};

struct SelectOrderItem {
    std::string table;               // the qualifier of a name, empty when none
    std::string name;                // empty for a position or an expression
    int position = 0;                // from 1, when the item is a select-list position
    ExpressionSyntaxPtr expression;  // ORDER BY: any other value (an aggregate, a function of fields)
    bool descending = false;
    SqlPlace place;
};

struct SelectStatement {
    bool distinct = false;
    std::optional<SelectTop> top;
    std::vector<SelectItem> items;
    SelectTableRef from;
    ExpressionSyntaxPtr where;
    std::vector<SelectOrderItem> groupBy;  // names only
    ExpressionSyntaxPtr having;
    std::vector<SelectOrderItem> orderBy;
    SqlPlace start;  // the SELECT keyword
};

}  // namespace quorvane
