// The recursive-descent parser of conditions and values (TABSExpressionParser in TABSExpression.h).
//
// Every production answers null and puts the stream back where it started when it does not match, so
// the caller can try its next alternative. A predicate reads its left value once and then looks at
// the operator that follows: trying "value comp-op value", "value LIKE ...", ... one after the other
// would read the same value again each time, which is slow for nested parentheses and gives the same
// outcome. Once an operator that only one alternative can use has been read (a comparison operator,
// LIKE, BETWEEN, IN, AND, OR, NOT, a sign), its operand must follow: no other alternative could use the
// operator, so a missing operand is an error at once, reported where it is missing.
//
// Failures that may be backtracked over are remembered with their position; when the parse as a whole
// fails, the one furthest into the text is the most telling and is reported.
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <limits>

#include "store/common/Errors.h"
#include "store/common/Format.h"
#include "store/sql/ExpressionCast.h"
#include "store/sql/ExpressionDates.h"
#include "store/sql/TABSExpression.h"

namespace quorvane {

namespace {

// Appends the token's line and column to a message, so each error names where in the text it
// arises.
std::string AtPosition(const std::string& text, const Token& token) {
    return text + Format(" at line %d, column %d", token.line, token.column);
}

// The six comparison operators of a predicate; a token counts only if it is one of these symbols.
bool IsComparisonOperator(const Token& token) {
    static constexpr std::string_view kOperators[] = {"=", "<>", "<", ">", "<=", ">="};
    for (std::string_view op : kOperators) {
        if (token.IsSymbol(op)) return true;
    }
    return false;
}

// A name token usable as a field or table name: a bare word that is not reserved, a bracketed name
// or a backquoted name.
bool IsName(const Token& token) {
    // A bare word counts only when the tokenizer did not mark it as an operator; a bracketed name
    // always counts.
    return (token.tokenType == tktString && !token.isOperator) || token.tokenType == tktBracketedString;
}

// The functions the language evaluates; any other reserved word written as a call is refused.
enum class FunctionForm { kOneArgument, kSubstring, kPosition };

// The form decides which separators Call accepts between the arguments and how many it reads.
struct FunctionSpec {
    std::string_view name;
    FunctionForm form;
};

// POS and POSITION share one form, so they accept the same arguments; the node keeps the table's
// spelling of the name, not the token's.
constexpr FunctionSpec kFunctions[] = {
    {"UPPER", FunctionForm::kOneArgument},   {"LOWER", FunctionForm::kOneArgument},
    {"TRIM", FunctionForm::kOneArgument},    {"LTRIM", FunctionForm::kOneArgument},
    {"RTRIM", FunctionForm::kOneArgument},   {"LENGTH", FunctionForm::kOneArgument},
    {"SUBSTRING", FunctionForm::kSubstring}, {"POS", FunctionForm::kPosition},
    {"POSITION", FunctionForm::kPosition},
};

// Reserved words of the grammar itself: followed by "(" they are not a call of a function.
bool IsGrammarWord(const Token& token) {
    // Keyword returns null for these words even when "(" follows, so "x = NOT (y)" reports an
    // unexpected 'NOT' rather than an unsupported function.
    static constexpr std::string_view kWords[] = {"NOT",      "AND",     "OR",     "IN",    "EXISTS", "SELECT", "IS",
                                                  "LIKE",     "BETWEEN", "ESCAPE", "ALL",   "ANY",    "SOME",   "FROM",
                                                  "FOR",      "WHERE",   "ON",     "AS",    "VALUES", "USING",  "THEN",
                                                  "ELSE",     "WHEN",    "ORDER",  "GROUP", "HAVING", "UNION",  "INTO",
                                                  "DISTINCT", "TOP",     "BY",     "ASC",   "DESC",   "JOIN",   "SET"};
    for (std::string_view word : kWords) {
        if (token.IsKeyword(word)) return true;
    }
    return false;
}

// The aggregate functions: over the rows of a group in a SELECT, refused anywhere else.
constexpr std::string_view kAggregates[] = {"COUNT", "SUM", "MIN", "MAX", "AVG"};

// Answers the table's spelling of the name, which Aggregate stores as the node's operator, so the
// case of the source text does not matter later.
std::optional<std::string_view> AggregateName(const Token& token) {
    for (std::string_view name : kAggregates) {
        if (token.IsKeyword(name)) return name;
    }
    return std::nullopt;
}

// The cast to unsigned char keeps std::toupper defined for bytes above 127.
std::string UpperWord(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// Only reserved-word tokens can name a function here; any other token answers null.
const FunctionSpec* FindFunction(const Token& token) {
    if (token.tokenType != tktReservedWord) return nullptr;
    for (const FunctionSpec& function : kFunctions) {
        if (token.IsKeyword(function.name)) return &function;
    }
    return nullptr;
}

}  // namespace

// Holds a reference to the caller's token stream, which must outlive the parser, plus the nesting
// depth and the furthest failure noted so far.
struct TABSExpressionParser::Impl {
    explicit Impl(TokenStream& tokens) : t(tokens) {}

