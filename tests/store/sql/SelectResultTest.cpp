// The result machinery of SELECT: the ORDER BY comparison, the result's own row order with its
// cursors, and temporary result tables.
#include <gtest/gtest.h>

#include "store/common/Errors.h"
#include "store/platform/Collation.h"
#include "store/sql/ResultCursor.h"
#include "store/sql/ResultOrder.h"
#include "store/sql/ResultTable.h"
#include "tests/store/sql/SelectTestSupport.h"

namespace quorvane::test {
namespace {

// Reduces a comparison result to -1, 0 or 1, so the checks depend only on the sign that
// CompareResultValues or CompareLocale returns, not on its size.
int Sign(int c) {
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Each case is also checked with its operands swapped, which must give the negated sign. Together
// the cases fix that nulls sort first, that integers and floats compare by value (2 < 2.5, 2.0 ==
// 2), that a shorter byte value sharing a prefix sorts first, and that numbers sort before texts
// even when the text reads smaller ("1" after 99).
TEST(SelectResultOrderTest, ValuesCompareAsAnIndexOrdersThem) {
    // kDay is the number of milliseconds in a day. DateTime(5 * kDay) is therefore the start of
    // day 5 and equals Date(5), while 5 * kDay + 1 is one millisecond later.
    const int64_t kDay = 86400000;
    struct Case {
        const char* what;
        Value a, b;
        int expected;
    } cases[] = {
        {"two nulls are equal", Value(), Value(), 0},
        {"null before a text", Value(), Value::String("a"), -1},
        {"null before a number", Value::Integer(-5), Value(), 1},
        {"null before false", Value(), Value::Boolean(false), -1},
        {"integers by value", Value::Integer(10), Value::Integer(9), 1},
        {"an integer meets a float", Value::Integer(2), Value::Float(2.5), -1},
        {"equal integer and float", Value::Float(2.0), Value::Integer(2), 0},
        {"booleans", Value::Boolean(false), Value::Boolean(true), -1},
        {"dates", Value::Date(700000), Value::Date(700001), -1},
        {"a date is its midnight", Value::Date(5), Value::DateTime(5 * kDay), 0},
        {"a date before later that day", Value::Date(5), Value::DateTime(5 * kDay + 1), -1},
        {"bytes", Value::Bytes("\x01\x02"), Value::Bytes("\x01"), 1},
        {"numbers before texts", Value::Integer(99), Value::String("1"), -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sign(CompareResultValues(c.a, c.b)), c.expected) << c.what;
        EXPECT_EQ(Sign(CompareResultValues(c.b, c.a)), -c.expected) << c.what << " (swapped)";
    }
}

// Only the signs are compared with CompareLocale (flag false), so the test holds whatever the
// platform collation decides for pairs like "a-b"/"ab". The check after the loop adds that "a" and
// "A" never compare equal.
TEST(SelectResultOrderTest, TextsUseTheCaseSensitiveLocaleComparison) {
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"abc", "abd"}, {"a", "A"}, {"Smith", "smith"}, {"a-b", "ab"}, {"zeta", "Alpha"}, {"same", "same"}};
    for (const auto& [a, b] : pairs) {
        EXPECT_EQ(Sign(CompareResultValues(Value::String(a), Value::String(b))), Sign(CompareLocale(a, b, false)))
            << a << " / " << b;
    }
    EXPECT_NE(CompareResultValues(Value::String("a"), Value::String("A")), 0) << "letter case counts";
}

// ResultOrder takes one descending flag per key column. Here the first column ascends and the
// second descends, so 9 sorts before 3 when the first columns tie.
TEST(SelectResultOrderTest, DescendingInvertsOnlyItsOwnColumn) {
    ResultOrder order({false, true});
    auto key = [](int a, int b) { return Record{Value::Integer(a), Value::Integer(b)}; };
    EXPECT_LT(order.Compare(key(1, 9), key(2, 0)), 0) << "first column ascending decides";
    EXPECT_LT(order.Compare(key(1, 9), key(1, 3)), 0) << "second column descending";
    EXPECT_EQ(order.Compare(key(1, 3), key(1, 3)), 0);
    // Both records have null in the first, ascending column, and null sorts before 1, so the
    // second column is never consulted.
    EXPECT_LT(order.Compare(Record{Value(), Value()}, key(1, 1)), 0) << "null first when ascending";
    // The first columns tie. In the second column null would sort before 1, but the descending
    // flag inverts that, so the record holding null comes after.
    EXPECT_GT(order.Compare(Record{Value::Integer(1), Value()}, key(1, 1)), 0) << "null last when descending";
}

// A table of five records and a result order over four of them (the third left out).
class SelectResultRowsTest : public ::testing::Test {
protected:
    // Stores five records with DayChkNo 0, 10, 20, 30, 40 and an order 4, 1, 3, 0 that leaves
    // record 2 out. The tests can then check both the given order and a stored record that lies
    // outside it.
    void SetUp() override {
        for (int i = 0; i < 5; ++i) m_refs.push_back(m_store.Add({{LF::DayChkNo, Value::Integer(i * 10)}}));
        m_order = {m_refs[4], m_refs[1], m_refs[3], m_refs[0]};
    }

