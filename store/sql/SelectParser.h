// Reads one SELECT statement from its tokens into a SelectStatement. Clauses in this order, each
// optional unless stated: SELECT (required), ALL | DISTINCT, TOP n [, m], the select list ("*",
// table.* or value expressions, each with an optional [AS] alias), FROM (required) one table
// [ [AS] alias ] [ PASSWORD 'text' ], WHERE, GROUP BY (names), HAVING, ORDER BY (names, qualified
// names, select-list positions or value expressions such as aggregates, each ASC or DESC).
//
// Errors (EABSException, codes in store/common/NativeErrors.h), each followed by " at line %d, column
// %d": "SQL token expected, but '%s' found", "Integer expected, but '%s' found", "Expression expected,
// but '%s' found", "Field pseudonym expected, but '%s' found", "Token '%s' expected, but '%s' found"
// (FROM, BY), "Unexpected token '%s' found" (where a name must stand), "End of SQL command expected, but
// '%s' found"; "'%s' is not supported" for the statements and clauses not built here (INSERT and the
// other statements, INTO, MEMORY, database.table, a second table, joins, subqueries); "Invalid field
// number in ORDER BY clause: %d" for a position below 1; and the expression parser's errors.
#pragma once

#include "store/sql/SelectStatement.h"
#include "store/sql/TABSLexer.h"

namespace quorvane {

class SelectParser {
public:
    // The statement's tokens (parameters bound) must outlive the parser.
    explicit SelectParser(const StatementTokens& statement);
    SelectStatement Parse();

private:
    void ParseSelectList(SelectStatement& statement);
    SelectItem ParseSelectItem();
    SelectTableRef ParseFrom();
    std::vector<SelectOrderItem> ParseNameList(bool allowPositions);
    // An ORDER BY item that is no position: a name, or any value expression.
    void ParseOrderValue(SelectOrderItem& item);
    int64_t ParseInteger();
    std::string ParseName();
    bool PeekName(size_t ahead = 0) const;
    void ExpectKeyword(const char* upperWord);
    [[noreturn]] void Fail(int code, const char* format, const Token& token) const;
    [[noreturn]] void Unsupported(const Token& token) const;

    TokenStream m_tokens;
};

// Whether the token can stand as a name: a bare word that is no reserved word, a bracketed or a
// backquoted name.
bool IsSqlName(const Token& token);

}  // namespace quorvane