    TokenStream& t;
    // The number of Nesting guards alive on the current path through the productions.
    int depth = 0;
    // The failure furthest into the text among those backtracked over.
    bool hasFailure = false;
    size_t failurePosition = 0;
    int failureCode = 0;
    std::string failureText;

    // ---- errors ----

    void NoteFailure(size_t position, int code, std::string text) {
        // Keeps only a failure strictly further than the one held: failures at positions 5 then 5
        // keep the first, while 5 then 8 keep the second.
        if (hasFailure && position <= failurePosition) return;
        hasFailure = true;
        failurePosition = position;
        failureCode = code;
        failureText = std::move(text);
    }

    // Records a failure at the current position without throwing, so the production can still back
    // off; at the end of input it records "unexpected end" instead.
    void NoteTokenExpected(std::string_view expected) {
        const Token& found = t.Peek();
        if (found.tokenType == tktNone) {
            NoteFailure(t.Position(), native::kSqlUnexpectedEnd,
                        AtPosition("Unexpected end of SQL command found", found));
        } else {
            NoteFailure(t.Position(), native::kSqlTokenExpected,
                        AtPosition(Format("Token '%s' expected, but '%s' found", std::string(expected).c_str(),
                                          found.text.c_str()),
                                   found));
        }
    }

    // An error at the current token: the remembered failure when it lies further, "Unexpected end of
    // SQL command" at the end, else `format` with the token's text.
    [[noreturn]] void FailHere(int code, const char* format) {
        // A failure noted strictly beyond the current token wins, since it got further into the
        // text; for "a IS MAYBE" the parse backs off to IS, and this reports "Token 'TRUE'
        // expected, but 'MAYBE' found".
        if (hasFailure && failurePosition > t.Position()) throw EABSException(failureCode, failureText);
        const Token& found = t.Peek();
        if (found.tokenType == tktNone) {
            throw EABSException(native::kSqlUnexpectedEnd, AtPosition("Unexpected end of SQL command found", found));
        }
        throw EABSException(code, AtPosition(Format(format, found.text.c_str()), found));
    }

    // Unlike FailHere, throws at once for the current token and ignores any remembered failure.
    [[noreturn]] void FailTokenExpected(std::string_view expected) {
        const Token& found = t.Peek();
        if (found.tokenType == tktNone) {
            throw EABSException(native::kSqlUnexpectedEnd, AtPosition("Unexpected end of SQL command found", found));
        }
        throw EABSException(
            native::kSqlTokenExpected,
            AtPosition(Format("Token '%s' expected, but '%s' found", std::string(expected).c_str(), found.text.c_str()),
                       found));
    }

    // Consumes the symbol when it is there; otherwise reports what stands in its place.
    void ExpectSymbol(std::string_view symbol) {
        if (!t.AcceptSymbol(symbol)) FailTokenExpected(symbol);
    }

    void ExpectKeyword(std::string_view word) {
        if (!t.AcceptKeyword(word)) FailTokenExpected(word);
    }

    // Reports at the given token, which may lie behind the current position, such as a function
    // name whose "(" was only peeked at.
    [[noreturn]] void FailNotSupported(const Token& token) {
        throw EABSException(native::kSqlFunctionNotSupported,
                            AtPosition(Format("Function '%s' is not supported", token.text.c_str()), token));
    }

    // Counts nesting through parentheses and calls, so that no text can exhaust the stack.
    class Nesting {
    public:
        // The count rises on entry and fails past kMaxNesting; the destructor lowers it again when
        // the guarded production returns or a later error unwinds through it.
        explicit Nesting(Impl& impl) : m_impl(impl) {
            if (++m_impl.depth > kMaxNesting) {
                throw EABSException(native::kSqlNestingTooDeep,
                                    AtPosition("Expression nested too deeply", m_impl.t.Peek()));
            }
        }
        ~Nesting() { --m_impl.depth; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Impl& m_impl;
    };

    // ---- nodes ----

    static ExpressionSyntaxPtr Node(ExpressionSyntax::Kind kind, const Token& first) {
        // Each syntax node keeps the text and position of its first token for later messages.
        auto node = std::make_unique<ExpressionSyntax>();
        node->kind = kind;
        node->firstText = first.text;
        node->line = first.line;
        node->column = first.column;
        return node;
    }