    // Without keys the rows carry only the explicit order, with nothing to place later records by.
    // The keyed form is sorted by DayChkNo descending (40, 30, 10, 0) and comes with one key per
    // row, a one-column descending order, and a function that derives a record's key.
    std::shared_ptr<ResultRows> Rows(bool keyed = false) {
        if (!keyed) return std::make_shared<ResultRows>(m_store.LedgraPtr(), m_order);
        // Sorted by DayChkNo descending, with the keys.
        std::vector<RecordRef> sorted = {m_refs[4], m_refs[3], m_refs[1], m_refs[0]};
        std::vector<Record> keys;
        // The keys must match the sorted refs position for position: i * 10 for refs 4, 3, 1 and
        // 0.
        for (int i : {4, 3, 1, 0}) keys.push_back({Value::Integer(i * 10)});
        return std::make_shared<ResultRows>(m_store.LedgraPtr(), sorted, keys, ResultOrder({true}),
                                            [](const Record& r) { return Record{r[LF::DayChkNo]}; });
    }

    // Collects Current from First forward with Next, or from Last backward with Prior, until one
    // returns false. Afterwards the cursor rests past an end, which the next test relies on.
    static std::vector<RecordRef> Walk(TableCursor& cursor, bool forward = true) {
        std::vector<RecordRef> seen;
        for (bool ok = forward ? cursor.First() : cursor.Last(); ok; ok = forward ? cursor.Next() : cursor.Prior())
            seen.push_back(cursor.Current());
        return seen;
    }

