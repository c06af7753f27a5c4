// Binding: turns a parsed expression into typed nodes over a row's fields. The decisions that do not
// depend on the row are made here once: which null rule a comparison follows, whether "= ''" is an
// IS NULL test, conversion of a string constant that meets a date, partial compare, the LIKE prefix
// form, and the values of calls whose arguments are all constants.
#include "store/sql/TABSExpression.h"

#include <algorithm>

#include "store/common/Errors.h"
#include "store/common/Format.h"
#include "store/sql/ExpressionDates.h"
#include "store/sql/ExpressionNodes.h"

namespace quorvane {

namespace {

using Kind = ExpressionSyntax::Kind;
using T = ExpressionType;

std::string AtPosition(const std::string& text, const ExpressionSyntax& syntax) {
    return text + Format(" at line %d, column %d", syntax.line, syntax.column);
}

// The types a string constant is converted to when it meets them in a comparison, IN or CASE.
bool IsDateType(T type) {
    return type == T::kDate || type == T::kTime || type == T::kDateTime;
}

// Both widen in arithmetic, and both are accepted as SUBSTRING's numeric arguments.
bool IsNumberType(T type) {
    return type == T::kInteger || type == T::kFloat;
}

// The constants a field may meet under the simple null rule.
bool IsSimpleRuleConstant(const ExpressionSyntax& syntax) {
    return syntax.IsConstant() &&
           (syntax.constantType == T::kString || syntax.constantType == T::kNull || IsDateType(syntax.constantType));
}

// Precondition: `node` is a ConstantNode; callers check IsConstant first, since the cast is not
// checked.
const Value& ConstantOf(const ExpressionNode& node) {
    return static_cast<const ConstantNode&>(node).Constant();
}

struct OperatorName {
    std::string_view text;
    CompareOp op;
};

// Comparison dereferences the search result directly, so the comparison's operator text must be
// one of these six.
constexpr OperatorName kCompareOperators[] = {
    {"=", CompareOp::kEqual},   {"<>", CompareOp::kNotEqual},  {"<", CompareOp::kLess},
    {">", CompareOp::kGreater}, {"<=", CompareOp::kLessEqual}, {">=", CompareOp::kGreaterEqual},
};

struct FunctionName {
    std::string_view name;
    StringFunction function;
};

// POS and POSITION map to the same function; Function rejects any name not listed here.
constexpr FunctionName kFunctionNames[] = {
    {"UPPER", StringFunction::kUpper},         {"LOWER", StringFunction::kLower},
    {"TRIM", StringFunction::kTrim},           {"LTRIM", StringFunction::kLeftTrim},
    {"RTRIM", StringFunction::kRightTrim},     {"LENGTH", StringFunction::kLength},
    {"SUBSTRING", StringFunction::kSubstring}, {"POS", StringFunction::kPosition},
    {"POSITION", StringFunction::kPosition},
};

// Turns one syntax tree into typed nodes, checking operand types as it goes and folding subtrees
// whose operands are all constants. It records each field slot it binds. One Binder serves one
// expression: bind, then take the slots. It keeps only a reference to the resolver, which must
// outlive it.
class Binder {
public:
    Binder(const ExpressionFieldResolver& resolver, ExpressionOptions options)
        : m_resolver(resolver), m_options(options) {}

    // Moves the slots out and leaves the binder's list empty, so call it once, after binding.
    std::vector<int> TakeSlots() { return std::move(m_slots); }

