// Generated and mutated SELECT texts through the whole path (tokenize, parse, bind, run, read the
// rows) over a small register. Every text must either give a result that keeps the basic promises
// (no more rows than records, DISTINCT rows distinct, ORDER BY keys in order) or fail with an engine
// error; anything else (another exception, a crash, a sanitizer report) is a fault.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <random>
#include <set>

#include "store/common/Errors.h"
#include "store/sql/ResultOrder.h"
#include "store/sql/SelectQuery.h"
#include "tests/store/sql/SelectTestSupport.h"

namespace quorvane::test {
namespace {

// Builds random SQL text from one mt19937 stream. Every method draws from that same stream, so a
// seed fixes the whole sequence of texts, and adding or moving one call shifts every text drawn
// after it.
class Generator {
public:
    explicit Generator(uint32_t seed) : m_rng(seed) {}

    // Gives a number in [0, n) from m_rng() % n; n must be positive. For example, Below(7) gives 0
    // to 6.
    int Below(int n) { return static_cast<int>(m_rng() % static_cast<uint32_t>(n)); }
    // True for 'percent' of the 100 possible draws, so Chance(25) holds when Below(100) gives 0 to
    // 24.
    bool Chance(int percent) { return Below(100) < percent; }
    template <typename T>
    const T& Pick(const std::vector<T>& items) {
        // items must not be empty. The reference points into items, so callers that pass a
        // temporary vector use it within the same expression.
        return items[static_cast<size_t>(Below(static_cast<int>(items.size())))];
    }

    std::string Field() {
        // Includes bracketed names, a name that is not a field ("Nothing" gives "Field 'Nothing'
        // not found") and the table's own name, so binding errors come up as often as valid
        // columns.
        static const std::vector<std::string> names = {"Referrer", "[Source]", "REFERDATE", "DayChkNo",
                                                       "AddRefer", "ReferSub", "[VITAL#]",  "MemHold",
                                                       "RECNO",    "DupMark",  "Nothing",   "[Ledgra]"};
        std::string name = Pick(names);
        // Qualifies a quarter of the names. "L." binds only when the FROM clause drawn later says
        // "Ledgra L", and "Other." names no table in the query.
        if (Chance(25)) return Pick(std::vector<std::string>{"Ledgra.", "[Ledgra].", "L.", "Other."}) + name;
        return name;
    }

    std::string Constant() {
        // Seven shapes of literal. ":p" and "?" are parameters that SelectFuzzTest::Run answers
        // with 3 for "p" and "Param1"; "?" asks for "Param1", as the Parameters test shows.
        switch (Below(7)) {
            case 0:
                // Ranges from -5 to 1994, so negative numbers and ORDER BY positions of 0 can
                // occur.
                return std::to_string(Below(2000) - 5);
            case 1:
                // Includes LIKE patterns, dates in two text forms and a doubled quote ("x''y")
                // that the tokenizer must read as one string.
                return "'" + Pick(std::vector<std::string>{"Tip", "", "a%", "%e%", "1/5/2008", "2008-03-31", "x''y"}) +
                       "'";
            case 2:
                return Pick(std::vector<std::string>{"TRUE", "FALSE", "NULL"});
            case 3:
                // Always a valid day, from 2008-01-01 to 2008-01-09.
                return "DATE '2008-01-0" + std::to_string(1 + Below(9)) + "'";
            case 4:
                return std::to_string(Below(100)) + ".5";
            case 5:
                return ":p";
            default:
                return "?";
        }
    }

