// The tokenizer of the expression and query language, shared by filters and SQL statements.
//
// TABSLexer reads a whole text at construction: comments ("--" to the end of the line, "/* ... */"),
// blanks and line ends separate tokens, ";" separates statements (empty statements are dropped, so a
// blank text has none). Quoted strings ('...' or "...") and bracketed names ([...]) take a doubled
// closing character as one such character; backquoted names (`...`) take a backslash as an escape.
// Parameters are ":name", ":'name'", ":[name]" and "?" (named Param1, Param2, ... in order of
// appearance). Bare words found in the reserved-word table become tktReservedWord.
//
// Errors (EABSException with the codes of store/common/NativeErrors.h): "Unterminated string at line
// %d, column %d", "Invalid numeric symbol '%s' at line %d, column %d", "Missing symbol ')' at line %d,
// column %d", "Unexpected symbol ')' found at line %d, column %d"; BindParameters raises "Value for
// parameter '%s' not found". Lines and columns count from 1; a tab or a carriage return is one column.
//
// TokenStream walks the tokens of one statement for a recursive-descent parser that saves and restores
// its position to backtrack. Past the last token it yields an end token (tktNone) placed where the
// statement ends.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/common/Value.h"

namespace quorvane {

enum TokenType {
    tktNone,
    tktString,           // a bare word, an operator or a backquoted name
    tktQuotedString,     // text in single or double quotes
    tktBracketedString,  // text in square brackets
    tktInt,
    tktFloat,
    tktReservedWord,
    tktParameter,
    tktLeftParenthesis,
    tktRightParenthesis,
    tktComma,
    tktDot,
};

struct Token {
    TokenType tokenType = tktNone;
    int reservedWord = 0;             // number in the reserved-word table (1..291) for tktReservedWord
    std::string text;                 // as written, without quotes or brackets; a parameter's name
    bool isOperator = false;          // tktString made of operator characters ("=", "<>", "||", "*", ...)
    std::optional<Value> paramValue;  // a parameter's value once bound
    int line = 0;
    int column = 0;

    // A reserved word whose upper-case text is `upperWord` ("AND").
    bool IsKeyword(std::string_view upperWord) const;
    // An operator or punctuation token with this text: "=", "<>", "||", "(", ")", ",", ".".
    bool IsSymbol(std::string_view symbol) const;
};

// The number of a word in the reserved-word table (compared in upper case), or 0 when the word is not
// reserved. The table's first entry is never reserved, so numbers run from 1.
int ReservedWordNumber(std::string_view word);
// The upper-case text of entry `number` (1..291); empty for any other number.
std::string_view ReservedWordText(int number);

struct StatementTokens {
    std::vector<Token> tokens;
    int endLine = 1;  // where the statement ends (its ";" or the end of the text)
    int endColumn = 1;
};

class TABSLexer {
public:
    // Tokenizes the text; throws the tokenizer errors.
    explicit TABSLexer(std::string_view text);

    size_t StatementCount() const { return m_statements.size(); }
    const StatementTokens& Statement(size_t index) const { return m_statements.at(index); }

    // Names of the parameters in order of first appearance.
    std::vector<std::string> ParameterNames() const;
    // Gives every parameter token its value; `lookup` answers nothing for an unknown name, which
    // raises "Value for parameter '%s' not found".
    void BindParameters(const std::function<std::optional<Value>(const std::string& name)>& lookup);

private:
    std::vector<StatementTokens> m_statements;
};

class TokenStream {
public:
    // The statement must outlive the stream.
    explicit TokenStream(const StatementTokens& statement);

    // The token `ahead` places on; the end token past the last one.
    const Token& Peek(size_t ahead = 0) const;
    // Returns the current token and moves past it (never past the end).
    const Token& Next();
    bool AtEnd() const { return m_position >= m_statement.tokens.size(); }

    size_t Position() const { return m_position; }
    void SetPosition(size_t position) { m_position = position; }

    bool PeekKeyword(std::string_view upperWord, size_t ahead = 0) const { return Peek(ahead).IsKeyword(upperWord); }
    bool PeekSymbol(std::string_view symbol, size_t ahead = 0) const { return Peek(ahead).IsSymbol(symbol); }
    // Move past the current token when it matches.
    bool AcceptKeyword(std::string_view upperWord);
    bool AcceptSymbol(std::string_view symbol);

private:
    const StatementTokens& m_statement;
    Token m_end;
    size_t m_position = 0;
};

}  // namespace quorvane