    // The recursive calls bind children first, so each parent checks the types of nodes that are
    // already bound.
    NodePtr Bind(const ExpressionSyntax& syntax) {
        switch (syntax.kind) {
            case Kind::kConstant:
                return std::make_unique<ConstantNode>(syntax.constantType, syntax.constant);
            case Kind::kField:
                return Field(syntax);
            case Kind::kNegate:
                return Negation(syntax);
            case Kind::kSum:
            case Kind::kProduct:
                return Arithmetic(syntax);
            case Kind::kConcat:
                return Concatenation(syntax);
            case Kind::kFunction:
                return Function(syntax);
            case Kind::kCompare:
                return Comparison(syntax);
            case Kind::kLike:
                return Like(syntax);
            case Kind::kIsNull:
                return std::make_unique<IsNullNode>(Bind(*syntax.args[0]), syntax.negated);
            case Kind::kBetween:
                return std::make_unique<BetweenNode>(Bind(*syntax.args[0]), Bind(*syntax.args[1]),
                                                     Bind(*syntax.args[2]), syntax.negated);
            case Kind::kIn:
                return In(syntax);
            case Kind::kNot:
                return std::make_unique<NotNode>(Condition(*syntax.args[0], native::kSqlBooleanExpected));
            case Kind::kAnd:
            case Kind::kOr:
                return Logic(syntax);
            // The aggregate is not computed here: the resolver names the row slot that holds its
            // value, and the node reads that slot.
            case Kind::kAggregate: {
                const ExpressionField value = m_resolver.FindAggregate(syntax);
                return std::make_unique<RowValueNode>(value.type, value.slot);
            }
            case Kind::kCast:
                return Cast(syntax);
            case Kind::kCase:
                return Case(syntax);
        }
        // Reached only for a kind the switch does not list.
        throw EABSException(native::kSqlUnexpectedToken,
                            AtPosition("Unexpected token '" + syntax.firstText + "' found", syntax));
    }

    // A node that must be a condition: boolean, or null (NULL itself).
    NodePtr Condition(const ExpressionSyntax& syntax, int code) {
        // `code` picks the error number, so AND and OR can report which side was not a condition.
        NodePtr node = Bind(syntax);
        if (node->Type() != T::kBoolean && node->Type() != T::kNull) {
            throw EABSException(
                code,
                AtPosition(Format("Boolean expression expected, but '%s' found", syntax.firstText.c_str()), syntax));
        }
        return node;
    }

private:
    NodePtr Field(const ExpressionSyntax& syntax) {
        const std::optional<ExpressionField> field = m_resolver.FindField(syntax.table, syntax.name);
        if (!field) {
            throw EABSException(native::kSqlFieldNotFound, Format("Field '%s' not found", syntax.name.c_str()));
        }
        // Each slot is kept once, in the order first met: "A = 1 OR A = B", with A in slot 2 and B
        // in slot 5, gives [2, 5].
        if (std::find(m_slots.begin(), m_slots.end(), field->slot) == m_slots.end()) m_slots.push_back(field->slot);
        return std::make_unique<FieldNode>(field->type, field->slot);
    }

    [[noreturn]] static void Incompatible(T a, T b, const ExpressionSyntax& at) {
        throw EABSException(native::kSqlIncompatibleOperands,
                            AtPosition(Format("Incompatible types in expression: '%s' and '%s'", ExpressionTypeName(a),
                                              ExpressionTypeName(b)),
                                       at));
    }

    static bool AllConstant(const std::vector<NodePtr>& nodes) {
        return std::all_of(nodes.begin(), nodes.end(), [](const NodePtr& node) { return node->IsConstant(); });
    }

    NodePtr Negation(const ExpressionSyntax& syntax) {
        NodePtr operand = Bind(*syntax.args[0]);
        // NULL passes as if it were a number; any other non-number fails, reported against
        // integer.
        if (!IsNumberType(operand->Type()) && operand->Type() != T::kNull) {
            Incompatible(T::kInteger, operand->Type(), syntax);
        }
        const bool constant = operand->IsConstant();
        NodePtr node = std::make_unique<NegateNode>(std::move(operand));
        return constant ? FoldConstant(std::move(node)) : std::move(node);
    }

    // The type of `a op b`: numbers widen to float ('/' always gives a float), days move a date, two
    // dates give days; null takes the other operand's type.
    static T ArithmeticType(T a, char op, T b, const ExpressionSyntax& at) {
        // The null checks come first, so NULL + date is a date, and NULL / integer stays integer
        // rather than float.
        if (a == T::kNull) return b;
        if (b == T::kNull) return a;
        if (IsNumberType(a) && IsNumberType(b)) {
            return op == '/' || a == T::kFloat || b == T::kFloat ? T::kFloat : T::kInteger;
        }
        // Integer minus date matches no rule and falls to Incompatible; 7 / 2 is float, and date -
        // 30 is a date.
        if (a == T::kDate && b == T::kInteger && (op == '+' || op == '-')) return T::kDate;
        if (a == T::kInteger && b == T::kDate && op == '+') return T::kDate;
        if (a == T::kDate && b == T::kDate && op == '-') return T::kInteger;
        Incompatible(a, b, at);
    }

