// Index keys: their width, and the order of keys column by column (nulls first, descending columns,
// case-insensitive columns, cut long strings told apart by their full values, search keys with
// fewer columns, record references as the last tie-break).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "store/common/Errors.h"
#include "store/file/IndexKey.h"

namespace quorvane {
namespace {

// size stays 0 for types that take no size.
FieldDef Field(const std::string& name, FieldType type, uint32_t size = 0) {
    FieldDef f;
    f.name = name;
    f.type = type;
    f.size = size;
    return f;
}

// Fields: Name string 50 (cut at 20 in keys), Day date, Code string 10, Flag boolean, Memo memo.
class IndexKeyTest : public ::testing::Test {
protected:
    // The field order matches Row, which fills slots 0 to 4 as Name, Day, Code, Flag and Memo.
    IndexKeyTest()
        : m_format({Field("Name", FieldType::kString, 50), Field("Day", FieldType::kDate),
                    Field("Code", FieldType::kString, 10), Field("Flag", FieldType::kBoolean),
                    Field("Memo", FieldType::kMemo)}) {}

    // Encodes the normalized record into its stored form, then builds the key from those bytes.
    // limit caps the columns built, so limit 1 gives a search key of the first column only.
    std::vector<uint8_t> Key(const IndexKey& key, const Record& record, size_t limit = SIZE_MAX) {
        std::vector<uint8_t> stored(m_format.Width());
        m_format.Encode(m_format.Normalize(record), stored.data());
        std::vector<uint8_t> out(key.Length());
        key.Build(stored.data(), out.data(), limit);
        return out;
    }
    // The values of the key's columns in key order, which CompareFull uses where a cut column
    // ties.
    static Record Full(const IndexKey& key, const Record& record) {
        Record full;
        for (size_t c = 0; c < key.ColumnCount(); ++c) full.push_back(record[key.ColumnField(c)]);
        return full;
    }
    int CompareFull(const IndexKey& key, const Record& a, const Record& b) {
        auto ka = Key(key, a), kb = Key(key, b);
        return key.CompareFull(ka.data(), Full(key, a), kb.data(), Full(key, b));
    }

