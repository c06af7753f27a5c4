// Randomized robustness: many generated and mutated filter texts (deep nesting, long inputs, stray
// characters) go through tokenizing, parsing, binding and evaluation on varied records. Every outcome
// must be a result or an EABSException: no other exception, no crash, no hang. Seeds are fixed, so a
// failure repeats; the failing text is printed.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "store/common/Errors.h"
#include "tests/store/sql/ExpressionFixture.h"

namespace quorvane::test {
namespace {

// All randomness comes from one mt19937, so a given seed always yields the same texts and records.
// Changing the order or number of draws anywhere changes every later case for that seed.
class TextGenerator {
public:
    explicit TextGenerator(uint32_t seed) : m_random(seed) {}

    // At depth 0 or below, only cases 0 to 3 can be drawn. These build leaves without calling
    // Condition again, which bounds the recursion. Cases 4 to 8 lower the depth by one.
    std::string Condition(int depth) {
        switch (Below(depth <= 0 ? 4 : 9)) {
            case 0:
                return Value(depth) + " " + Pick(kComparisons) + " " + Value(depth);
            case 1:
                return Value(depth) + Pick({" LIKE ", " NOT LIKE ", " like "}) + Pattern() + Escape();
            case 2:
                return Value(depth) + Pick({" IS NULL", " IS NOT NULL", " is null"});
            case 3:
                return Pick({"TRUE", "FALSE", "Active", "NULL"});
            case 4:
                // Both operands have depth - 1, so the text can double in size per level. The test
                // draws depths 0 to 4.
                return Condition(depth - 1) + Pick({" AND ", " OR ", " and ", " Or "}) + Condition(depth - 1);
            case 5:
                return "NOT " + Condition(depth - 1);
            case 6:
                return "(" + Condition(depth - 1) + ")" + Pick({"", " IS TRUE", " IS NOT FALSE", " IS UNKNOWN"});
            case 7:
                return Value(depth) + Pick({" BETWEEN ", " NOT BETWEEN "}) + Value(depth - 1) + " AND " +
                       Value(depth - 1);
            default: {
                std::string list = Value(depth) + Pick({" IN (", " NOT IN ("}) + Value(depth - 1);
                // Draws 0 to 3 extra items, so a list holds 1 to 4 values.
                for (int i = static_cast<int>(Below(4)); i > 0; --i) list += ", " + Value(depth - 1);
                return list + ")";
            }
        }
    }

    std::string Value(int depth) {
        // At depth 0 or below, only a field or a constant is drawn. Constants come from two cases,
        // so they are twice as likely as fields.
        switch (Below(depth <= 0 ? 3 : 8)) {
            case 0:
                return Field();
            case 1:
                return Constant();
            case 2:
                return Constant();
            case 3:
                return Value(depth - 1) + " " + Pick({"+", "-", "*", "/", "||"}) + " " + Value(depth - 1);
            case 4:
                return "(" + Value(depth - 1) + ")";
            case 5:
                return "-" + Value(depth - 1);
            case 6:
                return Pick({"UPPER(", "LOWER(", "TRIM(", "LTRIM(", "RTRIM(", "LENGTH("}) + Value(depth - 1) + ")";
            default:
                // All four texts are built, each drawing random numbers, before one is picked.
                // Positions and counts use Value(0) so they stay short.
                return Pick({"SUBSTRING(" + Value(depth - 1) + " FROM " + Value(0) + " FOR " + Value(0) + ")",
                             "SUBSTRING(" + Value(depth - 1) + ", " + Value(0) + ")",
                             "POSITION(" + Value(0) + " IN " + Value(depth - 1) + ")",
                             "POS(" + Value(0) + ", " + Value(depth - 1) + ")"});
        }
    }

    // Small random edits of a text: deletions, insertions of characters that matter to the lexer,
    // duplications and cuts.
    std::string Mutate(std::string text) {
        // Characters the lexer treats specially, digits, blanks, line ends and three non-ASCII
        // bytes.
        static const std::string kChars = "()[]`'\";:?%_*+-/<>=|!.,0123456789eEaZ \t\r\n\\\x80\xE9\xFF";
        // Makes 1 to 4 edits.
        for (int edits = 1 + static_cast<int>(Below(4)); edits > 0; --edits) {
            // Below(0) would take a modulo by zero, so an empty text always edits at position 0.
            const size_t at = text.empty() ? 0 : Below(static_cast<uint32_t>(text.size()));
            switch (Below(5)) {
                case 0:
                    // std::string::erase clamps the count at the end of the text.
                    text.erase(at, 1 + Below(8));
                    break;
                case 1:
                    text.insert(at, 1, kChars[Below(static_cast<uint32_t>(kChars.size()))]);
                    break;
                case 2:
                    // Any byte from 0 to 255, including NUL.
                    text.insert(at, 1, static_cast<char>(Below(256)));
                    break;
                case 3:
                    // Duplicates up to 19 characters starting at the edit position. substr clamps
                    // at the end.
                    text.insert(at, text.substr(at, Below(20)));
                    break;
                default:
                    // Cuts the text at the edit position. At position 0 this empties it.
                    text.resize(at);
                    break;
            }
        }
        return text;
    }