    NodePtr Arithmetic(const ExpressionSyntax& syntax) {
        std::vector<NodePtr> operands;
        for (const ExpressionSyntaxPtr& arg : syntax.args) operands.push_back(Bind(*arg));
        const bool anyString = std::any_of(operands.begin(), operands.end(),
                                           [](const NodePtr& node) { return node->Type() == T::kString; });
        // A sum made only of '+' with any string operand is a concatenation, so 'A' + 1 + 'B'
        // becomes a ConcatNode; with a '-' anywhere it stays arithmetic, and the string fails in
        // ArithmeticType.
        const bool onlyPlus = syntax.ops.find_first_not_of('+') == std::string::npos;
        if (anyString && syntax.kind == Kind::kSum && onlyPlus) return Concatenated(std::move(operands));
        T type = operands[0]->Type();
        for (size_t k = 1; k < operands.size(); ++k) {
            // The type folds left to right, operand k joining under ops[k]: integer, float,
            // integer under '+' and '-' is float from the second operand on.
            type = ArithmeticType(type, syntax.ops[k], operands[k]->Type(), *syntax.args[k]);
        }
        const bool constant = AllConstant(operands);
        NodePtr node = std::make_unique<ArithmeticNode>(type, std::move(operands), syntax.ops);
        return constant ? FoldConstant(std::move(node)) : std::move(node);
    }

    NodePtr Concatenation(const ExpressionSyntax& syntax) {
        std::vector<NodePtr> operands;
        for (const ExpressionSyntaxPtr& arg : syntax.args) operands.push_back(Bind(*arg));
        return Concatenated(std::move(operands));
    }

    // Shared by '||' and string '+', so both fold their constants the same way.
    static NodePtr Concatenated(std::vector<NodePtr> operands) {
        const bool constant = AllConstant(operands);
        NodePtr node = std::make_unique<ConcatNode>(std::move(operands));
        return constant ? FoldConstant(std::move(node)) : std::move(node);
    }

    NodePtr Function(const ExpressionSyntax& syntax) {
        const auto found = std::find_if(std::begin(kFunctionNames), std::end(kFunctionNames),
                                        [&](const FunctionName& f) { return f.name == syntax.op; });
        if (found == std::end(kFunctionNames)) {
            throw EABSException(native::kSqlFunctionNotSupported,
                                AtPosition(Format("Function '%s' is not supported", syntax.firstText.c_str()), syntax));
        }
        std::vector<NodePtr> args;
        for (size_t k = 0; k < syntax.args.size(); ++k) {
            NodePtr arg = Bind(*syntax.args[k]);
            // SUBSTRING's arguments after the first must be numbers; every other argument of a
            // listed function must be a string. NULL passes both checks.
            const bool numeric = found->function == StringFunction::kSubstring && k > 0;
            const T type = arg->Type();
            if (type != T::kNull && numeric && !IsNumberType(type)) {
                throw EABSException(native::kSqlIntegerArgumentExpected,
                                    AtPosition(Format("Integer argument expected for function '%s', but '%s' found",
                                                      syntax.op.c_str(), syntax.args[k]->firstText.c_str()),
                                               *syntax.args[k]));
            }
            if (type != T::kNull && !numeric && type != T::kString) {
                throw EABSException(native::kSqlStringArgumentExpected,
                                    AtPosition(Format("String argument expected for function '%s', but '%s' found",
                                                      syntax.op.c_str(), syntax.args[k]->firstText.c_str()),
                                               *syntax.args[k]));
            }
            args.push_back(std::move(arg));
        }
        // A call with only constant arguments, such as UPPER('ab'), is evaluated once here.
        const bool constant = AllConstant(args);
        NodePtr node = std::make_unique<FunctionNode>(found->function, std::move(args));
        return constant ? FoldConstant(std::move(node)) : std::move(node);
    }