    RecordFormat m_format;
};

// A null name or code, a negative day or a flag of -1 leaves that field null. A flag of 0 is false
// and any other value is true.
Record Row(const char* name, int day, const char* code = nullptr, int flag = -1) {
    Record r(5);
    if (name) r[0] = Value::String(name);
    if (day >= 0) r[1] = Value::Date(day);
    if (code) r[2] = Value::String(code);
    if (flag >= 0) r[3] = Value::Boolean(flag != 0);
    return r;
}

TEST_F(IndexKeyTest, ColumnWidths) {
    // Name: null byte + 20 characters + terminator + cut byte; Day: 1 + 4; Code: 1 + 11; Flag: 1 + 2.
    IndexKey key(m_format, MakeIndexDef("i", "Name;Day;Code;Flag"));
    // 23 + 5 + 12 + 3 = 43.
    EXPECT_EQ(key.Length(), 23 + 5 + 12 + 3);
    EXPECT_TRUE(key.ColumnCuts(0));
    EXPECT_FALSE(key.ColumnCuts(2));
    IndexDef wide = MakeIndexDef("w", "Name");
    wide.columns[0].maxIndexedSize = 60;  // wider than the field: nothing is cut
    // 1 + 51 = 52 bytes: with no cut, there is no cut byte.
    EXPECT_EQ(IndexKey(m_format, wide).Length(), 1 + 51);
}

TEST_F(IndexKeyTest, RefusesUnknownAndBlobColumns) {
    try {
        IndexKey key(m_format, MakeIndexDef("i", "Nope"));
        FAIL();
    } catch (const EABSException& e) {
        EXPECT_EQ(e.NativeCode(), native::kFieldNotFound);
    }
    EXPECT_THROW(IndexKey(m_format, MakeIndexDef("i", "Memo")), EABSException);
}

struct OrderCase {
    const char* label;
    const char* fields;
    const char* desc;
    const char* caseIns;
    // desc and caseIns name columns in the same semicolon-separated form as fields.
    std::vector<Record> sorted;  // in the expected order, strictly increasing
};

TEST_F(IndexKeyTest, OrderTable) {
    // Both share the 20 characters that Name keeps in keys, so only their full values tell them
    // apart.
    const std::string longA = "abcdefghijklmnopqrstA-tail";
    const std::string longB = "abcdefghijklmnopqrstB";
    // In the cut case, the exact 20-character name sorts before both longA rows whatever its day.
    // The two longA rows are split by Day. longB follows longA by its full value, and "…rsu" sorts
    // last because its 20th character already differs.
    const OrderCase cases[] = {
        {"nulls first, then by value", "Day", "", "", {Row(nullptr, -1), Row(nullptr, 5), Row(nullptr, 700000)}},
        {"descending column, nulls last", "Day", "Day", "", {Row(nullptr, 9), Row(nullptr, 3), Row(nullptr, -1)}},
        {"first column ascending, second descending",
         "Code;Day",
         "Day",
         "",
         {Row(nullptr, 4, nullptr), Row(nullptr, -1, "a"), Row(nullptr, 9, "b"), Row(nullptr, 2, "b"),
          Row(nullptr, -1, "b"), Row(nullptr, 1, "c")}},
        {"booleans: null, false, true",
         "Flag",
         "",
         "",
         {Row(nullptr, 0, nullptr, -1), Row(nullptr, 0, nullptr, 0), Row(nullptr, 0, nullptr, 1)}},
        {"strings ascending",
         "Code",
         "",
         "",
         {Row(nullptr, 0, "apple"), Row(nullptr, 0, "banana"), Row(nullptr, 0, "cherry")}},
        {"short before long with the same start", "Code", "", "", {Row(nullptr, 0, "ab"), Row(nullptr, 0, "abc")}},
        {"cut strings told apart by the full value",
         "Name;Day",
         "",
         "",
         {Row("abcdefghijklmnopqrst", 9), Row(longA.c_str(), 1), Row(longA.c_str(), 2), Row(longB.c_str(), 0),
          Row("abcdefghijklmnopqrsu", 0)}},
        {"descending cut column", "Name", "Name", "", {Row(longB.c_str(), 0), Row(longA.c_str(), 0)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        IndexKey key(m_format, MakeIndexDef("i", c.fields, c.desc, c.caseIns));
        for (size_t i = 0; i < c.sorted.size(); ++i) {
            for (size_t j = 0; j < c.sorted.size(); ++j) {
                // Every ordered pair is checked, including a row against itself, which must
                // compare 0.
                int expected = i < j ? -1 : (i > j ? 1 : 0);
                int got = CompareFull(key, c.sorted[i], c.sorted[j]);
                // Only the sign of the comparison counts.
                EXPECT_EQ(got < 0 ? -1 : (got > 0 ? 1 : 0), expected) << "rows " << i << " and " << j;
            }
        }
    }
}

TEST_F(IndexKeyTest, CaseInsensitiveColumnIgnoresCaseOnly) {
    IndexKey insensitive(m_format, MakeIndexDef("i", "Code", "", "Code"));
    IndexKey sensitive(m_format, MakeIndexDef("i", "Code"));
    // The index-wide flag in the last argument must act as naming Code in caseIns does.
    IndexKey allInsensitive(m_format, MakeIndexDef("i", "Code", "", "", false, false, false, true));
    auto a = Row(nullptr, 0, "Smith"), b = Row(nullptr, 0, "SMITH"), c = Row(nullptr, 0, "Smyth");
    EXPECT_EQ(CompareFull(insensitive, a, b), 0);
    EXPECT_EQ(CompareFull(allInsensitive, a, b), 0);
    EXPECT_NE(CompareFull(sensitive, a, b), 0);
    // Ignoring case, "SMITH" and "Smyth" first differ at 'i' against 'y'.
    EXPECT_LT(CompareFull(insensitive, b, c), 0);
}

TEST_F(IndexKeyTest, CutStringsTieOnTheStoredKey) {
    IndexKey key(m_format, MakeIndexDef("i", "Name;Day"));
    auto a = Key(key, Row("abcdefghijklmnopqrst-one", 5));
    auto b = Key(key, Row("abcdefghijklmnopqrst-two", 5));
    auto shortOne = Key(key, Row("abcdefghijklmnopqrst", 5));
    // Same 20 kept characters and same day: the stored keys tie, and only the full values could
    // split them.
    EXPECT_EQ(key.Compare(a.data(), b.data()), 0);
    EXPECT_EQ(key.FirstCutColumn(a.data()), 0);
    EXPECT_EQ(key.FirstCutColumn(shortOne.data()), -1);
    EXPECT_TRUE(key.TiedThrough(a.data(), b.data(), 0));
    // shortOne is not cut, so it is not tied with a cut key even on equal characters.
    EXPECT_FALSE(key.TiedThrough(a.data(), shortOne.data(), 0));
    // A value of exactly the kept length is not cut and sorts before the longer ones.
    EXPECT_LT(key.Compare(shortOne.data(), a.data()), 0);
    // Different days split the tie on the stored key already.
    auto c = Key(key, Row("abcdefghijklmnopqrst-zzz", 4));
    EXPECT_GT(key.Compare(a.data(), c.data()), 0);
}

TEST_F(IndexKeyTest, SearchKeyWithFewerColumnsSortsFirstAmongItsMatches) {
    IndexKey key(m_format, MakeIndexDef("i", "Code;Day", "Day"));
    // Only Code is built. With Day descending, a null Day sorts last among the "b" rows, yet the
    // probe still sorts before it.
    auto probe = Key(key, Row(nullptr, -1, "b"), 1);
    auto before = Key(key, Row(nullptr, 3, "a"));
    auto matchHigh = Key(key, Row(nullptr, 9, "b"));
    auto matchNull = Key(key, Row(nullptr, -1, "b"));
    auto after = Key(key, Row(nullptr, 9, "c"));
    EXPECT_GT(key.Compare(probe.data(), before.data()), 0);
    EXPECT_LT(key.Compare(probe.data(), matchHigh.data()), 0);
    EXPECT_LT(key.Compare(probe.data(), matchNull.data()), 0);
    EXPECT_LT(key.Compare(probe.data(), after.data()), 0);
    EXPECT_GT(key.Compare(matchHigh.data(), probe.data()), 0);
}

TEST_F(IndexKeyTest, ComparatorBreaksTiesByRecordReference) {
    IndexKey key(m_format, MakeIndexDef("i", "Code"));
    auto comparator = key.Comparator();
    auto k = Key(key, Row(nullptr, 0, "same"));
    // References order by their first part, then their second: {7,3} < {7,4} < {8,0}.
    uint8_t r1[kRecordRefSize], r2[kRecordRefSize], r3[kRecordRefSize];
    EncodeRecordRef({7, 3}, r1);
    EncodeRecordRef({7, 4}, r2);
    EncodeRecordRef({8, 0}, r3);
    EXPECT_LT(comparator(k.data(), r1, k.data(), r2), 0);
    EXPECT_LT(comparator(k.data(), r2, k.data(), r3), 0);
    EXPECT_EQ(comparator(k.data(), r3, k.data(), r3), 0);
    // A null reference sorts before every reference of an equal key, and two null references are
    // equal.
    EXPECT_LT(comparator(k.data(), nullptr, k.data(), r1), 0);  // a key alone is the smallest of its key
    EXPECT_EQ(comparator(k.data(), nullptr, k.data(), nullptr), 0);
    EXPECT_EQ(DecodeRecordRef(r2), (RecordRef{7, 4}));
}

}  // namespace
}  // namespace quorvane
