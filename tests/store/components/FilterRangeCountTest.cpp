// A filter's records may be counted and found through an index (store/sql/FilteredScan.h): an index
// range when the condition's leading comparisons bound an indexed field, the index's keys alone when
// the condition reads that one field. That must give exactly what a pass over every record gives: the
// same count, the same records in the same order from either end, and an error wherever the pass
// raises one. Random conditions over random records (nulls included) are compared with a walk whose
// OnFilterRecord handler makes the dataset read and test every record.
#include <gtest/gtest.h>

#include <random>

#include "store/common/Dates.h"
#include "store/common/Errors.h"
#include "store/sql/FilteredScan.h"
#include "tests/support/store/ComponentsFixture.h"

namespace quorvane::test {
namespace {

constexpr int kRecords = 300;
constexpr int kConditions = 400;

class FilterRangeCountTest : public ComponentsFixture {
protected:
    void SetUp() override {
        Database("Rng");
        TABSTable table;
        table.SetDatabaseName("Rng");
        table.SetTableName("Values");
        table.FieldDefs().Add("Id", ftAutoInc);
        table.FieldDefs().Add("N", ftInteger);
        table.FieldDefs().Add("F", ftFloat);
        table.FieldDefs().Add("D", ftDate);
        table.FieldDefs().Add("DT", ftDateTime);
        table.FieldDefs().Add("S", ftString, 10);
        table.FieldDefs().Add("M", ftMemo);
        table.FieldDefs().Add("B", ftBoolean);
        table.IndexDefs().Add("ByN", "N");
        table.IndexDefs().Add("ByS", "S");
        table.IndexDefs().Add("ByB", "B;N");
        table.IndexDefs().Add("ByFDesc", "F", ixDescending);
        table.IndexDefs().Add("ByD", "D;S");
        table.IndexDefs().Add("ByDDesc", "D", ixDescending);
        table.IndexDefs().Add("ByDT", "DT", ixDescending);
        table.CreateTable();

        TABSTable& t = Table("Rng", "Values", "", true);
        std::mt19937 random(7);
        auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        auto maybe = [&] { return pick(10) != 0; };  // a value nine times in ten, else null
        for (int i = 0; i < kRecords; ++i) {
            t.Append();
            if (maybe()) t.FieldByName("N").SetAsInteger(pick(20));
            if (maybe()) t.FieldByName("F").SetAsFloat(pick(40) / 4.0);
            if (maybe()) t.FieldByName("D").SetAsDate(kFirstDay + pick(30));
            if (maybe()) t.FieldByName("DT").SetAsDateTime((kFirstDay + pick(5)) * kDayMs + pick(4) * 6 * 3600000LL);
            if (maybe()) t.FieldByName("S").SetAsString(std::string(1, static_cast<char>('a' + pick(4))) + "x");
            if (pick(3) == 0) t.FieldByName("M").SetAsString(pick(2) ? "memo x" : "memo y");
            if (maybe()) t.FieldByName("B").SetAsBoolean(pick(3) == 0);
            t.Post();
        }
    }

    static constexpr int64_t kDayMs = 86400000;
    const int32_t kFirstDay = DayNumberFromCivil(2025, 1, 1);
};

// Generates conditions whose leading comparisons often bound a field, with other conditions after them.
class ConditionMaker {
public:
    explicit ConditionMaker(uint32_t seed) : m_random(seed) {}

    std::string Next() {
        // One field alone, which an index's keys may answer.
        if (Pick(4) == 0) return OneField();
        std::string text;
        const int leading = 1 + Pick(3);
        for (int i = 0; i < leading; ++i) text += (i ? " AND " : "") + Bounding();
        if (Pick(2)) text += " AND " + Other();
        return text;
    }

private:
    int Pick(int n) { return static_cast<int>(m_random() % static_cast<unsigned>(n)); }
    std::string Op() {
        static const char* kOps[] = {"=", "<>", "<", ">", "<=", ">="};
        return kOps[Pick(6)];
    }
    std::string ShortDate() { return "'1/" + std::to_string(1 + Pick(31)) + "/2025'"; }
    std::string Bounding() {
        switch (Pick(9)) {
            case 0:
                return "N " + Op() + " " + std::to_string(Pick(22) - 1);
            case 1:
                return std::to_string(Pick(20)) + " " + Op() + " N";  // the constant on the left
            case 2:
                return "F " + Op() + " " + std::to_string(Pick(40) / 4.0).substr(0, 4);
            case 3:
                return "D " + Op() + " " + ShortDate();
            case 4:
                return "D " + Op() + " DATE '2025-01-" + (Pick(2) ? "0" : "1") + std::to_string(1 + Pick(9)) + "'";
            case 5:
                return "D BETWEEN " + ShortDate() + " AND " + ShortDate();
            case 6:
                return "DT " + Op() + " TIMESTAMP '2025-01-0" + std::to_string(1 + Pick(5)) + " 12:00:00'";
            case 7:
                return "D " + Op() + " 'not a date'";  // raises at every record with a date
            default:
                return "N " + Op() + " '1" + std::to_string(Pick(9)) + "'";  // compares as text
        }
    }
    std::string OneField() {
        static const char* kOneField[] = {"S LIKE 'a%'",    "S = 'bx'",      "S > 'b'",         "S IS NULL",
                                          "B = True",       "B <> False",    "NOT B",           "B IS NULL",
                                          "N IN (3, 5, 7)", "N IS NOT NULL", "N * 2 > 15",      "D <> '1/9/2025'",
                                          "D IS NULL",      "F >= 2.5",      "UPPER(S) = 'CX'", "N = 'x'"};
        return kOneField[Pick(16)];
    }
    std::string Other() {
        static const char* kOthers[] = {"S LIKE 'a%'", "M LIKE '%x%'", "(N = 3 OR F > 2.5)",   "NOT (D > '1/15/2025')",
                                        "S = 'bx'",    "N + 1 > 5",    "S > DATE '2025-01-01'"};
        return kOthers[Pick(7)];
    }