    // A string constant meeting a date, time or date-time becomes one, once; when it does not convert,
    // it stays a string and the comparison raises the conversion error when evaluated.
    static NodePtr ConvertedConstant(NodePtr constant, T otherType) {
        if (!constant->IsConstant() || constant->Type() != T::kString || !IsDateType(otherType)) return constant;
        const Value& text = ConstantOf(*constant);
        // A NULL string constant is left as it is.
        if (text.IsNull()) return constant;
        try {
            return std::make_unique<ConstantNode>(otherType, ConvertTextToDate(text.s, otherType));
        } catch (const EABSException&) {
            return constant;
        }
    }

    NodePtr Comparison(const ExpressionSyntax& syntax) {
        const ExpressionSyntax& leftSyntax = *syntax.args[0];
        const ExpressionSyntax& rightSyntax = *syntax.args[1];
        const CompareOp op =
            std::find_if(std::begin(kCompareOperators), std::end(kCompareOperators), [&](const OperatorName& o) {
                return o.text == syntax.op;
            })->op;
        // Simple rule: a field faced with a string, NULL or date constant, on either side. Only
        // then does "= NULL" become IS NULL and "<> NULL" IS NOT NULL, built before the constant
        // is bound; every other comparison follows SQL nulls.
        const bool simpleRule = (leftSyntax.IsField() && IsSimpleRuleConstant(rightSyntax)) ||
                                (rightSyntax.IsField() && IsSimpleRuleConstant(leftSyntax));
        if (simpleRule && (op == CompareOp::kEqual || op == CompareOp::kNotEqual)) {
            const ExpressionSyntax& constant = leftSyntax.IsField() ? rightSyntax : leftSyntax;
            const ExpressionSyntax& field = leftSyntax.IsField() ? leftSyntax : rightSyntax;
            if (constant.constant.IsNull()) {
                return std::make_unique<IsNullNode>(Bind(field), op == CompareOp::kNotEqual);
            }
        }
        NodePtr left = Bind(leftSyntax);
        NodePtr right = Bind(rightSyntax);
        // Right is converted against left first, then left against right's possibly new type, so a
        // string constant facing a date field becomes a date on either side.
        right = ConvertedConstant(std::move(right), left->Type());
        left = ConvertedConstant(std::move(left), right->Type());

        CompareSettings settings;
        settings.mode.caseInsensitive = m_options.caseInsensitive;
        settings.sqlNulls = !simpleRule;
        // Types that cannot be compared do not fail binding; the flag goes to the node.
        settings.incompatible = !Comparable(left->Type(), right->Type());
        // Partial compare drops a trailing '*' from a string constant on the right and compares
        // that many leading characters: Name = 'Smi*' compares the first 3 characters with 'Smi'.
        // It is never applied when the left side is a date.
        if (m_options.partialCompare && rightSyntax.IsConstant() && right->IsConstant() &&
            right->Type() == T::kString && !IsDateType(left->Type())) {
            const Value& text = ConstantOf(*right);
            if (!text.IsNull() && text.s.back() == '*') {
                Value shortened = Value::String(text.s.substr(0, text.s.size() - 1));
                settings.mode.prefixLength = shortened.s.size();
                right = std::make_unique<ConstantNode>(T::kString, std::move(shortened));
            }
        }
        return std::make_unique<CompareNode>(op, std::move(left), std::move(right), settings);
    }

    // LIKE needs a string common type: strings, or a string with a number or boolean written as text.
    static bool LikeTypesMeet(T value, T pattern) {
        if (value == T::kNull || pattern == T::kNull) return true;
        const auto textual = [](T t) { return t == T::kString || IsNumberType(t) || t == T::kBoolean; };
        return (value == T::kString || pattern == T::kString) && textual(value) && textual(pattern);
    }

    NodePtr Like(const ExpressionSyntax& syntax) {
        NodePtr value = Bind(*syntax.args[0]);
        NodePtr pattern = Bind(*syntax.args[1]);
        // A LIKE whose types do not meet still binds; the flag is passed to the node.
        const bool notString = !LikeTypesMeet(value->Type(), pattern->Type());
        return std::make_unique<LikeNode>(std::move(value), std::move(pattern),
                                          LikeMatcher(m_options.caseInsensitive, syntax.escape), syntax.negated,
                                          notString);
    }

