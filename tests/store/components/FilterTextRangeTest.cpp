// A string field bounded by an equality or a prefix test ("S = 'abc'", "S LIKE 'abc%'", "S = 'abc*'")
// is served by the entries of an index led by it whose keys may hold such a value (FilteredScan.h). Under
// the collation the values that pass differ in case, accents, expansions (æ, ß) and characters that
// weigh nothing, and keys cut at 20 characters hold only the start of long values: every case here must
// give what a pass over every record gives, through a filter (count, records from either end, each
// filter option) and through a SELECT's WHERE.
#include <gtest/gtest.h>

#include "store/common/Errors.h"
#include "store/components/TABSQuery.h"
#include "store/platform/Collation.h"
#include "store/sql/FilteredScan.h"
#include "tests/support/store/ComponentsFixture.h"

namespace quorvane::test {
namespace {

// Values of S and T (Windows-1252), each stored twice, among nulls.
const char* const kValues[] = {
    "abc", "Abc", "ABC", "abd", "ab", "a", "abcd", "ab-c", "abc ", "ab_c",
    "a\xE2"
    "bc",
    "\xE2"
    "bc",
    "\xE9mile", "Emile", "emile", "EMILE", "\xC9mile", "Emil", "O'Neil", "ONeil", "oneil", "o'neil", "C\xE6sar",
    "Caesar", "caesar", "CAESAR",
    "Stra\xDF"
    "e",
    "Strasse", "strasse",
    "\x01"
    "abc",
    "ab\xAD"
    "c",
    "abc\x01",
    "\x7F"
    "ABC",
    // Longer than the 20 characters a key keeps.
    "Harbor Patrol Division North", "Harbor Patrol Division South", "harbor patrol division north",
    "HARBOR PATROL DIVISION NORTH", "Harbor Patrol Divisio", "Harbor Patrol Divisi", "Harbor Patrol Divis",
    "Harbor Patrol Division", "Harbor Patrol Division North-East",
    // Cut keys whose kept characters weigh less than their count: characters that weigh nothing.
    "Harbor\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01 Patrol",
    "\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01\x01"
    "abc",
    "ab\xAD\xAD\xAD\xAD\xAD\xAD\xAD\xAD\xAD\xAD\xAD\xAD\xAD\xAD\xAD\xAD\xAD\xAD\xAD\xAD"
    "c",
    "Harbor Patrol Divisi\xADon North", "Harbor Patrol Divisi\x01on North",
    // Expansions in a cut key: more weights than characters.
    "C\xE6sar \xE6\xE6\xE6\xE6\xE6\xE6\xE6\xE6\xE6\xE6\xE6\xE6\xE6\xE6 end", "Caesar aeaeaeaeaeaeaeaeaeaeaeaeaeae end",
    "Z", "zz", "~abc", "0abc", "1"};

// The texts looked for: each as "=", as a LIKE prefix and as a partial compare.
const char* const kTargets[] = {"abc",
                                "ABC",
                                "Abc",
                                "ab",
                                "a",
                                "abcd",
                                "ab-c",
                                "ab_",
                                "Emile",
                                "emil",
                                "O'Neil",
                                "ONeil",
                                "Caesar",
                                "Caes",
                                "Strasse",
                                "Stras",
                                "Harbor",
                                "Harbor Patrol Division North",
                                "harbor patrol division north",
                                "Harbor Patrol Divisi",
                                "Harbor Patrol Divisio",
                                "Harbor Patrol Division",
                                "Caesar aeaeaeaeaeaeaeaeaeaeaeaeaeae end",
                                "Caesar aeae",
                                "Z",
                                "zzz",
                                "~",
                                "0",
                                "1"};

class FilterTextRangeTest : public ComponentsFixture {
protected:
    void SetUp() override {
        Database("Txt");
        TABSTable table;
        table.SetDatabaseName("Txt");
        table.SetTableName("Texts");
        table.FieldDefs().Add("Id", ftAutoInc);
        table.FieldDefs().Add("S", ftString, 40);
        table.FieldDefs().Add("T", ftString, 40);
        table.FieldDefs().Add("N", ftInteger);
        table.IndexDefs().Add("ByS", "S");
        table.IndexDefs().Add("ByTCase", "T", ixCaseInsensitive);
        table.IndexDefs().Add("ByNS", "N;S");
        table.CreateTable();

        TABSTable& t = Table("Txt", "Texts", "", true);
        int n = 0;
        for (int copy = 0; copy < 2; ++copy) {
            for (const char* value : kValues) {
                t.Append();
                t.FieldByName("S").SetAsString(value);
                t.FieldByName("T").SetAsString(value);
                t.FieldByName("N").SetAsInteger(n++ % 3);
                t.Post();
                if (n % 7 == 0) {
                    t.Append();  // a record with nulls
                    t.Post();
                }
            }
        }
    }