    static ExpressionSyntaxPtr Constant(const Token& first, ExpressionType type, Value value) {
        ExpressionSyntaxPtr node = Node(ExpressionSyntax::Kind::kConstant, first);
        node->constantType = type;
        node->constant = std::move(value);
        return node;
    }

    static ExpressionSyntaxPtr Unary(ExpressionSyntax::Kind kind, const Token& first, ExpressionSyntaxPtr operand) {
        ExpressionSyntaxPtr node = Node(kind, first);
        node->args.push_back(std::move(operand));
        return node;
    }

    // ---- conditions ----

    ExpressionSyntaxPtr Condition() { return Chain("OR", ExpressionSyntax::Kind::kOr, &Impl::AndTerm); }

    // OR chains AND terms, so AND binds tighter: "a OR b AND c" gives OR(a, AND(b, c)).
    ExpressionSyntaxPtr AndTerm() { return Chain("AND", ExpressionSyntax::Kind::kAnd, &Impl::NotTerm); }

    // operand { keyword operand } as one node holding every operand.
    ExpressionSyntaxPtr Chain(std::string_view keyword, ExpressionSyntax::Kind kind,
                              ExpressionSyntaxPtr (Impl::*operand)()) {
        // "a OR b OR c" becomes one node with three operands; a single operand is returned
        // unwrapped, and an operand missing after the keyword is an error at once.
        const Token& first = t.Peek();
        ExpressionSyntaxPtr left = (this->*operand)();
        if (left == nullptr || !t.PeekKeyword(keyword)) return left;
        ExpressionSyntaxPtr node = Node(kind, first);
        node->args.push_back(std::move(left));
        while (t.AcceptKeyword(keyword)) {
            ExpressionSyntaxPtr next = (this->*operand)();
            if (next == nullptr) {
                FailHere(kind == ExpressionSyntax::Kind::kOr ? native::kSqlBooleanExpectedAfterOr
                                                             : native::kSqlBooleanExpectedAfterAnd,
                         "Boolean expression expected, but '%s' found");
            }
            node->args.push_back(std::move(next));
        }
        return node;
    }

    // NOT takes an IsTest and not another NotTerm, so "NOT NOT x" is refused while "NOT (NOT x)"
    // parses.
    ExpressionSyntaxPtr NotTerm() {
        const Token& first = t.Peek();
        if (!t.AcceptKeyword("NOT")) return IsTest();
        ExpressionSyntaxPtr operand = IsTest();
        if (operand == nullptr) FailHere(native::kSqlBooleanExpected, "Boolean expression expected, but '%s' found");
        return Unary(ExpressionSyntax::Kind::kNot, first, std::move(operand));
    }

    // primary [ IS [ NOT ] ( TRUE | FALSE | UNKNOWN ) ]
    ExpressionSyntaxPtr IsTest() {
        // IS TRUE gives the primary itself and IS FALSE gives its NOT; IS NOT swaps the two; IS
        // [NOT] UNKNOWN becomes a null test of the primary.
        const Token& first = t.Peek();
        ExpressionSyntaxPtr primary = Primary();
        if (primary == nullptr || !t.PeekKeyword("IS")) return primary;
        // Remembered so that an IS not followed by TRUE, FALSE or UNKNOWN can be handed back to
        // the caller.
        const size_t isAt = t.Position();
        t.Next();
        const bool negated = t.AcceptKeyword("NOT");
        if (t.AcceptKeyword("TRUE"))
            return negated ? Unary(ExpressionSyntax::Kind::kNot, first, std::move(primary)) : std::move(primary);
        if (t.AcceptKeyword("FALSE"))
            return negated ? std::move(primary) : Unary(ExpressionSyntax::Kind::kNot, first, std::move(primary));
        if (t.AcceptKeyword("UNKNOWN")) {
            ExpressionSyntaxPtr node = Unary(ExpressionSyntax::Kind::kIsNull, first, std::move(primary));
            node->negated = negated;
            return node;
        }
        // Any other word after IS is noted as a failure and IS is put back, so the caller sees it
        // as the next token and the note can still surface later.
        NoteTokenExpected("TRUE");
        t.SetPosition(isAt);
        return primary;
    }

    // A predicate is tried first because it may start with "(": in "(a + 1) > 2" the parenthesis
    // is part of the left value.
    ExpressionSyntaxPtr Primary() {
        const size_t start = t.Position();
        if (ExpressionSyntaxPtr predicate = Predicate()) return predicate;
        // For "(a = 1 OR b = 2)" the predicate attempt failed because the parenthesised value met
        // "=" instead of ")", so the parenthesis is read again as an enclosed condition.
        if (t.PeekSymbol("(")) {
            Nesting nesting(*this);
            t.Next();
            ExpressionSyntaxPtr condition = Condition();
            if (condition != nullptr && t.AcceptSymbol(")")) return condition;
            if (condition != nullptr) NoteTokenExpected(")");
            // Backs off to the "(" so a plain value can be tried from the same place.
            t.SetPosition(start);
        }
        // A bare value, such as a boolean field, stands as a condition on its own.
        return ValueExpression();
    }