    // Past depth 3 it returns only a leaf, so recursion stops. The weights are 4 in 12 field, 2 in
    // 12 constant, and the rest functions, operators, CAST, CASE and parentheses. For example,
    // Below(12) == 7 joins two operands, each built at depth + 1.
    std::string Value(int depth = 0) {
        if (depth > 3) return Chance(50) ? Field() : Constant();
        switch (Below(12)) {
            case 0:
            case 1:
            case 2:
            case 3:
                return Field();
            case 4:
            case 5:
                return Constant();
            case 6:
                // Applies string functions to values of any type, so type mismatches come up and
                // must end as engine errors.
                return Pick(std::vector<std::string>{"UPPER(", "LOWER(", "TRIM(", "LENGTH("}) + Value(depth + 1) + ")";
            case 7:
            case 8:
                return Value(depth + 1) + Pick(std::vector<std::string>{" + ", " - ", " * ", " / ", " || "}) +
                       Value(depth + 1);
            case 9:
                // Targets include a size-limited VARCHAR(3) and "Nothing", which is not a type.
                return "CAST(" + Value(depth + 1) + " AS " +
                       Pick(std::vector<std::string>{"STRING", "VARCHAR(3)", "INTEGER", "SMALLINT", "FLOAT", "LOGICAL",
                                                     "DATE", "TIME", "DATETIME", "BLOB", "Nothing"}) +
                       ")";
            case 10:
                if (Chance(50)) {
                    return "CASE " + Value(depth + 1) + " WHEN " + Constant() + " THEN " + Value(depth + 1) +
                           (Chance(50) ? " ELSE " + Value(depth + 1) : "") + " END";
                }
                // A searched CASE calls Condition, which calls Value back. Both stop past depth 3,
                // so the mutual recursion ends.
                return "CASE WHEN " + Condition(depth + 1) + " THEN " + Value(depth + 1) +
                       (Chance(50) ? " ELSE " + Value(depth + 1) : "") + " END";
            default:
                return "(" + Value(depth + 1) + ")";
        }
    }

    std::string Condition(int depth = 0) {
        // Once past depth 3, the leaf comparison goes through Value(depth), which is itself a leaf
        // at that depth.
        if (depth > 3) return Value(depth) + " = " + Constant();
        switch (Below(8)) {
            case 0:
                // "<=" has no spaces around it, so the tokenizer has to split it from the
                // operands.
                return Value(depth) + Pick(std::vector<std::string>{" = ", " <> ", " < ", " >= ", "<="}) + Value(depth);
            case 1:
                return Value(depth) + (Chance(30) ? " NOT" : "") + " LIKE " + Constant();
            case 2:
                return Value(depth) + " IS " + (Chance(50) ? "NOT " : "") + "NULL";
            case 3:
                return Value(depth) + " BETWEEN " + Constant() + " AND " + Constant();
            case 4:
                return Value(depth) + " IN (" + Constant() + ", " + Constant() + ")";
            case 5:
                // The lower-case " and " checks that keywords are matched regardless of case.
                return Condition(depth + 1) + Pick(std::vector<std::string>{" AND ", " OR ", " and "}) +
                       Condition(depth + 1);
            case 6:
                return "NOT (" + Condition(depth + 1) + ")";
            default:
                return "(" + Condition(depth + 1) + ")";
        }
    }

    std::string Aggregate() {
        // Otherwise the argument is a field, or a Value built from depth 2 so it stays shallow.
        // The mixed-case "Sum(ALL " is deliberate.
        if (Chance(20)) return "COUNT(*)";
        return Pick(std::vector<std::string>{"COUNT(", "COUNT(DISTINCT ", "SUM(", "MIN(", "MAX(", "AVG(", "Sum(ALL "}) +
               (Chance(70) ? Field() : Value(2)) + ")";
    }

