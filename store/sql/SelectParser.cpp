/*
 * Parses one SELECT statement by recursive descent over a TokenStream. Parse walks the clauses in
 * a fixed order and hands the select items, FROM and the name lists to helpers. Expressions and
 * conditions go to a TABSExpressionParser on the same stream, so the tokens it consumes advance
 * this parser. Every error throws EABSException with the token's text, line and column. Constructs
 * that are not built raise kSqlNotSupported instead of a syntax error, and Parse fails unless
 * every token is consumed.
 */
#include "store/sql/SelectParser.h"

#include <charconv>

#include "store/common/Errors.h"
#include "store/common/Format.h"
#include "store/sql/TABSExpression.h"

namespace quorvane {

namespace {

// Statements the language knows besides SELECT; they are not built here.
constexpr const char* kOtherStatements[] = {"INSERT",   "UPDATE", "DELETE", "CREATE", "ALTER",   "DROP",
                                            "TRUNCATE", "RENAME", "START",  "COMMIT", "ROLLBACK"};
// Words that begin a join, which is not built here.
constexpr const char* kJoinWords[] = {"JOIN", "INNER", "LEFT", "RIGHT", "FULL", "CROSS", "NATURAL", "OUTER"};

// Copies the token's text and position, so the place outlives the stream's advance.
SqlPlace PlaceOf(const Token& token) {
    return {token.text, token.line, token.column};
}

}  // namespace

// Non-operator words and bracketed names count as names; quoted strings do not.
bool IsSqlName(const Token& token) {
    return (token.tokenType == tktString && !token.isOperator) || token.tokenType == tktBracketedString;
}

SelectParser::SelectParser(const StatementTokens& statement) : m_tokens(statement) {}

// The format's arguments are the token text, line and column in that order, so every format passed
// here must be %s, %d, %d.
void SelectParser::Fail(int code, const char* format, const Token& token) const {
    throw EABSException(code, Format(format, token.text.c_str(), token.line, token.column));
}

void SelectParser::Unsupported(const Token& token) const {
    Fail(native::kSqlNotSupported, "'%s' is not supported at line %d, column %d", token);
}

bool SelectParser::PeekName(size_t ahead) const {
    return IsSqlName(m_tokens.Peek(ahead));
}

// Fails without consuming; on success returns the token's text as written.
std::string SelectParser::ParseName() {
    if (!PeekName())
        Fail(native::kSqlUnexpectedToken, "Unexpected token '%s' found at line %d, column %d", m_tokens.Peek());
    return m_tokens.Next().text;
}

void SelectParser::ExpectKeyword(const char* upperWord) {
    if (m_tokens.AcceptKeyword(upperWord)) return;
    const Token& found = m_tokens.Peek();
    throw EABSException(native::kSqlTokenExpected, Format("Token '%s' expected, but '%s' found at line %d, column %d",
                                                          upperWord, found.text.c_str(), found.line, found.column));
}

// A literal must convert whole into int64: "99999999999999999999" overflows, from_chars reports an
// error, and Fail follows. A bound parameter holding an integer is also taken. Anything else fails
// with nothing consumed.
int64_t SelectParser::ParseInteger() {
    const Token& token = m_tokens.Peek();
    if (token.tokenType == tktInt) {
        int64_t value = 0;
        auto [end, error] = std::from_chars(token.text.data(), token.text.data() + token.text.size(), value);
        if (error == std::errc() && end == token.text.data() + token.text.size()) {
            m_tokens.Next();
            return value;
        }
    } else if (token.tokenType == tktParameter && token.paramValue && token.paramValue->kind == Value::Kind::kInteger) {
        m_tokens.Next();
        return token.paramValue->i;
    }
    Fail(native::kSqlIntegerExpected, "Integer expected, but '%s' found at line %d, column %d", token);
}

SelectStatement SelectParser::Parse() {
    SelectStatement statement;
    const Token& first = m_tokens.Peek();
    statement.start = PlaceOf(first);
    // A known other statement word such as INSERT reports "not supported"; any other first token
    // reports "SQL token expected".
    if (!m_tokens.AcceptKeyword("SELECT")) {
        for (const char* word : kOtherStatements) {
            if (first.IsKeyword(word)) Unsupported(first);
        }
        Fail(native::kSqlSqlTokenExpected, "SQL token expected, but '%s' found at line %d, column %d", first);
    }
    if (m_tokens.AcceptKeyword("DISTINCT")) {
        statement.distinct = true;
    } else {
        // ALL is the default and only consumed.
        m_tokens.AcceptKeyword("ALL");
    }
    if (m_tokens.AcceptKeyword("TOP")) {
        SelectTop top;
        top.count = ParseInteger();
        // "TOP 10, 5" stores count 10 and first 5.
        if (m_tokens.AcceptSymbol(",")) top.first = ParseInteger();
        statement.top = top;
    }
    ParseSelectList(statement);
    // Checked before FROM, so SELECT ... INTO reports "not supported" rather than "Token 'FROM'
    // expected".
    if (m_tokens.PeekKeyword("INTO")) Unsupported(m_tokens.Peek());
    ExpectKeyword("FROM");
    statement.from = ParseFrom();
    if (m_tokens.AcceptKeyword("WHERE")) statement.where = TABSExpressionParser(m_tokens).ParseCondition();
    if (m_tokens.AcceptKeyword("GROUP")) {
        ExpectKeyword("BY");
        // false: GROUP BY takes only plain or qualified names, with no positions, expressions or
        // ASC/DESC.
        statement.groupBy = ParseNameList(false);
    }
    if (m_tokens.AcceptKeyword("HAVING")) statement.having = TABSExpressionParser(m_tokens).ParseCondition();
    if (m_tokens.AcceptKeyword("ORDER")) {
        ExpectKeyword("BY");
        statement.orderBy = ParseNameList(true);
    }
    // Any leftover token, such as a second statement or a clause out of order, ends here.
    if (!m_tokens.AtEnd()) {
        Fail(native::kSqlEndOfCommandExpected, "End of SQL command expected, but '%s' found at line %d, column %d",
             m_tokens.Peek());
    }
    return statement;
}

// The list has at least one item; commas separate further items.
void SelectParser::ParseSelectList(SelectStatement& statement) {
    do {
        statement.items.push_back(ParseSelectItem());
    } while (m_tokens.AcceptSymbol(","));
}

SelectItem SelectParser::ParseSelectItem() {
    SelectItem item;
    item.place = PlaceOf(m_tokens.Peek());
    if (m_tokens.AcceptSymbol("*")) {
        item.kind = SelectItem::Kind::kAllColumns;
        return item;
    }
    // Three tokens of lookahead catch t.* before the expression parser can read t as a value.
    if (PeekName() && m_tokens.PeekSymbol(".", 1) && m_tokens.PeekSymbol("*", 2)) {
        item.kind = SelectItem::Kind::kTableColumns;
        item.table = m_tokens.Next().text;
        m_tokens.Next();
        m_tokens.Next();
        return item;
    }
    item.expression = TABSExpressionParser(m_tokens).TryParseValue();
    if (!item.expression) {
        Fail(native::kSqlExpressionExpected, "Expression expected, but '%s' found at line %d, column %d",
             m_tokens.Peek());
    }
    // Without AS, a following name or quoted string still becomes the alias and any other token
    // leaves none; after AS one is required.
    bool as = m_tokens.AcceptKeyword("AS");
    const Token& alias = m_tokens.Peek();
    if (IsSqlName(alias) || alias.tokenType == tktQuotedString) {
        item.alias = m_tokens.Next().text;
    } else if (as) {
        Fail(native::kSqlPseudonymExpected, "Field pseudonym expected, but '%s' found at line %d, column %d", alias);
    }
    return item;
}

SelectTableRef SelectParser::ParseFrom() {
    // A MEMORY table or a "(" subquery is rejected before any name is read.
    if (m_tokens.PeekKeyword("MEMORY") || m_tokens.PeekSymbol("(")) Unsupported(m_tokens.Peek());
    SelectTableRef ref;
    // Copied, so its place is still at hand for the database.table error after ParseName has
    // advanced the stream.
    const Token name = m_tokens.Peek();
    ref.place = PlaceOf(name);
    ref.name = ParseName();
    if (m_tokens.PeekSymbol(".")) Unsupported(name);  // database.table
    // After AS a name is required; otherwise a bare following name is taken as the alias.
    if (m_tokens.AcceptKeyword("AS") || PeekName()) ref.alias = ParseName();
    if (m_tokens.AcceptKeyword("PASSWORD")) {
        const Token& password = m_tokens.Peek();
        if (password.tokenType != tktQuotedString) {
            Fail(native::kSqlUnexpectedToken, "Unexpected token '%s' found at line %d, column %d", password);
        }
        ref.password = m_tokens.Next().text;
    }
    // A comma means a second table and a join word means a join, both rejected after the table is
    // read.
    if (m_tokens.PeekSymbol(",")) Unsupported(m_tokens.Peek());
    for (const char* word : kJoinWords) {
        if (m_tokens.PeekKeyword(word)) Unsupported(m_tokens.Peek());
    }
    return ref;
}

void SelectParser::ParseOrderValue(SelectOrderItem& item) {
    const Token& first = m_tokens.Peek();
    ExpressionSyntaxPtr value = TABSExpressionParser(m_tokens).TryParseValue();
    if (value == nullptr) {
        Fail(native::kSqlUnexpectedToken, "Unexpected token '%s' found at line %d, column %d", first);
    }
    // A field keeps its table and name for the binder to resolve; a non-constant expression, such
    // as an aggregate, is kept whole.
    if (value->IsField()) {
        item.table = value->table;
        item.name = value->name;
    } else if (value->IsConstant() && value->constantType == ExpressionType::kInteger) {
        // A signed position (a negative number is read as a negated constant).
        throw EABSException(native::kSqlInvalidOrderByNumber, Format("Invalid field number in ORDER BY clause: %lld",
                                                                     static_cast<long long>(value->constant.i)));
    } else if (value->IsConstant()) {
        // Other constants, such as strings, cannot be sort keys.
        Fail(native::kSqlUnexpectedToken, "Unexpected token '%s' found at line %d, column %d", first);
    } else {
        item.expression = std::move(value);
    }
}

std::vector<SelectOrderItem> SelectParser::ParseNameList(bool allowPositions) {
    std::vector<SelectOrderItem> items;
    do {
        SelectOrderItem item;
        const Token& token = m_tokens.Peek();
        item.place = PlaceOf(token);
        // Positions must lie in 1..INT32_MAX: 3 gives 3, while 0 or 3000000000 becomes -1 and
        // throws, quoting the number read.
        if (allowPositions && token.tokenType == tktInt) {
            int64_t position = ParseInteger();
            item.position = position > 0 && position <= INT32_MAX ? static_cast<int>(position) : -1;
            if (item.position < 0) {
                throw EABSException(
                    native::kSqlInvalidOrderByNumber,
                    Format("Invalid field number in ORDER BY clause: %lld", static_cast<long long>(position)));
            }
        } else if (allowPositions) {
            ParseOrderValue(item);
        } else {
            item.name = ParseName();
            // In "t.f" the first name becomes the table.
            if (m_tokens.AcceptSymbol(".")) {
                item.table = item.name;
                item.name = ParseName();
            }
        }
        // ASC/DESC only follow ORDER BY items; ascending is the default.
        if (allowPositions) {
            if (m_tokens.AcceptKeyword("DESC")) {
                item.descending = true;
            } else {
                m_tokens.AcceptKeyword("ASC");
            }
        }
        items.push_back(std::move(item));
    } while (m_tokens.AcceptSymbol(","));
    return items;
}

}  // namespace quorvane