    // The Ids of the records shown, from First to Eof and from Last to Bof, and the count.
    static std::string Shown(TABSTable& table) {
        std::string ids;
        for (table.First(); !table.Eof(); table.Next()) ids += table.FieldByName("Id").AsString() + " ";
        ids += "|";
        for (table.Last(); !table.Bof(); table.Prior()) ids += " " + table.FieldByName("Id").AsString();
        return ids + " | " + std::to_string(table.RecordCount());
    }

    static void Apply(TABSTable& table, const std::string& condition, TFilterOptions options) {
        table.SetFiltered(false);
        table.SetFilterOptions(options);
        table.SetFilter(condition);
        table.SetFiltered(true);
    }
};

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
}

// The conditions of one target: on the index of S, the case-insensitive index of T, and after a
// condition on another field.
std::vector<std::string> ConditionsOf(const std::string& target) {
    const std::string q = Quoted(target), prefix = Quoted(target + "%"), partial = Quoted(target + "*");
    return {"S = " + q,
            "S LIKE " + prefix,
            "S = " + partial,
            q + " = S",
            "T = " + q,
            "T LIKE " + prefix,
            "S = " + q + " AND N = 1",
            "S LIKE " + prefix + " AND T LIKE " + Quoted("%a%"),
            "S = " + q + " AND S LIKE " + prefix};
}

TEST_F(FilterTextRangeTest, FiltersAgreeWithAPassOverEveryRecord) {
    ASSERT_TRUE(UsesStoreCollation());
    for (const std::string index : {"", "ByS"}) {
        TABSTable& shown = Table("Txt", "Texts", index, true);
        TABSTable& walked = Table("Txt", "Texts", index, true);
        walked.OnFilterRecord = [](TDataSet&, bool& accept) { accept = true; };  // every record read and tested
        for (TFilterOptions options : {TFilterOptions(0), foCaseInsensitive, foNoPartialCompare}) {
            for (const char* target : kTargets) {
                for (const std::string& condition : ConditionsOf(target)) {
                    Apply(walked, condition, options);
                    Apply(shown, condition, options);
                    EXPECT_EQ(Shown(shown), Shown(walked))
                        << "index " << index << ", options " << options << ": " << condition;
                }
            }
        }
    }
}

// The same conditions in a SELECT's WHERE, and the bounds an index serves really used: the count a
// filter gives through the index equals the records a SELECT keeps.
TEST_F(FilterTextRangeTest, SelectWhereAgreesWithAPassOverEveryRecord) {
    TABSTable& walked = Table("Txt", "Texts", "", true);
    walked.OnFilterRecord = [](TDataSet&, bool& accept) { accept = true; };
    int served = 0;
    for (const char* target : kTargets) {
        for (const std::string& condition : ConditionsOf(target)) {
            Apply(walked, condition, foNoPartialCompare);
            std::string expected;
            for (walked.First(); !walked.Eof(); walked.Next()) expected += walked.FieldByName("Id").AsString() + " ";

            TABSQuery query;
            query.SetDatabaseName("Txt");
            query.SetSQLText("SELECT Id FROM Texts WHERE " + condition + " ORDER BY Id");
            query.Open();
            std::string actual;
            for (query.First(); !query.Eof(); query.Next()) actual += query.FieldByName("Id").AsString() + " ";
            EXPECT_EQ(actual, expected) << condition;

            const SchemaFieldResolver resolver(walked.Table()->Schema(), walked.Table()->Name());
            const TABSExpression compiled = TABSExpression::CompileFilter(condition, resolver, {});
            served += FilteredScan(*walked.Table(), compiled).ShownThroughIndex().has_value();
        }
    }
    // Every condition but those that lead with a LIKE whose text stops at once ("_") has an index.
    EXPECT_GE(served, static_cast<int>(std::size(kTargets)) * 6);
}

// Conditions that are an OR of such tests (the Source panel's "S = 'a' OR S = 'b'"), on the same or on
// different fields and indexes, nested, overlapping, led by an AND or leading one: the union of the
// walks of the operands shows what a pass over every record shows, each record once. The last ones have
// an operand no index serves and are checked on the pass itself.
std::vector<std::string> UnionConditionsOf(const std::string& a, const std::string& b) {
    const std::string qa = Quoted(a), qb = Quoted(b), pa = Quoted(a + "%"), pb = Quoted(b + "%");
    return {"S = " + qa + " OR S = " + qb,
            "S = " + qa + " OR S = " + qa,
            "S LIKE " + pa + " OR S = " + qb + " OR T = " + qa,
            "S = " + Quoted(a + "*") + " OR T LIKE " + pb,
            "S = " + qa + " OR (S = " + qb + " OR N = 2)",
            "N = 1 AND S = " + qa + " OR S LIKE " + pb,
            "(S = " + qa + " OR S = " + qb + ") AND N = 1",
            "(S = " + qa + " OR T = " + qb + ") AND T LIKE " + Quoted("%a%"),
            "S = " + qa + " OR ((T = " + qb + " OR N = 0) AND S LIKE " + pb + ")",
            "S = " + qa + " OR N >= 1",
            "S = " + qa + " OR T LIKE " + Quoted("%" + b),
            "S = " + qa + " OR NOT (S = " + qb + ")"};
}

TEST_F(FilterTextRangeTest, OrConditionsAgreeWithAPassOverEveryRecord) {
    ASSERT_TRUE(UsesStoreCollation());
    const std::pair<const char*, const char*> pairs[] = {
        {"abc", "Emile"},      {"ABC", "abc"},  {"ab", "Caesar"},
        {"O'Neil", "Strasse"}, {"Harbor", "Z"}, {"a", "ab"},
        {"Caes", "~"},         {"0", "1"},      {"Harbor Patrol Division North", "emil"},
        {"zzz", "abcd"}};
    for (const std::string index : {"", "ByS"}) {
        TABSTable& shown = Table("Txt", "Texts", index, true);
        TABSTable& walked = Table("Txt", "Texts", index, true);
        walked.OnFilterRecord = [](TDataSet&, bool& accept) { accept = true; };
        for (TFilterOptions options : {TFilterOptions(0), foCaseInsensitive, foNoPartialCompare}) {
            for (const auto& [a, b] : pairs) {
                for (const std::string& condition : UnionConditionsOf(a, b)) {
                    Apply(walked, condition, options);
                    Apply(shown, condition, options);
                    EXPECT_EQ(Shown(shown), Shown(walked))
                        << "index " << index << ", options " << options << ": " << condition;
                }
            }
        }
    }
}

// The same through a SELECT's WHERE and hadr-cli's scan, and the union really taken: every condition
// but the last two of each pair is served through the indexes.
TEST_F(FilterTextRangeTest, OrConditionsAreServedByTheUnionOfIndexWalks) {
    TABSTable& walked = Table("Txt", "Texts", "", true);
    walked.OnFilterRecord = [](TDataSet&, bool& accept) { accept = true; };
    const SchemaFieldResolver resolver(walked.Table()->Schema(), walked.Table()->Name());
    for (const auto& [a, b] : {std::pair{"abc", "Emile"}, std::pair{"Caesar", "caes"}}) {
        const std::vector<std::string> conditions = UnionConditionsOf(a, b);
        for (size_t i = 0; i < conditions.size(); ++i) {
            const std::string& condition = conditions[i];
            Apply(walked, condition, foNoPartialCompare);
            std::string expected;
            for (walked.First(); !walked.Eof(); walked.Next()) expected += walked.FieldByName("Id").AsString() + " ";

            TABSQuery query;
            query.SetDatabaseName("Txt");
            query.SetSQLText("SELECT Id FROM Texts WHERE " + condition + " ORDER BY Id");
            query.Open();
            std::string actual;
            for (query.First(); !query.Eof(); query.Next()) actual += query.FieldByName("Id").AsString() + " ";
            EXPECT_EQ(actual, expected) << condition;

            const TABSExpression compiled = TABSExpression::CompileFilter(condition, resolver, {});
            FilteredScan scan(*walked.Table(), compiled);
            const std::optional<std::vector<RecordRef>> served = scan.ShownThroughIndex();
            EXPECT_EQ(served.has_value(), i + 2 < conditions.size()) << condition;
            if (served) {
                EXPECT_TRUE(std::is_sorted(served->begin(), served->end())) << condition;
                EXPECT_EQ(std::adjacent_find(served->begin(), served->end()), served->end()) << condition;
                EXPECT_EQ(static_cast<int>(served->size()), FilteredScan(*walked.Table(), compiled).Count())
                    << condition;
            }
        }
    }
}

// While a test's own comparison orders strings, the collation's weights say nothing of the order: no
// text bound is used.
TEST_F(FilterTextRangeTest, NoTextBoundUnderAnotherComparison) {
    ScopedTextComparisonForTesting bytes([](std::string_view a, std::string_view b, bool) { return a.compare(b); });
    TABSTable& t = Table("Txt", "Texts", "", true);
    const SchemaFieldResolver resolver(t.Table()->Schema(), t.Table()->Name());
    const TABSExpression compiled = TABSExpression::CompileFilter("S = 'abc'", resolver, {});
    EXPECT_FALSE(FilteredScan(*t.Table(), compiled).ShownThroughIndex().has_value());
}

}  // namespace
}  // namespace quorvane::test