    std::string Statement() {
        // In 3 of 100 texts the keyword is misspelled, which gives a token error straight away.
        std::string text = Chance(97) ? Pick(std::vector<std::string>{"SELECT ", "Select ", "select "}) : "SELEC ";
        if (Chance(30)) text += Chance(70) ? "DISTINCT " : "ALL ";
        if (Chance(15))
            text += "TOP " + std::to_string(Below(6)) + (Chance(40) ? ", " + std::to_string(Below(6)) : "") + " ";
        // Mostly a grouped statement whose select list the grouping allows, sometimes one that mixes.
        const bool grouped = Chance(15);
        // The group field is drawn even when the statement is not grouped, so every statement uses
        // the same number of draws at this point.
        const std::string group = Field();
        // In 60% of grouped statements there is a real GROUP BY on 'group'. The rest are grouped
        // only by their aggregates, so the whole table forms one group.
        const bool byGroup = grouped && Chance(60);
        // "*" appears only in ungrouped statements.
        if (!grouped && Chance(25)) {
            text += Chance(70) ? "*" : "Ledgra.*";
        } else {
            int items = 1 + Below(4);
            for (int i = 0; i < items; ++i) {
                std::string item = Chance(70) ? Field() : Value();
                // The item drawn above is discarded here but has already used its draws. Grouped
                // lists hold only the group field (when byGroup) or aggregates.
                if (grouped) item = byGroup && Chance(40) ? group : Aggregate();
                // In 3% of ungrouped items an aggregate is mixed in among plain columns, which is
                // the mixed case the comment above mentions.
                if (!grouped && Chance(3)) item = Aggregate();
                text += (i ? ", " : "") + item;
                if (Chance(20)) text += Chance(50) ? " AS A" + std::to_string(i) : " B" + std::to_string(i);
            }
        }
        // FROM is left out 2% of the time, which gives "Token 'FROM' expected".
        text += Chance(98) ? " FROM " : " ";
        // "Nowhere" names a table that does not exist.
        text += Chance(4) ? "Nowhere" : Pick(std::vector<std::string>{"Ledgra", "[Ledgra]", "Ledgra L"});
        if (Chance(50)) text += " WHERE " + Condition();
        // Ungrouped statements get a GROUP BY on a random field 5% of the time.
        if (byGroup || Chance(5)) text += " GROUP BY " + (byGroup ? group : Field());
        if (grouped && Chance(40)) text += " HAVING " + (Chance(70) ? Aggregate() + " > " + Constant() : Condition());
        if (Chance(50)) {
            text += " ORDER BY ";
            int keys = 1 + Below(3);
            for (int i = 0; i < keys; ++i) {
                // In 30% of keys the key is a position from 0 to 5. Position 0, or one beyond the
                // select list, gives the invalid ORDER BY number error.
                text += (i ? ", " : "") + (Chance(30)              ? std::to_string(Below(6))
                                           : grouped && Chance(60) ? Aggregate()
                                                                   : Field());
                if (Chance(40)) text += Chance(50) ? " DESC" : " ASC";
            }
        }
        // A second statement makes the result that statement's own, which is why Run skips the
        // DISTINCT check when ';' is present.
        if (Chance(5)) text += Chance(50) ? ";" : "; SELECT * FROM Ledgra";
        return text;
    }

    // Damages a text the way typing does: characters lost, doubled, swapped or stray ones put in.
    std::string Mutate(std::string text) {
        // Holds quote, bracket, comment and parameter characters, so mutations leave strings
        // unclosed and comments or brackets half-opened.
        static const std::string strays = "()[]'\",;.*:?-+<>=|`/ \n\\%_#";
        int edits = 1 + Below(4);
        // Stops once the text is empty, because 'at' must index a non-empty string.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            size_t at = static_cast<size_t>(Below(static_cast<int>(text.size())));
            switch (Below(5)) {
                case 0:
                    // std::string::erase cuts a count that runs past the end at the end of the
                    // string.
                    text.erase(at, static_cast<size_t>(1 + Below(6)));
                    break;
                case 1:
                    text.insert(at, 1, strays[static_cast<size_t>(Below(static_cast<int>(strays.size())))]);
                    break;
                case 2:
                    // Copies up to 8 characters (substr cuts at the end) and puts them in front of
                    // themselves, doubling them.
                    text.insert(at, text.substr(at, static_cast<size_t>(1 + Below(8))));
                    break;
                case 3:
                    // The two positions may be the same, in which case nothing changes.
                    std::swap(text[at], text[static_cast<size_t>(Below(static_cast<int>(text.size())))]);
                    break;
                default:
                    // Truncates at 'at'. If at is 0 the text becomes empty and the loop ends.
                    text.resize(at);
                    break;
            }
        }
        return text;
    }

private:
    std::mt19937 m_rng;
};

class SelectFuzzTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* referrers[] = {"Doe, Jane", "doe, jane", "Adams, Al", "", "Zed"};
        const char* sources[] = {"Tip", "Call", "", "tip", "Walk-in"};
        // Twelve records. Source follows (i * 3) % 5, so i = 0..4 gives Tip, tip, Call, Walk-in,
        // "". REFERDATE is null when i is 0, 4 or 8. MemHold grows by 40 characters per record,
        // reaching 440 at i = 11.
        for (int i = 0; i < 12; ++i) {
            m_store.Add({{LF::REFERRER, SelectStore::Text(referrers[i % 5])},
                         {LF::Source, SelectStore::Text(sources[(i * 3) % 5])},
                         {LF::REFERDATE, i % 4 ? Value::Date(733000 + i * 17) : Value()},
                         {LF::DayChkNo, Value::Integer(i % 6)},
                         {LF::AddRefer, Value::Boolean(i % 2 == 0)},
                         {LF::REFERSUB, SelectStore::Text(i % 3 ? "Subject " + std::to_string(i) : "")},
                         {LF::MemHold, SelectStore::Text(std::string(static_cast<size_t>(i * 40), 'm'))}});
        }
    }

    // Runs one text; returns whether it gave a result. Fails the test for anything but an engine error.
    bool Run(const std::string& text, bool live) {
        // Answers only "p" and "Param1". Any other parameter name has no value, which ends as an
        // engine error.
        auto parameters = [](const std::string& name) -> std::optional<Value> {
            if (name == "p" || name == "Param1") return Value::Integer(3);
            return std::nullopt;
        };
        try {
            SelectResult result = OpenSelect(m_store.GetStore(), text, parameters, live);
            std::vector<Record> rows;
            ForEachResultRecord(result, [&rows](const Record& r) { rows.push_back(r); });
            // Holds for every statement on this register: WHERE and TOP only drop rows, and
            // grouping gives at most one row per record.
            EXPECT_LE(rows.size(), m_store.Ledgra().RecordCount()) << text;
            std::string lower = text;
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // Checks distinctness only for texts that start with "select distinct ", are answered
            // in a "$Result" table and have no second statement after ';'.
            if (lower.rfind("select distinct ", 0) == 0 && result.table->Name() == "$Result" &&
                text.find(';') == std::string::npos) {
                std::set<std::vector<std::string>> seen;
                for (const Record& r : rows) {
                    std::vector<std::string> key;
                    for (const Value& v : r)
                        key.push_back(std::to_string(static_cast<int>(v.kind)) + v.s + std::to_string(v.i));
                    EXPECT_TRUE(seen.insert(key).second) << "a repeated row: " << text;
                }
            }
            return true;
        } catch (const EABSException&) {
            return false;
        } catch (const std::exception& e) {
            // Any other std::exception fails the test. An exception not derived from
            // std::exception escapes and fails the test too.
            ADD_FAILURE() << "not an engine error (" << e.what() << ") for: " << text;
            return false;
        }
    }

    SelectStore m_store;
};