    // Reads the left value once and then picks the predicate from the token that follows; when
    // none fits, the stream goes back to the start and null is returned.
    ExpressionSyntaxPtr Predicate() {
        const Token& first = t.Peek();
        if (t.AcceptKeyword("TRUE")) return Constant(first, ExpressionType::kBoolean, Value::Boolean(true));
        if (t.AcceptKeyword("FALSE")) return Constant(first, ExpressionType::kBoolean, Value::Boolean(false));
        if (t.PeekKeyword("EXISTS")) FailNotSupported(first);

        const size_t start = t.Position();
        ExpressionSyntaxPtr left = ValueExpression();
        if (left == nullptr) return nullptr;

        const Token& op = t.Peek();
        if (IsComparisonOperator(op)) {
            t.Next();
            // Comparisons with ALL, ANY or SOME introduce a subquery and are refused at the
            // quantifier.
            if (t.PeekKeyword("ALL") || t.PeekKeyword("ANY") || t.PeekKeyword("SOME")) FailNotSupported(t.Peek());
            ExpressionSyntaxPtr node = Node(ExpressionSyntax::Kind::kCompare, first);
            node->op = op.text;
            node->args.push_back(std::move(left));
            // The node's operator is the token's own text, one of the six comparison symbols.
            node->args.push_back(RequireValue());
            return node;
        }
        bool negated = false;
        // NOT is consumed only when LIKE, BETWEEN or IN follows it; otherwise it is left for the
        // condition levels.
        if (t.PeekKeyword("NOT") &&
            (t.PeekKeyword("LIKE", 1) || t.PeekKeyword("BETWEEN", 1) || t.PeekKeyword("IN", 1))) {
            t.Next();
            negated = true;
        }
        if (t.AcceptKeyword("LIKE")) return Like(first, std::move(left), negated);
        if (t.AcceptKeyword("BETWEEN")) {
            ExpressionSyntaxPtr node = Node(ExpressionSyntax::Kind::kBetween, first);
            node->negated = negated;
            node->args.push_back(std::move(left));
            node->args.push_back(RequireValue());
            // The low bound is a value and cannot swallow the AND, so "x BETWEEN 1 AND 5 AND y =
            // 2" gives BETWEEN(x, 1, 5) inside an AND with "y = 2".
            ExpectKeyword("AND");
            node->args.push_back(RequireValue());
            return node;
        }
        if (t.AcceptKeyword("IN")) return In(first, std::move(left), negated);
        // Only IS NULL and IS NOT NULL belong to a predicate; IS TRUE and the like fall through to
        // the rewind and are handled by IsTest.
        if (t.PeekKeyword("IS")) {
            const bool notNull = t.PeekKeyword("NOT", 1);
            if (t.PeekKeyword("NULL", notNull ? 2 : 1)) {
                // Skips the two or three tokens already peeked at.
                t.SetPosition(t.Position() + (notNull ? 3 : 2));
                ExpressionSyntaxPtr node = Unary(ExpressionSyntax::Kind::kIsNull, first, std::move(left));
                node->negated = notNull;
                return node;
            }
        }
        // No predicate operator followed the value, so it is given back for the caller to read
        // again.
        t.SetPosition(start);
        return nullptr;
    }

    ExpressionSyntaxPtr Like(const Token& first, ExpressionSyntaxPtr value, bool negated) {
        ExpressionSyntaxPtr node = Node(ExpressionSyntax::Kind::kLike, first);
        node->negated = negated;
        node->args.push_back(std::move(value));
        node->args.push_back(RequireValue());
        if (t.AcceptKeyword("ESCAPE")) {
            const Token& escape = t.Peek();
            if (escape.tokenType != tktQuotedString) FailTokenExpected("string");
            // The length is counted in bytes of the token text, so an empty escape string is
            // refused as well as a longer one.
            if (escape.text.size() != 1) {
                throw EABSException(
                    native::kSqlInvalidEscapeLength,
                    AtPosition("Invalid escape character length (should be a single character)", escape));
            }
            node->escape = escape.text[0];
            t.Next();
        }
        return node;
    }