    // Each field is set with probability 3/4 and otherwise left null. The values include int64
    // extremes, infinity, NaN, 1e308, and names made of wildcard characters or quotes.
    Person RandomPerson() {
        Person person;
        if (Below(4) != 0) person.Name(Pick({"Ann", "a%b", "_", "'", "\xE9t\xE9", "A B ", "%%", "ab*"}));
        if (Below(4) != 0) {
            person.Age(Pick<int64_t>(
                {0, 1, -1, 25, std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::min()}));
        }
        // Days run 1 to 28, so every month is valid, and years run 1 to 9999.
        if (Below(4) != 0)
            person.Born(static_cast<int>(1 + Below(9999)), static_cast<int>(1 + Below(12)),
                        static_cast<int>(1 + Below(28)));
        if (Below(4) != 0) person.Active(Below(2) == 0);
        if (Below(4) != 0) {
            person.Score(Pick<double>({0.0, -2.5, 1e308, std::numeric_limits<double>::infinity(),
                                       std::numeric_limits<double>::quiet_NaN(), 3.0}));
        }
        // Up to 299 'a' characters, followed by an optional wildcard, word or star.
        if (Below(4) != 0) person.Notes(std::string(Below(300), 'a') + Pick({"", "%", "word", "*"}));
        if (Below(4) != 0) person.Stamp(2008, 1, 5, static_cast<int>(Below(24)), 0, 0);
        if (Below(4) != 0) person.Alarm(static_cast<int>(Below(24)), 59, 59);
        if (Below(4) != 0) person.Position("p");
        if (Below(4) != 0) person.Other(Pick({"2008-01-05", "1/5/2008", "10:20:30", "x", "12"}));
        if (Below(4) != 0) person.Picture("\x01\x02");
        return person;
    }

    // The bound must be nonzero.
    uint32_t Below(uint32_t bound) { return static_cast<uint32_t>(m_random() % bound); }

    template <typename T>
    T Pick(std::initializer_list<T> choices) {
        // The list must not be empty.
        return *(choices.begin() + Below(static_cast<uint32_t>(choices.size())));
    }
    // The non-template overloads are preferred for braced lists, so picking from literals returns
    // std::string.
    std::string Pick(std::initializer_list<const char*> choices) { return Pick<const char*>(choices); }
    std::string Pick(std::initializer_list<std::string> choices) { return Pick<std::string>(choices); }

private:
    static constexpr std::initializer_list<const char*> kComparisons = {"=", "<>", "<", ">", "<=", ">="};

    // Covers bare, table-qualified, bracketed, backquoted and upper-case forms. "Nope" names no
    // schema field.
    std::string Field() {
        return Pick({"Name", "Age", "Born", "Active", "Score", "Notes", "Stamp", "Alarm", "[POSITION]", "Other",
                     "Picture", "people.Name", "[Age]", "`Other`", "Nope", "NAME"});
    }

    std::string Constant() {
        return Pick({"''",
                     "'Ann'",
                     "'An*'",
                     "'*'",
                     "'1/5/2008'",
                     "'2008-01-05'",
                     "'2008-01-05 10:20:30'",
                     "'abc'",
                     "'10:20:30'",
                     "0",
                     "1",
                     "-1",
                     "25",
                     "2.5",
                     "1E308",
                     "9223372036854775807",
                     "99999999999999999999",
                     "NULL",
                     "TRUE",
                     "FALSE",
                     "DATE '2008-01-05'",
                     "TIME '10:20:30'",
                     "TIMESTAMP '2008-01-05 10:20:30'",
                     "'O''Neil'",
                     "\"dq\"",
                     "'%'",
                     "''''"});
    }

    std::string Pattern() {
        return Pick({"'%'", "'a%'", "'%a%'", "'a%%'", "'_'", "'%!%%'", "''", "NULL", "UPPER('%word%')", "Name",
                     "'%a%a%a%a%b'"});
    }

    // One time in four, adds an escape clause, including empty, two-character and numeric escapes.
    std::string Escape() {
        return Below(4) == 0 ? Pick({" ESCAPE '!'", " ESCAPE ''", " ESCAPE 'ab'", " ESCAPE 1"}) : "";
    }

