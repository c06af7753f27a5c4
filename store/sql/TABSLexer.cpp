#include "store/sql/TABSLexer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <unordered_map>

#include "store/common/Errors.h"
#include "store/common/Format.h"

namespace quorvane {

namespace {

// The reserved-word table in its fixed order. Entry 0 is never reserved: no bare word can be empty.
// clang-format off
constexpr std::array<std::string_view, 292> kReservedWords = {
    "",
    "ACTION", "ADD", "ALL", "ALLOCATE", "ALTER", "AND", "ANY", "ARE", "AS", "ASC",
    "ASSERTION", "AT", "AUTHORIZATION", "AVG", "BEGIN", "BETWEEN", "BIT", "BIT_LENGTH", "BOTH", "BY",
    "CASCADE", "CASCADED", "CASE", "CAST", "CATALOG", "CHAR", "CHARACTER", "CHAR_LENGTH", "CHARACTER_LENGTH", "CHECK",
    "CLOSE", "COALESCE", "COLLATE", "COLLATION", "COLUMN", "COMMIT", "CONNECT", "CONNECTION", "CONSTRAINT", "CONSTRAINTS",
    "CONTINUE", "CONVERT", "CORRESPONDING", "COUNT", "CREATE", "CROSS", "CURRENT", "CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP",
    "CURRENT_USER", "CURSOR", "DATE", "DAY", "DEALLOCATE", "DEC", "DECIMAL", "DECLARE", "DEFAULT", "DEFERRABLE",
    "DEFERRED", "DELETE", "DESC", "DESCRIBE", "DESCRIPTOR", "DIAGNOSTICS", "DISCONNECT", "DISTINCT", "DOMAIN", "DOUBLE",
    "DROP", "ELSE", "END", "END-EXEC", "ESCAPE", "EXCEPT", "EXCEPTION", "EXEC", "EXECUTE", "EXISTS",
    "EXTERNAL", "EXTRACT", "FALSE", "FETCH", "FIRST", "FLOAT", "FOR", "FOREIGN", "FOUND", "FROM",
    "FULL", "GET", "GLOBAL", "GO", "GOTO", "GRANT", "GROUP", "HAVING", "HOUR", "IDENTITY",
    "IMMEDIATE", "IN", "INDICATOR", "INITIALLY", "INNER", "INPUT", "INSENSITIVE", "INSERT", "INT", "INTEGER",
    "INTERSECT", "INTERVAL", "INTO", "IS", "ISOLATION", "JOIN", "KEY", "LANGUAGE", "LAST", "LEADING",
    "LEFT", "LEVEL", "LIKE", "LOCAL", "LOWER", "MATCH", "MAX", "MEMORY", "MIN", "MINUS",
    "MINUTE", "MODULE", "MONTH", "NAMES", "NATIONAL", "NATURAL", "NCHAR", "NEXT", "NO", "NOT",
    "NULL", "NULLIF", "NUMERIC", "OCTET_LENGTH", "OF", "ON", "ONLY", "OPEN", "OPTION", "OR",
    "ORDER", "OUTER", "OUTPUT", "OVERLAPS", "PAD", "PARTIAL", "POSITION", "PRECISION", "PREPARE", "PRESERVE",
    "PRIMARY", "PRIOR", "PRIVILEGES", "PROCEDURE", "PUBLIC", "READ", "REAL", "REFERENCES", "RELATIVE", "RESTRICT",
    "REVOKE", "RIGHT", "ROLLBACK", "ROWS", "SCHEMA", "SCROLL", "SECOND", "SECTION", "SELECT", "SESSION",
    "SESSION_USER", "SET", "SIZE", "SMALLINT", "SOME", "SPACE", "SQL", "SQLCODE", "SQLERROR", "SQLSTATE",
    "SUBSTRING", "SUM", "SYSTEM_USER", "TABLE", "TEMPORARY", "THEN", "TIME", "TIMESTAMP", "TIMEZONE_HOUR", "TIMEZONE_MINUTE",
    "TO", "TOP", "TRAILING", "TRANSACTION", "TRANSLATE", "TRANSLATION", "TRIM", "TRUE", "UNION", "UNIQUE",
    "UNKNOWN", "UPDATE", "UPPER", "USAGE", "USER", "USING", "VALUE", "VALUES", "VARCHAR", "VARYING",
    "VIEW", "WHEN", "WHENEVER", "WHERE", "WITH", "WORK", "WRITE", "YEAR", "ZONE", "PASSWORD",
    "BLOBBLOCKSIZE", "BLOBCOMPRESSIONMODE", "BLOBCOMPRESSIONALGORITHM", "LASTAUTOINC", "MODIFY", "NEW", "INDEX", "NOCASE", "LTRIM", "RTRIM",
    "POS", "LENGTH", "SYSDATE", "NOW", "TODATE", "TOSTRING", "AUTOINDEXES", "NOAUTOINDEXES", "INCREMENT", "LASTVALUE",
    "MAXVALUE", "MINVALUE", "CYCLED", "NOMAXVALUE", "NOMINVALUE", "NOCYCLED", "INITIALVALUE", "STARTVALUE", "RENAME", "START",
    "FLUSH", "AUTOINC", "MIMETOBIN", "ROWNUM", "IF", "TRUNCATE", "ABS", "ACOS", "ASIN", "ATAN",
    "CEIL", "COS", "EXP", "FLOOR", "LOG", "POWER", "RAND", "ROUND", "SIGN", "SIN",
    "SQR", "SQRT", "HALFEVEN", "HALFPOS", "HALFNEG", "HALFDOWN", "HALFUP", "RNDNEG", "RNDPOS", "RNDDOWN",
    "RNDUP",
};
// clang-format on

std::string UpperAscii(std::string_view text) {
    // The cast to unsigned char keeps bytes above 127 from reaching std::toupper as negative
    // values, which it does not accept.
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

const std::unordered_map<std::string_view, int>& ReservedWordIndex() {
    // Built once on first use, and function-local static initialization is thread-safe. The keys
    // are views into the constexpr table, which lives for the whole program. Starting at 1 leaves
    // 0 free to mean "not reserved".
    static const std::unordered_map<std::string_view, int> index = [] {
        std::unordered_map<std::string_view, int> map;
        for (size_t i = 1; i < kReservedWords.size(); ++i) map.emplace(kReservedWords[i], static_cast<int>(i));
        return map;
    }();
    return index;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Characters that form tokens of their own and so end a word or a number.
bool IsOperatorChar(char c) {
    return std::string_view("=+-*/<>|:?").find(c) != std::string_view::npos;
}

// '.' is not in this list, so a number can run on through its decimal point, while IsWordChar
// stops words at '.', making "t.f" three tokens.
bool EndsToken(char c) {
    return IsBlank(c) || IsOperatorChar(c) || std::string_view("(),;'\"[]`").find(c) != std::string_view::npos;
}

bool IsWordChar(char c) {
    return !EndsToken(c) && c != '.';
}

// Reads one text into statements of tokens.
class Scanner {
public:
    explicit Scanner(std::string_view text) : m_text(text) {}

    // The last EndStatement closes a final statement that has no trailing ";", and raises if
    // parentheses are still open.
    std::vector<StatementTokens> Run() {
        while (m_pos < m_text.size()) Step();
        EndStatement();
        return std::move(m_statements);
    }

private:
    // At gives '\0' past the end, so lookahead such as At(1) needs no bounds check; Has tells a
    // real end from a '\0' in the text.
    char At(size_t offset = 0) const { return m_pos + offset < m_text.size() ? m_text[m_pos + offset] : '\0'; }
    bool Has(size_t offset = 0) const { return m_pos + offset < m_text.size(); }

    void Advance(size_t count = 1) {
        for (size_t i = 0; i < count && m_pos < m_text.size(); ++i) {
            if (m_text[m_pos] == '\n') {
                ++m_line;
                m_column = 1;
            } else {
                ++m_column;
            }
            ++m_pos;
        }
    }

    [[noreturn]] void Fail(int code, const std::string& text) const { throw EABSException(code, text); }

    // Takes the position before any Advance, so the token and its errors point at its first
    // character. The reference stays valid only until the next push_back; each caller finishes
    // with its token before another Begin.
    Token& Begin(TokenType type) {
        m_current.push_back(Token{});
        Token& token = m_current.back();
        token.tokenType = type;
        token.line = m_line;
        token.column = m_column;
        return token;
    }

    void Step() {
        const char c = At();
        if (c == '-' && At(1) == '-') {
            while (Has() && At() != '\n') Advance();
        } else if (c == '/' && At(1) == '*') {
            Advance(2);
            while (Has() && !(At() == '*' && At(1) == '/')) Advance();
            Advance(2);
        } else if (IsBlank(c)) {
            Advance();
        } else if (c == ';') {
            EndStatement();
            Advance();
        } else if (c == '\'' || c == '"') {
            Token& token = Begin(tktQuotedString);
            token.text = ReadDelimited(c, token);
        } else if (c == '[') {
            Token& token = Begin(tktBracketedString);
            token.text = ReadDelimited(']', token);
        } else if (c == '`') {
            Token& token = Begin(tktString);
            token.text = ReadBackquoted(token);
        } else if (c == ':') {
            ReadNamedParameter();
        } else if (c == '?') {
            Token& token = Begin(tktParameter);
            // Numbered across the whole text, not per statement: "? ; ?" gives Param1 and Param2.
            token.text = "Param" + std::to_string(++m_questionMarks);
            Advance();
        } else if (IsDigit(c) || (c == '.' && IsDigit(At(1)))) {
            ReadNumber();
        } else if (c == '(' || c == ')' || c == ',' || c == '.') {
            ReadPunctuation(c);
        } else if (IsOperatorChar(c)) {
            ReadOperator(c);
        } else {
            ReadWord();
        }
    }

    // A quoted string or bracketed name; a doubled closer stands for one. `token` gives the position
    // for the error.
    std::string ReadDelimited(char closer, const Token& token) {
        // A doubled closer stands for one character, e.g. 'it''s' gives it's; a lone closer ends
        // the text. Running out of text raises at the opener's position.
        Advance();  // the opener
        std::string text;
        while (true) {
            if (!Has()) Fail(native::kSqlUnterminatedString, Positioned("Unterminated string", token));
            if (At() == closer) {
                if (At(1) != closer) break;
                Advance();
            }
            text += At();
            Advance();
        }
        Advance();  // the closer
        return text;
    }

    std::string ReadBackquoted(const Token& token) {
        Advance();
        std::string text;
        while (true) {
            if (!Has()) Fail(native::kSqlUnterminatedString, Positioned("Unterminated string", token));
            if (At() == '`') break;
            // A backslash takes the next character literally, so "a\`b" gives a`b; a backslash as
            // the last character is kept and the loop then raises the unterminated error.
            if (At() == '\\' && Has(1)) Advance();
            text += At();
            Advance();
        }
        Advance();
        return text;
    }

    void ReadNamedParameter() {
        const char next = At(1);
        // ":" followed by a quote or "[" names a parameter with a delimited name (":'my name'"
        // gives my name), else it takes word characters (":id"); a ":" with neither becomes an
        // operator token.
        if (next == '\'' || next == '"' || next == '[') {
            Token& token = Begin(tktParameter);
            Advance();
            // This Advance skips the ':', and ReadDelimited's own first Advance skips the opener.
            token.text = ReadDelimited(next == '[' ? ']' : next, token);
        } else if (Has(1) && IsWordChar(next)) {
            Token& token = Begin(tktParameter);
            Advance();
            while (Has() && IsWordChar(At())) {
                token.text += At();
                Advance();
            }
        } else {
            ReadOperator(':');
        }
    }

    // digits [ "." digits ] [ E [+|-] digits ], or "." digits ...; the first character that does not fit
    // is reported.
    void ReadNumber() {
        Token& token = Begin(tktInt);
        bool seenDot = false;
        bool seenExponent = false;
        bool exponentDigits = false;
        // '+' and '-' end the number except straight after E, where they are taken inside the
        // loop; so "1-2" gives 1, -, 2.
        while (Has() && !EndsToken(At()) && !(At() == '+' || At() == '-')) {
            const char c = At();
            if (IsDigit(c)) {
                if (seenExponent) exponentDigits = true;
            } else if (c == '.' && !seenDot && !seenExponent) {
                seenDot = true;
            } else if ((c == 'E' || c == 'e') && !seenExponent) {
                seenExponent = true;
                token.text += c;
                Advance();
                if (At() == '+' || At() == '-') {
                    token.text += At();
                    Advance();
                }
                continue;
            } else {
                // Letters other than E and a second dot raise here: "12ab" at 'a', "1.2.3" at the
                // second '.'.
                Fail(native::kSqlInvalidNumericSymbol, Positioned(Format("Invalid numeric symbol '%c'", c)));
            }
            token.text += c;
            Advance();
        }
        // "1e" or "1e+" end without exponent digits and report the last character read, 'e' or
        // '+'.
        if (seenExponent && !exponentDigits) {
            const char c = token.text.back();
            Fail(native::kSqlInvalidNumericSymbol, Positioned(Format("Invalid numeric symbol '%c'", c)));
        }
        // "42" stays tktInt, while "4.", ".5" and "1e3" become tktFloat.
        if (seenDot || seenExponent) token.tokenType = tktFloat;
    }

    void ReadPunctuation(char c) {
        static constexpr std::pair<char, TokenType> kKinds[] = {
            {'(', tktLeftParenthesis}, {')', tktRightParenthesis}, {',', tktComma}, {'.', tktDot}};
        TokenType type = tktNone;
        for (const auto& [ch, kind] : kKinds) {
            if (ch == c) type = kind;
        }
        // A ')' with nothing open raises at once; one still open at a ';' or the end raises in
        // EndStatement, so every statement starts at depth zero.
        if (c == '(') ++m_depth;
        if (c == ')') {
            if (m_depth == 0) {
                Fail(native::kSqlUnexpectedRightParenthesis, Positioned("Unexpected symbol ')' found"));
            }
            --m_depth;
        }
        Token& token = Begin(type);
        token.text = std::string(1, c);
        Advance();
    }

    void ReadOperator(char c) {
        // Only these pairs join: "<=" is one token, "=<" two.
        static constexpr std::string_view kPairs[] = {"<=", "<>", ">=", "||"};
        Token& token = Begin(tktString);
        token.isOperator = true;
        token.text = std::string(1, c);
        for (std::string_view pair : kPairs) {
            if (pair[0] == c && pair[1] == At(1)) token.text = std::string(pair);
        }
        // Moves past one or two characters, whichever the text of the token took.
        Advance(token.text.size());
    }

    // A bare word; a stray "]" makes a word of its own.
    void ReadWord() {
        Token& token = Begin(tktString);
        token.text += At();
        Advance();
        while (Has() && IsWordChar(At())) {
            token.text += At();
            Advance();
        }
        // The lookup ignores letter case, so "select" becomes the reserved word SELECT.
        if (int number = ReservedWordNumber(token.text); number != 0) {
            token.tokenType = tktReservedWord;
            token.reservedWord = number;
        }
    }

    void EndStatement() {
        // Empty statements, as in ";;" or text of only comments, produce no StatementTokens; the
        // end line and column recorded are those of the ';' or the end of the text.
        if (m_depth > 0) Fail(native::kSqlMissingRightParenthesis, Positioned("Missing symbol ')'"));
        if (!m_current.empty()) {
            m_statements.push_back(StatementTokens{std::move(m_current), m_line, m_column});
        }
        m_current.clear();
    }

    // Appends " at line %d, column %d" for the scanner's position or a token's.
    std::string Positioned(const std::string& text) const {
        return text + Format(" at line %d, column %d", m_line, m_column);
    }
    static std::string Positioned(const std::string& text, const Token& token) {
        return text + Format(" at line %d, column %d", token.line, token.column);
    }

    std::string_view m_text;
    size_t m_pos = 0;
    int m_line = 1;
    int m_column = 1;
    int m_depth = 0;
    int m_questionMarks = 0;
    std::vector<Token> m_current;
    std::vector<StatementTokens> m_statements;
};

}  // namespace

// upperWord must be given in upper case, since it is compared with the table's text, not with the
// token's.
bool Token::IsKeyword(std::string_view upperWord) const {
    return tokenType == tktReservedWord && ReservedWordText(reservedWord) == upperWord;
}

// Only punctuation and operator tokens match; a quoted "(" or a bare word never does.
bool Token::IsSymbol(std::string_view symbol) const {
    switch (tokenType) {
        case tktLeftParenthesis:
        case tktRightParenthesis:
        case tktComma:
        case tktDot:
            return text == symbol;
        case tktString:
            return isOperator && text == symbol;
        default:
            return false;
    }
}

int ReservedWordNumber(std::string_view word) {
    // Empty words are never reserved, and no word longer than 32 characters can match because the
    // longest entry is shorter, so such words are not uppercased.
    if (word.empty() || word.size() > 32) return 0;
    const std::string upper = UpperAscii(word);
    const auto& index = ReservedWordIndex();
    const auto it = index.find(upper);
    return it == index.end() ? 0 : it->second;
}

std::string_view ReservedWordText(int number) {
    // Out-of-range numbers, 0 included, give an empty view.
    if (number < 1 || number >= static_cast<int>(kReservedWords.size())) return {};
    return kReservedWords[static_cast<size_t>(number)];
}

// All scanning happens here, so lexical errors are thrown from the constructor.
TABSLexer::TABSLexer(std::string_view text) : m_statements(Scanner(text).Run()) {}

// Each name once, in order of first appearance across all statements; "?" markers appear as
// Param1, Param2 and so on.
std::vector<std::string> TABSLexer::ParameterNames() const {
    std::vector<std::string> names;
    for (const StatementTokens& statement : m_statements) {
        for (const Token& token : statement.tokens) {
            if (token.tokenType == tktParameter && std::find(names.begin(), names.end(), token.text) == names.end()) {
                names.push_back(token.text);
            }
        }
    }
    return names;
}

// lookup runs for every parameter token, repeats included; the first missing value raises, and
// tokens before it keep the values already set.
void TABSLexer::BindParameters(const std::function<std::optional<Value>(const std::string& name)>& lookup) {
    for (StatementTokens& statement : m_statements) {
        for (Token& token : statement.tokens) {
            if (token.tokenType != tktParameter) continue;
            token.paramValue = lookup(token.text);
            if (!token.paramValue) {
                throw EABSException(native::kSqlParameterNotFound,
                                    Format("Value for parameter '%s' not found", token.text.c_str()));
            }
        }
    }
}

// m_end stands in for tokens past the end, carrying where the statement stopped so errors there
// report that position.
TokenStream::TokenStream(const StatementTokens& statement) : m_statement(statement) {
    m_end.line = statement.endLine;
    m_end.column = statement.endColumn;
}

// Reading past the last token gives m_end instead of failing.
const Token& TokenStream::Peek(size_t ahead) const {
    const size_t at = m_position + ahead;
    return at < m_statement.tokens.size() ? m_statement.tokens[at] : m_end;
}

const Token& TokenStream::Next() {
    const Token& token = Peek();
    // Next never moves past the end, so repeated calls there keep returning m_end.
    if (!AtEnd()) ++m_position;
    return token;
}

// The position moves only on a match, leaving it unchanged for the parser to try another
// alternative.
bool TokenStream::AcceptKeyword(std::string_view upperWord) {
    if (!PeekKeyword(upperWord)) return false;
    ++m_position;
    return true;
}

bool TokenStream::AcceptSymbol(std::string_view symbol) {
    if (!PeekSymbol(symbol)) return false;
    ++m_position;
    return true;
}

}  // namespace quorvane