    NodePtr In(const ExpressionSyntax& syntax) {
        NodePtr value = Bind(*syntax.args[0]);
        std::vector<NodePtr> items;
        for (size_t k = 1; k < syntax.args.size(); ++k) {
            // Each IN item is converted like a comparison constant, against the tested value's
            // type.
            items.push_back(ConvertedConstant(Bind(*syntax.args[k]), value->Type()));
        }
        return std::make_unique<InNode>(std::move(value), std::move(items), syntax.negated);
    }

    NodePtr Cast(const ExpressionSyntax& syntax) {
        NodePtr operand = Bind(*syntax.args[0]);
        const CastTarget target = MakeCastTarget(syntax.castType, syntax.castSize);
        // Refused pairs fail at binding, judged from the operand's bound type and the target's
        // result type.
        if (!CastAllowed(operand->Type(), target.result)) {
            throw EABSException(native::kSqlCannotCast,
                                AtPosition(Format("Cannot convert '%s' to '%s'", ExpressionTypeName(operand->Type()),
                                                  syntax.castTypeName.c_str()),
                                           syntax));
        }
        const bool constant = operand->IsConstant();
        NodePtr node = std::make_unique<CastNode>(target, std::move(operand));
        return constant ? FoldConstant(std::move(node)) : std::move(node);
    }

    // The type of a CASE's results: all of one type, integers and floats as floats; null fits any.
    static T CaseResultType(T a, T b, const ExpressionSyntax& at) {
        if (a == T::kNull || a == b) return b;
        if (b == T::kNull) return a;
        if (IsNumberType(a) && IsNumberType(b)) return T::kFloat;
        Incompatible(a, b, at);
    }

    NodePtr Case(const ExpressionSyntax& syntax) {
        size_t k = 0;
        // args hold the optional operand first, then WHEN and THEN pairs, then the optional ELSE
        // last.
        NodePtr operand = syntax.caseOperand ? Bind(*syntax.args[k++]) : nullptr;
        const size_t branchEnd = syntax.args.size() - (syntax.caseElse ? 1 : 0);
        std::vector<CaseNode::Branch> branches;
        // Starts as null so the first result sets the type; when every result is NULL the CASE
        // stays null.
        T type = T::kNull;
        for (; k < branchEnd; k += 2) {  // WHEN and THEN in pairs
            CaseNode::Branch branch;
            if (operand != nullptr) {
                // A simple CASE converts string constants to a date operand's type and marks WHEN
                // values that cannot be compared; a searched CASE requires each WHEN to be a
                // condition.
                branch.when = ConvertedConstant(Bind(*syntax.args[k]), operand->Type());
                branch.incompatible = !Comparable(operand->Type(), branch.when->Type());
            } else {
                branch.when = Condition(*syntax.args[k], native::kSqlBooleanExpected);
            }
            branch.then = Bind(*syntax.args[k + 1]);
            // Result types join in turn: integer then float gives float, while string then integer
            // fails at the second.
            type = CaseResultType(type, branch.then->Type(), *syntax.args[k + 1]);
            branches.push_back(std::move(branch));
        }
        NodePtr otherwise;
        if (syntax.caseElse) {
            otherwise = Bind(*syntax.args.back());
            type = CaseResultType(type, otherwise->Type(), *syntax.args.back());
        }
        // A prefix length of npos compares whole values, never a partial prefix.
        const CompareMode mode{m_options.caseInsensitive, std::string_view::npos};
        return std::make_unique<CaseNode>(type, std::move(operand), std::move(branches), std::move(otherwise), mode);
    }

    NodePtr Logic(const ExpressionSyntax& syntax) {
        const bool isAnd = syntax.kind == Kind::kAnd;
        std::vector<NodePtr> operands;
        for (size_t k = 0; k < syntax.args.size(); ++k) {
            // The first operand reports the plain code; later ones report whether they followed
            // AND or OR.
            const int code = k == 0  ? native::kSqlBooleanExpected
                             : isAnd ? native::kSqlBooleanExpectedAfterAnd
                                     : native::kSqlBooleanExpectedAfterOr;
            operands.push_back(Condition(*syntax.args[k], code));
        }
        return std::make_unique<LogicNode>(isAnd, std::move(operands));
    }