    std::mt19937 m_random;
};

// Compiles and evaluates; any failure other than the engine's own error fails the test.
void Exercise(const std::string& text, const std::vector<Person>& people, FilterOptions options) {
    // The schema is built once, as in Check.
    static const TableSchema schema = PeopleSchema();
    const SchemaFieldResolver resolver(schema, PeopleTableName());
    // Default-constructed so the try block can assign it.
    TABSExpression condition;
    try {
        condition = TABSExpression::CompileFilter(text, resolver, {options.caseInsensitive, options.partialCompare});
    } catch (const EABSException&) {
        // A compile error of the engine's own type ends the case without failure.
        return;
    } catch (const std::exception& e) {
        // FAIL() only returns from this function. The callers check HasFatalFailure to stop.
        FAIL() << "compiling raised " << e.what() << " for: " << text;
    }
    for (const Person& person : people) {
        try {
            const RecordRow row(&person.Values());
            // Both Test and Evaluate run on every record. The results are discarded, because only
            // the kind of exception matters.
            condition.Test(row);
            condition.Evaluate(row);
        } catch (const EABSException&) {
        } catch (const std::exception& e) {
            FAIL() << "evaluating raised " << e.what() << " for: " << text;
        }
    }
}

TEST(FuzzExpressionTest, GeneratedAndMutatedFiltersNeverFailOtherThanWithTheEnginesErrors) {
    // The fixed seed makes every run produce the same texts.
    TextGenerator generator(7);
    // people[0] stays the all-null record for the whole run.
    std::vector<Person> people = {Person(), generator.RandomPerson(), generator.RandomPerson()};
    int compiled = 0;
    static const TableSchema schema = PeopleSchema();
    const SchemaFieldResolver resolver(schema, PeopleTableName());
    for (int i = 0; i < 6000; ++i) {
        // Every 500 iterations, one random record is replaced, alternating slots. At i = 0 slot 1
        // + 0 % 2 = 1 is replaced, at 500 slot 2, and at 1000 slot 1 again.
        if (i % 500 == 0) people[1 + i / 500 % 2] = generator.RandomPerson();
        // The options are drawn from the same generator, so they are part of the fixed sequence.
        const FilterOptions options{generator.Below(2) == 0, generator.Below(2) == 0};
        const std::string text = generator.Condition(static_cast<int>(generator.Below(5)));
        Exercise(text, people, options);
        Exercise(generator.Mutate(text), people, options);
        if (HasFatalFailure()) return;
        try {
            // Recompiles the unmutated text with default options, counting only the texts that
            // compile. Engine errors are swallowed.
            TABSExpression::CompileFilter(text, resolver, {});
            ++compiled;
        } catch (const EABSException&) {
        }
    }
    // The generator mostly writes valid texts: the run exercises evaluation, not only error paths.
    EXPECT_GT(compiled, 3000);
}

TEST(FuzzExpressionTest, DeepAndLongTextsFailCleanlyOrPass) {
    TextGenerator generator(11);
    const std::vector<Person> people = {Person(), generator.RandomPerson()};
    const auto repeat = [](const std::string& piece, int count) {
        std::string out;
        for (int i = 0; i < count; ++i) out += piece;
        return out;
    };
    // Deep or unbalanced nesting, 30000-term chains, a one-million-character literal, 65536 copies
    // of a single character, and runs of comment openers, separators and parameter markers.
    const std::vector<std::string> texts = {
        repeat("(", 5000) + "Age = 1" + repeat(")", 5000),
        repeat("(", 5000) + "Age = 1",
        "Age = " + repeat("-(", 3000) + "1" + repeat(")", 3000),
        "Name = " + repeat("UPPER(", 3000) + "'a'" + repeat(")", 3000),
        "Age IN (" + repeat("(", 3000) + "1" + repeat(")", 3000) + ")",
        repeat("NOT ", 5000) + "Active",
        repeat("Age = 1 OR ", 30000) + "Age = 2",
        repeat("Active AND ", 30000) + "Active",
        "Age = " + repeat("1 + ", 30000) + "1",
        "Name = '" + std::string(1 << 20, 'x') + "'",
        "Notes LIKE '" + repeat("%a", 2000) + "%b'",
        std::string(1 << 16, '\''),
        std::string(1 << 16, '('),
        std::string(1 << 16, ')'),
        repeat("/*", 10000),
        repeat("--\n", 10000) + "TRUE",
        repeat(";", 10000),
        repeat("?", 10000),
        repeat("]", 10000),
        repeat("[", 100),
        repeat("1e", 1000),
    };
    Person longNotes = generator.RandomPerson();
    // A 100000-character Notes value. It is used only with the unmutated texts.
    longNotes.Notes(std::string(100000, 'a'));
    std::vector<Person> withLong = people;
    withLong.push_back(longNotes);
    for (const std::string& text : texts) {
        Exercise(text, withLong, {});
        if (text.size() > 20000) continue;  // long texts once: mutating them again adds time, not cases
        // The mutated variants run case-insensitively without partial compare, on the first two
        // records only.
        for (int i = 0; i < 20; ++i) Exercise(generator.Mutate(text), people, {true, false});
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace quorvane::test
