// The tokenizer: kinds, texts, positions, statements, parameters and every tokenizer error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/common/Errors.h"
#include "store/sql/TABSLexer.h"

namespace quorvane {
namespace {

// "kind:text" per token of the first statement, e.g. "S:Name", "Q:O'Neil".
std::vector<std::string> Kinds(const std::string& text) {
    static const char* const kCodes[] = {"-", "S", "Q", "B", "I", "F", "R", "P", "(", ")", ",", "."};
    TABSLexer lexer(text);
    std::vector<std::string> out;
    // A text that is empty or holds only comments has no statement, and Statement(0) must not be
    // called on it; only the first statement is rendered, so anything after a ';' is ignored.
    if (lexer.StatementCount() == 0) return out;
    for (const Token& token : lexer.Statement(0).tokens)
        out.push_back(std::string(kCodes[token.tokenType]) + ":" + token.text);
    return out;
}

using Strings = std::vector<std::string>;

TEST(LexerTest, TokenKindsAndTexts) {
    // Inside a literal a doubled quote stands for one, as do "]]" in brackets and "\`" in
    // backquotes. A colon joined to a word makes a parameter, while a spaced colon stays a symbol.
    // "1+2-3" shows that signs are separate operators, not part of the number.
    const struct {
        std::string text;
        Strings tokens;
    } cases[] = {
        {"Name = 'O''Neil'", {"S:Name", "S:=", "Q:O'Neil"}},
        {"\"dq \"\"x\"\"\" ''", {"Q:dq \"x\"", "Q:"}},
        {"[Ledgra].[Referrer]", {"B:Ledgra", ".:.", "B:Referrer"}},
        {"[a]]b] `c\\`d` `e` ``", {"B:a]b", "S:c`d", "S:e", "S:"}},
        // No blank between a closing quote and the next word: the quote ends the literal.
        {"REFERDATE >= '1/1/2008'AND REFERDATE <= '1/31/2008'",
         {"S:REFERDATE", "S:>=", "Q:1/1/2008", "R:AND", "S:REFERDATE", "S:<=", "Q:1/31/2008"}},
        {"12 3.5 1E5 1e-3 .5 7. 2E+8", {"I:12", "F:3.5", "F:1E5", "F:1e-3", "F:.5", "F:7.", "F:2E+8"}},
        {"1+2-3", {"I:1", "S:+", "I:2", "S:-", "I:3"}},
        {"a<=b<>c>=d||e|f<g>h",
         {"S:a", "S:<=", "S:b", "S:<>", "S:c", "S:>=", "S:d", "S:||", "S:e", "S:|", "S:f", "S:<", "S:g", "S:>", "S:h"}},
        {"f(x,y)*2/z", {"S:f", "(:(", "S:x", ",:,", "S:y", "):)", "S:*", "I:2", "S:/", "S:z"}},
        {"VITAL# Like 'x%'", {"S:VITAL#", "R:Like", "Q:x%"}},
        {"Ledgra.Source a.b.c", {"S:Ledgra", ".:.", "S:Source", "S:a", ".:.", "S:b", ".:.", "S:c"}},
        {"a -- comment = b\n b /* c\n d */ c--", {"S:a", "S:b", "S:c"}},
        {"x/**/y", {"S:x", "S:y"}},
        {"\t a \r\n b ", {"S:a", "S:b"}},
        {"position POSITION Position pos", {"R:position", "R:POSITION", "R:Position", "R:pos"}},
        {"word+word-word", {"S:word", "S:+", "S:word", "S:-", "S:word"}},
        {"a:b", {"S:a", "P:b"}},
        {"x : y", {"S:x", "S::", "S:y"}},
        {"a ] b]c", {"S:a", "S:]", "S:b", "S:]c"}},  // a stray "]" is a word of its own, not a stall
    };
    // The input text is streamed after a mismatch, so each failing case names itself.
    for (const auto& c : cases) EXPECT_EQ(Kinds(c.text), c.tokens) << c.text;
}

TEST(LexerTest, ParametersAreNamedAndQuestionMarksNumbered) {
    // ":first" is used twice but listed once, so names come in first-use order without duplicates.
    // The two "?" are the second and fifth parameters, yet become Param1 and Param2, because only
    // question marks are counted.
    TABSLexer lexer("a = :first AND b = ? AND c = :'two words' AND d = :[br] AND e = ? AND f = :first");
    EXPECT_EQ(lexer.ParameterNames(), (Strings{"first", "Param1", "two words", "br", "Param2"}));
    // The parameter token's text is the decoded name: the doubled quote collapses to one, and "?"
    // already carries its generated name.
    EXPECT_EQ(Kinds("x = :\"q\"\"q\" ?"), (Strings{"S:x", "S:=", "P:q\"q", "P:Param1"}));
}

TEST(LexerTest, BindingGivesEveryParameterItsValueOrRefusesTheMissingOne) {
    TABSLexer lexer("a = :x AND b = ?");
    // The callback receives each parameter's name, including a generated one, and its result is
    // stored in that token's paramValue.
    lexer.BindParameters([](const std::string& name) -> std::optional<Value> { return Value::String(name + "!"); });
    // Tokens are a, =, :x, AND, b, =, ?, so the parameters sit at indexes 2 and 6.
    const std::vector<Token>& tokens = lexer.Statement(0).tokens;
    EXPECT_EQ(tokens[2].paramValue->s, "x!");
    EXPECT_EQ(tokens[6].paramValue->s, "Param1!");

    TABSLexer missing("a = :x");
    try {
        // An empty optional means no value; binding must throw rather than leave the token
        // unbound, and ADD_FAILURE catches the case where nothing is thrown.
        missing.BindParameters([](const std::string&) { return std::optional<Value>(); });
        ADD_FAILURE();
    } catch (const EABSException& e) {
        EXPECT_EQ(e.NativeCode(), native::kSqlParameterNotFound);
        EXPECT_EQ(e.Text(), "Value for parameter 'x' not found");
    }
}

TEST(LexerTest, StatementsSplitAtSemicolonsAndEmptyOnesAreDropped) {
    // The split gives "a = 1", "b = 2", an empty piece between ";;" and a blank piece before the
    // newline; the two empty pieces are dropped, leaving two statements.
    TABSLexer lexer("a = 1; b = 2;; ;\n");
    ASSERT_EQ(lexer.StatementCount(), 2u);
    EXPECT_EQ(lexer.Statement(1).tokens.front().text, "b");
    EXPECT_EQ(TABSLexer("").StatementCount(), 0u);
    // A statement holding only a comment counts as empty just like a blank one.
    EXPECT_EQ(TABSLexer("  -- only a comment").StatementCount(), 0u);
    EXPECT_EQ(TABSLexer("/* a */ ; ").StatementCount(), 0u);
}

TEST(LexerTest, LinesAndColumnsCountFromOne) {
    TABSLexer lexer("Name =\r\n  'x'\n\t[y] /* a\nb */ z");
    const std::vector<Token>& tokens = lexer.Statement(0).tokens;
    ASSERT_EQ(tokens.size(), 5u);
    const std::pair<int, int> positions[] = {{1, 1}, {1, 6}, {2, 3}, {3, 2}, {4, 6}};
    for (size_t i = 0; i < tokens.size(); ++i) {
        EXPECT_EQ(tokens[i].line, positions[i].first) << tokens[i].text;
        EXPECT_EQ(tokens[i].column, positions[i].second) << tokens[i].text;
    }
    // The statement end lies just past its last token: z is at column 6, so the end column is 7.
    EXPECT_EQ(lexer.Statement(0).endLine, 4);
    EXPECT_EQ(lexer.Statement(0).endColumn, 7);
}

TEST(LexerTest, ReservedWordTable) {
    EXPECT_EQ(ReservedWordNumber("ACTION"), 1);
    // Lookup ignores letter case: "and" finds the entry spelled "AND".
    EXPECT_EQ(ReservedWordNumber("and"), 6);
    EXPECT_EQ(ReservedWordNumber("RNDUP"), 291);
    EXPECT_EQ(ReservedWordText(291), "RNDUP");
    // Valid numbers run from 1 to 291; 0 and anything past 291 give an empty text, and an unknown
    // or empty word gives 0.
    EXPECT_EQ(ReservedWordText(0), "");
    EXPECT_EQ(ReservedWordText(292), "");
    EXPECT_EQ(ReservedWordNumber(""), 0);
    EXPECT_EQ(ReservedWordNumber("Referrer"), 0);
    for (const char* word : {"Like", "upper", "TRUE", "Null", "escape", "Unknown", "Between", "In", "Is", "Not",
                             "LTRIM", "TOSTRING", "MIMETOBIN", "HALFEVEN"}) {
        EXPECT_GT(ReservedWordNumber(word), 0) << word;
    }
    // Every entry maps back to its own number.
    for (int number = 1; number <= 291; ++number) {
        // The round trip also proves that no spelling appears twice, since a duplicate would map
        // back to its first number.
        EXPECT_EQ(ReservedWordNumber(ReservedWordText(number)), number) << ReservedWordText(number);
    }
}

TEST(LexerTest, KeywordAndSymbolTests) {
    TABSLexer lexer("and `AND` [and] 'and' = ( ) , . `=`");
    const std::vector<Token>& t = lexer.Statement(0).tokens;
    EXPECT_TRUE(t[0].IsKeyword("AND"));
    EXPECT_FALSE(t[1].IsKeyword("AND")) << "a backquoted name is never reserved";
    // Bracketed and quoted spellings of a reserved word are not keywords either; only the bare
    // word is.
    EXPECT_FALSE(t[2].IsKeyword("AND"));
    EXPECT_FALSE(t[3].IsKeyword("AND"));
    EXPECT_TRUE(t[4].IsSymbol("="));
    EXPECT_TRUE(t[5].IsSymbol("("));
    EXPECT_TRUE(t[6].IsSymbol(")"));
    EXPECT_TRUE(t[7].IsSymbol(","));
    EXPECT_TRUE(t[8].IsSymbol("."));
    EXPECT_FALSE(t[9].IsSymbol("=")) << "a backquoted name is no operator";
}

TEST(LexerTest, TokenizerErrorsCarryTheirPosition) {
    const struct {
        std::string text;
        int code;
        std::string message;
    } cases[] = {
        {"Name = 'abc", native::kSqlUnterminatedString, "Unterminated string at line 1, column 8"},
        {"a = \"x", native::kSqlUnterminatedString, "Unterminated string at line 1, column 5"},
        {"x\n [Name", native::kSqlUnterminatedString, "Unterminated string at line 2, column 2"},
        {"`abc", native::kSqlUnterminatedString, "Unterminated string at line 1, column 1"},
        {"a = 'it''", native::kSqlUnterminatedString, "Unterminated string at line 1, column 5"},
        {"Age = 12a", native::kSqlInvalidNumericSymbol, "Invalid numeric symbol 'a' at line 1, column 9"},
        {"Age = 1.2.3", native::kSqlInvalidNumericSymbol, "Invalid numeric symbol '.' at line 1, column 10"},
        {"Age = 1E", native::kSqlInvalidNumericSymbol, "Invalid numeric symbol 'E' at line 1, column 9"},
        {"Age = 3_", native::kSqlInvalidNumericSymbol, "Invalid numeric symbol '_' at line 1, column 8"},
        {"(a = 1", native::kSqlMissingRightParenthesis, "Missing symbol ')' at line 1, column 7"},
        {"((a = 1); b", native::kSqlMissingRightParenthesis, "Missing symbol ')' at line 1, column 9"},
        {"a = 1)", native::kSqlUnexpectedRightParenthesis, "Unexpected symbol ')' found at line 1, column 6"},
        {"(a))", native::kSqlUnexpectedRightParenthesis, "Unexpected symbol ')' found at line 1, column 4"},
    };
    for (const auto& c : cases) {
        try {
            TABSLexer lexer(c.text);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const EABSException& e) {
            EXPECT_EQ(e.NativeCode(), c.code) << c.text;
            EXPECT_EQ(e.Text(), c.message) << c.text;
        }
    }
}

TEST(LexerTest, ParenthesesInsideStringsAndCommentsDoNotCount) {
    // The constructor checks parenthesis balance, so this only passes because parentheses inside
    // strings, bracketed names and both comment kinds are skipped.
    EXPECT_NO_THROW(TABSLexer("a = '(' -- )\n AND b = [)] /* ( */"));
}

TEST(LexerTest, TokenStreamEndsWithAnEndTokenAtTheStatementsEnd) {
    TABSLexer lexer("a = 1 ;b");
    // The stream covers only statement 0, "a = 1 ", and stops before the ';'.
    TokenStream stream(lexer.Statement(0));
    EXPECT_EQ(stream.Next().text, "a");
    EXPECT_TRUE(stream.AcceptSymbol("="));
    // A failed Accept consumes nothing, so the next token read is still "1".
    EXPECT_FALSE(stream.AcceptKeyword("AND"));
    EXPECT_EQ(stream.Next().text, "1");
    EXPECT_TRUE(stream.AtEnd());
    const Token& end = stream.Next();
    EXPECT_EQ(end.tokenType, tktNone);
    // The end token sits at the statement's end, the ';' at column 7, and not at column 6 just
    // after "1".
    EXPECT_EQ(end.column, 7);
    stream.SetPosition(0);
    // After rewinding to 0, Peek(2) looks two tokens ahead without consuming them: a, =, 1.
    EXPECT_EQ(stream.Peek(2).text, "1");
}

}  // namespace
}  // namespace quorvane