    std::mt19937 m_random;
};

// The count, or "raised" when counting raised an engine error.
std::string Outcome(const std::function<int()>& count) {
    try {
        return std::to_string(count());
    } catch (const EABSException& e) {
        return "raised";
    }
}

// The Ids of the visible records from First to Eof (forward) or from Last to Bof, or "raised".
std::string Walk(TABSTable& table, bool forward) {
    try {
        std::string ids;
        if (forward) {
            for (table.First(); !table.Eof(); table.Next()) ids += table.FieldByName("Id").AsString() + " ";
        } else {
            for (table.Last(); !table.Bof(); table.Prior()) ids += table.FieldByName("Id").AsString() + " ";
        }
        return ids;
    } catch (const EABSException& e) {
        return "raised";
    }
}

// Applies the condition to the dataset; false when switching it on raised.
bool ApplyFilter(TABSTable& table, const std::string& condition) {
    try {
        table.SetFiltered(false);
        table.SetFilter(condition);
        table.SetFiltered(true);
        return true;
    } catch (const EABSException& e) {
        return false;
    }
}

TEST_F(FilterRangeCountTest, TheCountAgreesWithAPassOverEveryRecord) {
    TABSTable& counted = Table("Rng", "Values", "", true);
    TABSTable& walked = Table("Rng", "Values", "", true);
    walked.OnFilterRecord = [](TDataSet&, bool& accept) { accept = true; };  // every record read and tested
    ConditionMaker maker(11);
    int nonZero = 0;
    for (int i = 0; i < kConditions; ++i) {
        const std::string condition = maker.Next();
        std::string expected = Outcome([&] {
            walked.SetFiltered(false);
            walked.SetFilter(condition);
            walked.SetFiltered(true);
            int n = 0;
            for (walked.First(); !walked.Eof(); walked.Next()) ++n;
            return n;
        });
        std::string actual = Outcome([&] {
            counted.SetFiltered(false);
            counted.SetFilter(condition);
            counted.SetFiltered(true);
            return counted.RecordCount();
        });
        EXPECT_EQ(actual, expected) << condition;
        nonZero += expected != "0" && expected != "raised";
    }
    EXPECT_GT(nonZero, kConditions / 4) << "the conditions should select something often";
}

// The records themselves, from either end, in physical order and in two index orders; and the scan's
// own visits in those orders.
TEST_F(FilterRangeCountTest, TheRecordsShownAgreeWithAPassOverEveryRecord) {
    ConditionMaker maker(23);
    for (const std::string index : {"", "ByD", "ByFDesc"}) {
        TABSTable& shown = Table("Rng", "Values", index, true);
        TABSTable& walked = Table("Rng", "Values", index, true);
        walked.OnFilterRecord = [](TDataSet&, bool& accept) { accept = true; };
        for (int i = 0; i < kConditions / 2; ++i) {
            const std::string condition = maker.Next();
            const bool applied = ApplyFilter(walked, condition);
            EXPECT_EQ(ApplyFilter(shown, condition), applied) << condition;
            if (!applied) continue;
            const std::string forward = Walk(walked, true);
            EXPECT_EQ(Walk(shown, true), forward) << index << ": " << condition;
            EXPECT_EQ(Walk(shown, false), Walk(walked, false)) << index << ": " << condition;

            // The scan's visits in the same order give the same records.
            const SchemaFieldResolver resolver(shown.Table()->Schema(), shown.Table()->Name());
            const TABSExpression compiled = TABSExpression::CompileFilter(condition, resolver, {});
            std::string visited;
            try {
                FilteredScan(*shown.Table(), compiled).ForEach(shown.CurrentIndex(), [&](const RecordRef& ref) {
                    visited += std::to_string(shown.Table()->Read(ref)[0].i) + " ";
                    return true;
                });
            } catch (const EABSException& e) {
                visited = "raised";
            }
            EXPECT_EQ(visited, forward) << index << ": " << condition;
        }
    }
}

}  // namespace
}  // namespace quorvane::test