TEST_F(SelectFuzzTest, GeneratedAndMutatedStatementsGiveResultsOrEngineErrors) {
    // The fixed seed makes every run build the same 6000 texts, so a failure can be repeated.
    Generator generator(20261213);
    int results = 0;
    int errors = 0;
    for (int i = 0; i < 6000; ++i) {
        std::string text = generator.Statement();
        // Every odd text is mutated. The rest are left as generated.
        if (i % 2) text = generator.Mutate(text);
        bool live = generator.Chance(30);
        (Run(text, live) ? results : errors)++;
        // Stops at the first failure so that one fault does not flood the output.
        if (HasFailure()) break;
    }
    // Both sides must be well exercised, or the generator has drifted.
    EXPECT_GT(results, 600);
    // Both limits guard the mix of outcomes. With half the texts mutated and many bindings
    // invalid, errors should far outnumber 2000.
    EXPECT_GT(errors, 2000);
    std::printf("%d results, %d engine errors\n", results, errors);
}

// ORDER BY 1 sorts by the chosen field. Each adjacent pair of first-column values must compare in
// order under CompareResultValues. No parameters are given, so conditions with ":p" or "?" throw
// and are skipped.
TEST_F(SelectFuzzTest, OrderByPositionsSortTheRows) {
    Generator generator(7);
    for (int i = 0; i < 200; ++i) {
        const bool descending = generator.Chance(50);
        const std::string field =
            generator.Pick(std::vector<std::string>{"Referrer", "Source", "REFERDATE", "DayChkNo"});
        const std::string text = std::string("SELECT ") + (generator.Chance(50) ? "DISTINCT " : "") + field +
                                 ", RECNO FROM Ledgra WHERE " + generator.Condition() + " ORDER BY 1" +
                                 (descending ? " DESC" : "");
        try {
            std::vector<Value> keys;
            ForEachResultRecord(OpenSelect(m_store.GetStore(), text, {}, false),
                                [&keys](const Record& r) { keys.push_back(r[0]); });
            for (size_t k = 1; k < keys.size(); ++k) {
                int c = CompareResultValues(keys[k - 1], keys[k]);
                // Equal neighbours (c == 0) pass in both directions.
                EXPECT_TRUE(descending ? c >= 0 : c <= 0) << text;
            }
        } catch (const EABSException&) {
        }
        if (HasFailure()) break;
    }
}

}  // namespace
}  // namespace quorvane::test