    // The list holds at least one value, so "IN ()" is an error; the values follow the tested
    // value in the node's operands.
    ExpressionSyntaxPtr In(const Token& first, ExpressionSyntaxPtr value, bool negated) {
        ExpressionSyntaxPtr node = Node(ExpressionSyntax::Kind::kIn, first);
        node->negated = negated;
        node->args.push_back(std::move(value));
        Nesting nesting(*this);
        ExpectSymbol("(");
        // A subquery in the list is refused at the SELECT.
        if (t.PeekKeyword("SELECT")) FailNotSupported(t.Peek());
        do {
            node->args.push_back(RequireValue());
        } while (t.AcceptSymbol(","));
        ExpectSymbol(")");
        return node;
    }

    // ---- values ----

    ExpressionSyntaxPtr RequireValue() {
        // Used where a value must follow an operator already consumed, so its absence is an error
        // at once rather than a backtrack.
        ExpressionSyntaxPtr value = ValueExpression();
        if (value == nullptr) FailHere(native::kSqlUnexpectedToken, "Unexpected token '%s' found");
        return value;
    }

    // Concatenation binds loosest among the value operators: "a + b || c" gives CONCAT(a + b, c),
    // and a chain of "||" becomes one node.
    ExpressionSyntaxPtr ValueExpression() {
        const Token& first = t.Peek();
        ExpressionSyntaxPtr left = Sum();
        if (left == nullptr || !t.PeekSymbol("||")) return left;
        ExpressionSyntaxPtr node = Node(ExpressionSyntax::Kind::kConcat, first);
        node->args.push_back(std::move(left));
        while (t.AcceptSymbol("||")) node->args.push_back(Require(&Impl::Sum));
        return node;
    }

    // Sum works over terms, so "*" and "/" bind tighter than "+" and "-".
    ExpressionSyntaxPtr Sum() { return Operation("+-", ExpressionSyntax::Kind::kSum, &Impl::Term); }
    ExpressionSyntaxPtr Term() { return Operation("*/", ExpressionSyntax::Kind::kProduct, &Impl::Factor); }

    // operand { op operand } as one node holding every operand and its operator.
    ExpressionSyntaxPtr Operation(std::string_view operators, ExpressionSyntax::Kind kind,
                                  ExpressionSyntaxPtr (Impl::*operand)()) {
        // Only one-character operator tokens from the given set continue the chain, so a
        // two-character "||" ends it.
        const Token& first = t.Peek();
        ExpressionSyntaxPtr left = (this->*operand)();
        if (left == nullptr) return nullptr;
        ExpressionSyntaxPtr node;
        while (true) {
            const Token& op = t.Peek();
            if (!op.isOperator || op.text.size() != 1 || operators.find(op.text[0]) == std::string_view::npos) break;
            t.Next();
            if (node == nullptr) {
                node = Node(kind, first);
                node->args.push_back(std::move(left));
                // The first operand gets operators[0] as a placeholder so each operator sits
                // beside its operand: "a - b + c" yields ops "+-+" with operands a, b, c.
                node->ops += operators[0];
            }
            node->args.push_back(Require(operand));
            node->ops += op.text[0];
        }
        return node != nullptr ? std::move(node) : std::move(left);
    }

    ExpressionSyntaxPtr Require(ExpressionSyntaxPtr (Impl::*production)()) {
        ExpressionSyntaxPtr result = (this->*production)();
        if (result == nullptr) FailHere(native::kSqlUnexpectedToken, "Unexpected token '%s' found");
        return result;
    }

    // At most one sign is read, and it applies to an Operand, so "-a * b" is (-a) * b and "- -1"
    // is refused.
    ExpressionSyntaxPtr Factor() {
        const Token& first = t.Peek();
        if (first.IsSymbol("-") || first.IsSymbol("+")) {
            t.Next();
            ExpressionSyntaxPtr operand = Require(&Impl::Operand);
            // A unary plus adds no node.
            if (first.IsSymbol("+")) return operand;
            return Negate(first, std::move(operand));
        }
        return Operand();
    }

    // A negated number constant folds into the constant.
    static ExpressionSyntaxPtr Negate(const Token& first, ExpressionSyntaxPtr operand) {
        // The most negative integer cannot be negated in 64 bits, so such a constant (possible
        // from a parameter) gets a negate node instead; "-(5)" folds too, as Parenthesised returns
        // the inner constant itself.
        if (operand->IsConstant() && operand->constantType == ExpressionType::kInteger &&
            operand->constant.i != std::numeric_limits<int64_t>::min()) {
            operand->constant.i = -operand->constant.i;
        } else if (operand->IsConstant() && operand->constantType == ExpressionType::kFloat) {
            operand->constant.f = -operand->constant.f;
        } else {
            return Unary(ExpressionSyntax::Kind::kNegate, first, std::move(operand));
        }
        // The folded constant now starts at the sign, in both its text and its position.
        operand->firstText = "-" + operand->firstText;
        operand->line = first.line;
        operand->column = first.column;
        return operand;
    }