    // Referenced, not owned.
    const ExpressionFieldResolver& m_resolver;
    ExpressionOptions m_options;
    std::vector<int> m_slots;
};

}  // namespace

// Copies share the bound node tree through the shared_ptr, and each copy gets its own list of
// field slots.
TABSExpression::TABSExpression() = default;
TABSExpression::~TABSExpression() = default;
TABSExpression::TABSExpression(const TABSExpression&) = default;
TABSExpression& TABSExpression::operator=(const TABSExpression&) = default;
TABSExpression::TABSExpression(TABSExpression&&) noexcept = default;
TABSExpression& TABSExpression::operator=(TABSExpression&&) noexcept = default;

// `fieldSlots` lists the fields the tree reads, in the order Binder met them.
TABSExpression::TABSExpression(std::shared_ptr<ExpressionNode> root, std::vector<int> fieldSlots)
    : m_root(std::move(root)), m_fieldSlots(std::move(fieldSlots)) {}

TABSExpression TABSExpression::CompileFilter(std::string_view text, const ExpressionFieldResolver& resolver,
                                             ExpressionOptions options) {
    // Only the first statement is parsed, and ExpectEnd rejects tokens left after the condition; a
    // second statement after ';' fails with the position of its first token.
    const TABSLexer lexer(text);
    if (lexer.StatementCount() == 0) throw EABSException(native::kSqlBlankCommand, "Blank SQL command");
    TokenStream tokens(lexer.Statement(0));
    TABSExpressionParser parser(tokens);
    const ExpressionSyntaxPtr syntax = parser.ParseCondition();
    parser.ExpectEnd();
    if (lexer.StatementCount() > 1) {
        const Token& extra = lexer.Statement(1).tokens.front();
        throw EABSException(native::kSqlUnexpectedToken, Format("Unexpected token '%s' found at line %d, column %d",
                                                                extra.text.c_str(), extra.line, extra.column));
    }
    return BindCondition(*syntax, resolver, options);
}

TABSExpression TABSExpression::BindCondition(const ExpressionSyntax& syntax, const ExpressionFieldResolver& resolver,
                                             ExpressionOptions options) {
    // Condition rejects a root that is neither boolean nor null.
    Binder binder(resolver, options);
    std::shared_ptr<ExpressionNode> root = binder.Condition(syntax, native::kSqlBooleanExpected);
    return TABSExpression(std::move(root), binder.TakeSlots());
}

TABSExpression TABSExpression::BindValue(const ExpressionSyntax& syntax, const ExpressionFieldResolver& resolver,
                                         ExpressionOptions options) {
    Binder binder(resolver, options);
    std::shared_ptr<ExpressionNode> root = binder.Bind(syntax);
    return TABSExpression(std::move(root), binder.TakeSlots());
}

ExpressionType TABSExpression::Type() const {
    // A default-constructed expression has no root and reports the null type.
    return m_root ? m_root->Type() : ExpressionType::kNull;
}

ValueRanges TABSExpression::LeadingRanges() const {
    ValueRanges ranges;
    if (m_root) m_root->LeadingRanges(ranges);
    return ranges;
}

std::vector<ValueRanges> TABSExpression::DisjunctRanges() const {
    std::vector<ValueRanges> disjuncts;
    // The root returns false when the condition cannot be split into disjuncts; the list is then
    // emptied, so callers get an empty list.
    if (m_root && !m_root->DisjunctRanges(disjuncts)) disjuncts.clear();
    return disjuncts;
}

Truth TABSExpression::Test(const ExpressionRow& row) const {
    // An empty expression is neither true nor false.
    return m_root ? m_root->Test(row) : Truth::kUnknown;
}

const Value& TABSExpression::Evaluate(const ExpressionRow& row) const {
    // Function-local static, so the returned reference stays valid after the call.
    static const Value kNull;
    return m_root ? m_root->Evaluate(row) : kNull;
}

}  // namespace quorvane