    SelectStore m_store;
    std::vector<RecordRef> m_refs;
    std::vector<RecordRef> m_order;
};

TEST_F(SelectResultRowsTest, CursorsWalkTheGivenOrderBothWays) {
    ResultCursor cursor(Rows());
    EXPECT_EQ(Walk(cursor), m_order);
    EXPECT_FALSE(cursor.Valid()) << "past the end";
    EXPECT_FALSE(cursor.Next());
    std::vector<RecordRef> backwards(m_order.rbegin(), m_order.rend());
    EXPECT_EQ(Walk(cursor, false), backwards);
    // Unkeyed rows have no key to search by, so Seek still reports success but lands on the first
    // row of the order.
    EXPECT_TRUE(cursor.Seek({Value::Integer(1)}));
    EXPECT_EQ(cursor.Current(), m_order[0]) << "Seek has no key to use";
}

TEST_F(SelectResultRowsTest, CursorsSkipDeletedRecordsAndGoOnFromADeletedCurrentOne) {
    auto rows = Rows();
    ResultCursor cursor(rows);
    ASSERT_TRUE(cursor.GoTo(m_order[1]));
    // Both deletions happen after the cursor was placed on m_order[1], so the cursor must cope
    // with its own current row vanishing.
    m_store.Ledgra().Delete(m_order[1]);
    m_store.Ledgra().Delete(m_order[2]);
    EXPECT_TRUE(cursor.Next());
    EXPECT_EQ(cursor.Current(), m_order[3]) << "from the deleted current row past the deleted next one";
    // Prior from m_order[3] skips both deleted rows and arrives at m_order[0].
    EXPECT_TRUE(cursor.Prior());
    EXPECT_EQ(cursor.Current(), m_order[0]);
    EXPECT_EQ(Walk(cursor), (std::vector<RecordRef>{m_order[0], m_order[3]}));

    // GoTo on a deleted record fails and leaves the cursor invalid. SeekAfter still uses that
    // record's place in the order and lands on the next live row, m_order[3].
    EXPECT_FALSE(cursor.GoTo(m_order[1])) << "a deleted record";
    EXPECT_FALSE(cursor.Valid());
    EXPECT_TRUE(cursor.SeekAfter(m_order[1]));
    EXPECT_EQ(cursor.Current(), m_order[3]);
    EXPECT_FALSE(cursor.SeekAfter(m_order[3])) << "nothing follows the last row";
}

TEST_F(SelectResultRowsTest, RecordsThatJoinLaterGoToTheEndOrToTheirKeysPlace) {
    auto plain = Rows();
    ResultCursor cursor(plain);
    // m_refs[2] is stored but not in the order, so GoTo appends it. Size grows from 4 to 5 and the
    // walk ends with it.
    ASSERT_TRUE(cursor.GoTo(m_refs[2])) << "a stored record outside the order joins it";
    EXPECT_EQ(plain->Size(), 5u);
    EXPECT_EQ(Walk(cursor).back(), m_refs[2]);

    auto keyed = Rows(true);
    // Both records are stored after the keyed rows were built, so only GoTo brings them in, placed
    // by their derived keys.
    RecordRef added = m_store.Add({{LF::DayChkNo, Value::Integer(20)}});
    RecordRef tied = m_store.Add({{LF::DayChkNo, Value::Integer(30)}});
    ResultCursor keyedCursor(keyed);
    ASSERT_TRUE(keyedCursor.GoTo(added));
    ASSERT_TRUE(keyedCursor.GoTo(tied));
    // Key 20 first goes between 30 and 10, at index 2. Then 30 ties with m_refs[3] and is placed
    // after it, also at index 2, which pushes the record with key 20 to index 3.
    EXPECT_EQ(Walk(keyedCursor), (std::vector<RecordRef>{m_refs[4], m_refs[3], tied, added, m_refs[1], m_refs[0]}))
        << "descending keys; a tie goes after the rows already there";
    EXPECT_EQ(keyed->PositionOf(added), 3);
    // Positions are zero-based: m_refs[0] started at 3 and moved down twice, once for each
    // insertion before it.
    EXPECT_EQ(keyed->PositionOf(m_refs[0]), 5) << "positions move with an insertion";
}

// The scans of SELECT read only the fields they need.
TEST(SelectResultReadTest, ReadFieldsFillsOnlyTheNamedFieldsMemosIncluded) {
    SelectStore store;
    RecordRef ref = store.Add({{LF::REFERRER, Value::String("Doe")},
                               {LF::Source, Value::String("Tip")},
                               {LF::DayChkNo, Value::Integer(4)},
                               {LF::MemHold, Value::String(std::string(5000, 'm'))},
                               {LF::DISPOS, Value::String("seen")}});
    // ReadFields returns a full-width record with kRegisterCount slots. Only the named fields are
    // filled, including a 5000-character memo, while every other field stays null, even the RECNO
    // the table assigned.
    Record some = store.Ledgra().ReadFields(ref, {LF::Source, LF::MemHold, LF::DayChkNo});
    ASSERT_EQ(some.size(), static_cast<size_t>(LF::kRegisterCount));
    EXPECT_EQ(some[LF::Source], Value::String("Tip"));
    EXPECT_EQ(some[LF::DayChkNo], Value::Integer(4));
    EXPECT_EQ(some[LF::MemHold], Value::String(std::string(5000, 'm')));
    EXPECT_TRUE(some[LF::REFERRER].IsNull());
    EXPECT_TRUE(some[LF::DISPOS].IsNull()) << "a memo not asked for";
    EXPECT_TRUE(some[LF::RECNO].IsNull());
    Record all = store.Ledgra().Read(ref, true);
    // Each filled field must equal what a full Read of the same record gives.
    for (int f : {LF::Source, LF::MemHold, LF::DayChkNo}) EXPECT_EQ(some[f], all[f]);
    // A reference to a record the table does not hold throws EABSException rather than returning
    // an empty record.
    EXPECT_THROW(store.Ledgra().ReadFields(RecordRef{999, 0}, {LF::Source}), EABSException);
}

TEST(SelectResultTableTest, KeepsTypesNamesValuesAndTheGivenOrder) {
    std::vector<FieldDef> fields(4);
    fields[0].name = "Name";
    fields[0].type = FieldType::kString;
    fields[0].size = 10;
    fields[1].name = "Born";
    fields[1].type = FieldType::kDate;
    fields[2].name = "Notes";
    fields[2].type = FieldType::kMemo;
    fields[2].blobCompression = 1;  // temporary tables store memos as they are
    fields[2].blobCompressionMode = 5;
    fields[3].name = "Number";
    fields[3].type = FieldType::kAutoInc;
    std::vector<Record> rows;
    // Names run from "n699" down to "n0", every seventh row (i % 7 == 0) has a null date, memos
    // grow from 1 to 700 characters, and the AutoInc column is given 1000 down to 301. Neither
    // names nor numbers follow insertion order, yet the cursor must return rows in the order
    // given.
    for (int i = 0; i < 700; ++i) {
        rows.push_back({Value::String("n" + std::to_string(699 - i)), i % 7 ? Value::Date(730000 + i) : Value(),
                        Value::String(std::string(static_cast<size_t>(i + 1), 'x')), Value::Integer(1000 - i)});
    }
    ResultTable result = MakeResultTable(fields, rows);
    ASSERT_TRUE(result.table && result.rows && result.keepAlive);
    const TableSchema& schema = result.table->Schema();
    ASSERT_EQ(schema.fields.size(), 4u);
    EXPECT_EQ(schema.fields[0].name, "Name");
    EXPECT_EQ(schema.fields[0].size, 10u);
    EXPECT_EQ(schema.fields[1].type, FieldType::kDate);
    EXPECT_EQ(schema.fields[2].type, FieldType::kMemo);
    EXPECT_EQ(schema.fields[3].type, FieldType::kAutoInc);
    EXPECT_EQ(result.table->RecordCount(), 700u);

    ResultCursor cursor(result.rows);
    size_t i = 0;
    // The ASSERT_LT stops the loop before rows[i] would read past the end if the cursor yielded
    // too many rows.
    for (bool ok = cursor.First(); ok; ok = cursor.Next(), ++i) {
        ASSERT_LT(i, rows.size());
        EXPECT_EQ(result.table->Read(cursor.Current(), true), rows[i]) << "row " << i;
    }
    EXPECT_EQ(i, rows.size());
}

TEST(SelectResultTableTest, WideRowsAndEmptyResults) {
    std::vector<FieldDef> fields(3);
    for (int i = 0; i < 3; ++i) {
        fields[i].name = "Wide" + std::to_string(i);
        fields[i].type = FieldType::kString;
        fields[i].size = 7000;
    }
    // A single row holds a value filling the full 7000-character width, a null and a short text,
    // in three wide string fields.
    ResultTable wide = MakeResultTable(fields, {{Value::String(std::string(7000, 'w')), Value(), Value::String("z")}});
    EXPECT_EQ(wide.table->RecordCount(), 1u);
    // A table made from no rows still supplies rows for a cursor, whose First and Last both report
    // false.
    ResultTable empty = MakeResultTable(fields, {});
    ResultCursor cursor(empty.rows);
    EXPECT_FALSE(cursor.First());
    EXPECT_FALSE(cursor.Last());
    EXPECT_EQ(empty.table->RecordCount(), 0u);
}

}  // namespace
}  // namespace quorvane::test