    // A token that cannot begin a value answers null without being consumed, so the caller can
    // back off.
    ExpressionSyntaxPtr Operand() {
        const Token& token = t.Peek();
        switch (token.tokenType) {
            case tktInt:
            case tktFloat:
                t.Next();
                return Number(token);
            case tktQuotedString:
                t.Next();
                return Constant(token, ExpressionType::kString,
                                token.text.empty() ? Value::Null() : Value::String(token.text));
            case tktParameter:
                t.Next();
                return Parameter(token);
            case tktLeftParenthesis:
                return Parenthesised();
            case tktReservedWord:
                return Keyword(token);
            case tktString:
            case tktBracketedString:
                // A bare word marked as an operator is not a name, and no value starts with it.
                return IsName(token) ? FieldOrCall(token) : nullptr;
            default:
                return nullptr;
        }
    }

    static ExpressionSyntaxPtr Number(const Token& token) {
        if (token.tokenType == tktInt) {
            errno = 0;
            char* end = nullptr;
            const long long value = std::strtoll(token.text.c_str(), &end, 10);
            // The whole text must convert without a range error; "9223372036854775808" overflows
            // strtoll and becomes the float 9.223372036854775808e18.
            if (errno == 0 && end != nullptr && *end == '\0') {
                return Constant(token, ExpressionType::kInteger, Value::Integer(value));
            }
            // Too large for 64 bits: kept as a float rather than cut.
        }
        return Constant(token, ExpressionType::kFloat, Value::Float(std::strtod(token.text.c_str(), nullptr)));
    }

    // The value comes bound to the token; an unbound parameter is an error, reported without a
    // position.
    static ExpressionSyntaxPtr Parameter(const Token& token) {
        if (!token.paramValue) {
            throw EABSException(native::kSqlParameterNotFound,
                                Format("Value for parameter '%s' not found", token.text.c_str()));
        }
        const Value& value = *token.paramValue;
        // An empty string parameter is null, as an empty literal is.
        if (value.kind == Value::Kind::kString && value.s.empty()) {
            return Constant(token, ExpressionType::kString, Value::Null());
        }
        return Constant(token, ExpressionTypeOf(value.kind), value);
    }

    // Only a value is accepted inside; for "(a = 1)" the "(" is given back so Primary can read a
    // condition there.
    ExpressionSyntaxPtr Parenthesised() {
        const size_t start = t.Position();
        Nesting nesting(*this);
        t.Next();
        if (t.PeekKeyword("SELECT")) FailNotSupported(t.Peek());
        ExpressionSyntaxPtr value = ValueExpression();
        if (value != nullptr && t.AcceptSymbol(")")) return value;
        if (value != nullptr) NoteTokenExpected(")");
        t.SetPosition(start);
        return nullptr;
    }

    // Returns null for a word that starts no value, leaving the caller to report or back off.
    ExpressionSyntaxPtr Keyword(const Token& token) {
        if (token.IsKeyword("NULL")) {
            t.Next();
            return Constant(token, ExpressionType::kNull, Value::Null());
        }
        if (token.IsKeyword("TRUE") || token.IsKeyword("FALSE")) {
            t.Next();
            return Constant(token, ExpressionType::kBoolean, Value::Boolean(token.IsKeyword("TRUE")));
        }
        // The literal's keyword must be followed by a quoted string, which is converted at parse
        // time.
        if (token.IsKeyword("DATE") || token.IsKeyword("TIME") || token.IsKeyword("TIMESTAMP"))
            return DateLiteral(token);
        if (const FunctionSpec* function = FindFunction(token)) return Call(token, *function);
        // An aggregate or CAST name without a following "(" is not taken as a call and answers
        // null.
        if (std::optional<std::string_view> aggregate = AggregateName(token); aggregate && t.PeekSymbol("(", 1)) {
            return Aggregate(token, *aggregate);
        }
        if (token.IsKeyword("CAST") && t.PeekSymbol("(", 1)) return Cast(token);
        if (token.IsKeyword("CASE")) return Case(token);
        // Any other reserved word written as a call is refused as an unsupported function; words
        // of the grammar answer null instead.
        if (t.PeekSymbol("(", 1) && !IsGrammarWord(token)) FailNotSupported(token);
        return nullptr;
    }

    // Checks the literal's kind by keyword, and anything other than DATE or TIME is treated as
    // TIMESTAMP.
    ExpressionSyntaxPtr DateLiteral(const Token& keyword) {
        t.Next();
        const Token& text = t.Peek();
        if (text.tokenType != tktQuotedString) FailTokenExpected("string");
        t.Next();
        if (keyword.IsKeyword("DATE")) {
            if (std::optional<int32_t> day = DateLiteralValue(text.text)) {
                return Constant(keyword, ExpressionType::kDate, Value::Date(*day));
            }
            throw EABSException(
                native::kSqlDateStringExpected,
                AtPosition(Format("Date string expected \"YYYY-MM-DD\", but found \"%s\"", text.text.c_str()), text));
        }
        if (keyword.IsKeyword("TIME")) {
            if (std::optional<int32_t> ms = TimeLiteralValue(text.text)) {
                return Constant(keyword, ExpressionType::kTime, Value::Time(*ms));
            }
            throw EABSException(
                native::kSqlTimeStringExpected,
                AtPosition(Format("Time string expected \"HH:MM:SS\", but found \"%s\"", text.text.c_str()), text));
        }
        if (std::optional<int64_t> dateTime = TimestampLiteralValue(text.text)) {
            return Constant(keyword, ExpressionType::kDateTime, Value::DateTime(*dateTime));
        }
        throw EABSException(
            native::kSqlTimestampStringExpected,
            AtPosition(Format("Timestamp string expected \"YYYY-MM-DD HH:MM:SS\", but found \"%s\"", text.text.c_str()),
                       text));
    }

    // FindFunction did not look for "(", so "UPPER" without one fails here with "(" expected.
    ExpressionSyntaxPtr Call(const Token& name, const FunctionSpec& function) {
        t.Next();
        Nesting nesting(*this);
        ExpectSymbol("(");
        ExpressionSyntaxPtr node = Node(ExpressionSyntax::Kind::kFunction, name);
        node->op = std::string(function.name);
        node->args.push_back(Argument(name));
        if (function.form == FunctionForm::kSubstring) {
            // SUBSTRING takes its start after "," or FROM and an optional length after "," or FOR,
            // and the two may be mixed: "SUBSTRING(s, 2 FOR 3)" parses.
            if (!t.AcceptSymbol(",") && !t.AcceptKeyword("FROM")) FailTokenExpected("FROM");
            node->args.push_back(Argument(name));
            if (t.AcceptSymbol(",") || t.AcceptKeyword("FOR")) node->args.push_back(Argument(name));
        } else if (function.form == FunctionForm::kPosition) {
            // POSITION takes its second argument after "," or IN; the first value stops before IN,
            // as IN is not a value operator.
            if (!t.AcceptSymbol(",") && !t.AcceptKeyword("IN")) FailTokenExpected("IN");
            node->args.push_back(Argument(name));
        }
        ExpectSymbol(")");
        return node;
    }

    // name "(" ( "*" | [ DISTINCT | ALL ] value ) ")"; "*" only for COUNT.
    ExpressionSyntaxPtr Aggregate(const Token& name, std::string_view upperName) {
        t.Next();
        Nesting nesting(*this);
        ExpectSymbol("(");
        ExpressionSyntaxPtr node = Node(ExpressionSyntax::Kind::kAggregate, name);
        node->op = std::string(upperName);
        if (upperName == "COUNT" && t.AcceptSymbol("*")) {
            ExpectSymbol(")");
            return node;
        }
        if (t.AcceptKeyword("DISTINCT")) {
            node->distinct = true;
        } else {
            // ALL is accepted and changes nothing; only DISTINCT sets a flag.
            t.AcceptKeyword("ALL");
        }
        node->args.push_back(Argument(name));
        ExpectSymbol(")");
        return node;
    }

    // CAST "(" value AS type [ "(" size [ "," scale ] ")" ] ")"
    ExpressionSyntaxPtr Cast(const Token& keyword) {
        t.Next();
        Nesting nesting(*this);
        ExpectSymbol("(");
        ExpressionSyntaxPtr node = Node(ExpressionSyntax::Kind::kCast, keyword);
        node->args.push_back(Argument(keyword));
        ExpectKeyword("AS");
        const Token& type = t.Peek();
        const bool word = type.tokenType == tktReservedWord || (type.tokenType == tktString && !type.isOperator);
        std::string name = word ? UpperWord(type.text) : std::string();
        const std::optional<FieldType> castType = word ? CastTypeFromName(name) : std::nullopt;
        if (!castType) {
            // At the end of input this reports an unexpected end; any other token that names no
            // type is a data type error.
            if (type.tokenType == tktNone) FailTokenExpected("type");
            throw EABSException(native::kSqlDataTypeExpected,
                                AtPosition(Format("Data type expected, but '%s' found", type.text.c_str()), type));
        }
        t.Next();
        // DOUBLE PRECISION is read as DOUBLE, and PRECISION is optional.
        if (name == "DOUBLE") t.AcceptKeyword("PRECISION");
        node->castType = *castType;
        node->castTypeName = std::move(name);
        if (t.AcceptSymbol("(")) {
            node->castSize = CastSize();
            // The scale is checked like a size and then discarded.
            if (t.AcceptSymbol(",")) CastSize();  // a scale: floats keep every digit
            ExpectSymbol(")");
        }
        ExpectSymbol(")");
        return node;
    }

    // A token that is not an integer counts as -1 and is refused; a number too large for strtoll
    // clamps to its maximum and is refused by the same upper bound.
    uint32_t CastSize() {
        const Token& size = t.Peek();
        const long long value = size.tokenType == tktInt ? std::strtoll(size.text.c_str(), nullptr, 10) : -1;
        if (value < 0 || value > std::numeric_limits<int32_t>::max()) {
            throw EABSException(native::kSqlIntegerExpected,
                                AtPosition(Format("Integer expected, but '%s' found", size.text.c_str()), size));
        }
        t.Next();
        return static_cast<uint32_t>(value);
    }

    // CASE [ value ] WHEN w THEN v { WHEN w THEN v } [ ELSE v ] END; with a value after CASE each w is
    // a value compared with it, else each w is a condition.
    ExpressionSyntaxPtr Case(const Token& keyword) {
        t.Next();
        Nesting nesting(*this);
        ExpressionSyntaxPtr node = Node(ExpressionSyntax::Kind::kCase, keyword);
        // Anything other than WHEN directly after CASE is read as the CASE value.
        if (!t.PeekKeyword("WHEN")) {
            node->caseOperand = true;
            node->args.push_back(RequireValue());
        }
        // At least one WHEN must follow.
        if (!t.PeekKeyword("WHEN")) FailTokenExpected("WHEN");
        while (t.AcceptKeyword("WHEN")) {
            if (node->caseOperand) {
                node->args.push_back(RequireValue());
            } else {
                ExpressionSyntaxPtr condition = Condition();
                if (condition == nullptr) {
                    FailHere(native::kSqlBooleanExpected, "Boolean expression expected, but '%s' found");
                }
                node->args.push_back(std::move(condition));
            }
            ExpectKeyword("THEN");
            node->args.push_back(RequireValue());
        }
        if (t.AcceptKeyword("ELSE")) {
            node->caseElse = true;
            node->args.push_back(RequireValue());
        }
        ExpectKeyword("END");
        return node;
    }

    // An argument is required; when it is missing, a failure remembered further into the text
    // explains it better and is thrown instead.
    ExpressionSyntaxPtr Argument(const Token& function) {
        ExpressionSyntaxPtr value = ValueExpression();
        if (value != nullptr) return value;
        if (hasFailure && failurePosition > t.Position()) throw EABSException(failureCode, failureText);
        throw EABSException(native::kSqlArgumentExpected,
                            AtPosition(Format("Argument expected for function '%s'", function.text.c_str()), t.Peek()));
    }

    // [table "."] name; a name directly followed by "(" is a call of a function the language lacks.
    ExpressionSyntaxPtr FieldOrCall(const Token& name) {
        if (t.PeekSymbol("(", 1)) FailNotSupported(name);
        t.Next();
        ExpressionSyntaxPtr node = Node(ExpressionSyntax::Kind::kField, name);
        node->name = name.text;
        // Takes "t.f" as a table and a field only when a name follows the dot and no "(" follows
        // that name; otherwise the dot is left unread.
        if (t.PeekSymbol(".") && IsName(t.Peek(1)) && !t.PeekSymbol("(", 2)) {
            t.Next();
            node->table = name.text;
            node->name = t.Next().text;
        }
        return node;
    }
};

TABSExpressionParser::TABSExpressionParser(TokenStream& tokens) : m_impl(std::make_unique<Impl>(tokens)) {}

TABSExpressionParser::~TABSExpressionParser() = default;

// A condition is required for the whole text; when none is found, FailHere reports the furthest
// remembered failure if it lies beyond the current token.
ExpressionSyntaxPtr TABSExpressionParser::ParseCondition() {
    ExpressionSyntaxPtr condition = m_impl->Condition();
    if (condition == nullptr)
        m_impl->FailHere(native::kSqlBooleanExpected, "Boolean expression expected, but '%s' found");
    return condition;
}

// Answers null, without an error, when no value starts at the current token.
ExpressionSyntaxPtr TABSExpressionParser::TryParseValue() {
    return m_impl->ValueExpression();
}

// Leftover tokens are an error; through FailHere a failure noted further in, such as a backtracked
// IS, is reported in its place.
void TABSExpressionParser::ExpectEnd() {
    if (m_impl->t.AtEnd()) return;
    m_impl->FailHere(native::kSqlUnexpectedToken, "Unexpected token '%s' found");
}

}  // namespace quorvane
