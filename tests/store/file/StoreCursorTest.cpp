// Table cursors: order of long strings that tie on their stored characters, Seek with leading values,
// GoTo, finding the place again after the current record changed or went, the ends, and cursors that
// outlive their store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>

#include "store/common/Errors.h"
#include "tests/store/file/StoreTestSupport.h"

namespace quorvane {
namespace {

using tabletest::MakeField;
using tabletest::StoreFileFixture;

enum { kName, kCode, kDay };

class StoreCursorTest : public StoreFileFixture {
protected:
    StoreCursorTest() {
        TableSchema s;
        s.fields = {MakeField("Name", FieldType::kString, 50), MakeField("Code", FieldType::kString, 5),
                    MakeField("Day", FieldType::kDate)};
        s.indexes = {MakeIndexDef("Name", "Name"), MakeIndexDef("CodeDay", "Code;Day", "Day")};
        m_store->CreateTable("T", s);
        m_table = m_store->OpenTable("T");
    }

    RecordRef Add(const char* name, const char* code = nullptr, int day = -1) {
        Record r(3);
        if (name) r[kName] = Value::String(name);
        if (code) r[kCode] = Value::String(code);
        if (day >= 0) r[kDay] = Value::Date(day);
        RecordRef ref = m_table->Insert(r);
        m_names[ref] = name ? name : "";
        return ref;
    }
    std::vector<std::string> Names(TableCursor& cursor, bool forward = true) {
        std::vector<std::string> out;
        for (const RecordRef& ref : Walk(cursor, forward)) out.push_back(m_names[ref]);
        return out;
    }

    std::shared_ptr<StoredTable> m_table;
    std::map<RecordRef, std::string> m_names;
};

// Sixteen names that share their first 20 characters ("Department of Justic"), in scrambled order,
// with shorter names around them.
const std::vector<std::string> kSorted = {
    "",  // null first
    "Abbot",
    "Department",
    "Department of Justic",  // exactly the stored length: not cut, before every longer one
    "Department of Justice A",
    "Department of Justice B",
    "Department of Justice Bb",
    "Department of Justice C",
    "Department of Justice D",
    "Department of Justice E",
    "Department of Justice F",
    "Department of Justice G",
    "Department of Justice H",
    "Department of Justice I",
    "Department of Justice J",
    "Department of Justice K",
    "Department of Justice L",
    "Department of Justice M",
    "Department of Justicf",
    "Zed",
};

TEST_F(StoreCursorTest, LongStringsThatTieAreOrderedByTheirFullValue) {
    std::vector<std::string> scrambled = kSorted;
    std::mt19937 random(5);
    std::shuffle(scrambled.begin(), scrambled.end(), random);
    for (const auto& name : scrambled) Add(name.empty() ? nullptr : name.c_str());
    auto cursor = m_table->NewCursor(0);
    EXPECT_EQ(Names(*cursor), kSorted);
    EXPECT_EQ(Names(*cursor, false), kSorted);
    // Next and Prior from each record, reached by GoTo.
    std::vector<RecordRef> order = Walk(*cursor);
    for (size_t i = 0; i < order.size(); ++i) {
        ASSERT_TRUE(cursor->GoTo(order[i]));
        EXPECT_EQ(cursor->Next(), i + 1 < order.size());
        if (i + 1 < order.size()) {
            EXPECT_EQ(cursor->Current(), order[i + 1]);
        }
        ASSERT_TRUE(cursor->GoTo(order[i]));
        EXPECT_EQ(cursor->Prior(), i > 0);
        if (i > 0) {
            EXPECT_EQ(cursor->Current(), order[i - 1]);
        }
    }
}

// Positions in the full order, a group of tied cut strings included: each record's position is its
// place in the walk, and a seek by position lands on the record of that place; after the records
// changed, the positions follow.
TEST_F(StoreCursorTest, PositionsFollowTheFullOrderOfTiedCutStrings) {
    std::vector<std::string> scrambled = kSorted;
    std::mt19937 random(7);
    std::shuffle(scrambled.begin(), scrambled.end(), random);
    std::map<std::string, RecordRef> refs;
    for (const auto& name : scrambled) refs[name] = Add(name.empty() ? nullptr : name.c_str());
    auto cursor = m_table->NewCursor(0);
    ASSERT_TRUE(cursor->KnowsPositions());
    EXPECT_FALSE(m_table->NewCursor(-1)->KnowsPositions());
    const auto expectPositions = [&](const std::vector<std::string>& sorted) {
        const std::vector<RecordRef> order = Walk(*cursor);
        ASSERT_EQ(order.size(), sorted.size());
        for (size_t i = 0; i < order.size(); ++i) {
            SCOPED_TRACE(sorted[i]);
            ASSERT_TRUE(cursor->GoTo(order[i]));
            EXPECT_EQ(cursor->Position(), std::optional<uint64_t>(i));
            ASSERT_TRUE(cursor->SeekPosition(i));
            EXPECT_EQ(m_names[cursor->Current()], sorted[i]);
            // The walk goes on from a record reached by position.
            EXPECT_EQ(cursor->Next(), i + 1 < order.size());
            if (i + 1 < order.size()) {
                EXPECT_EQ(m_names[cursor->Current()], sorted[i + 1]);
            }
        }
        EXPECT_FALSE(cursor->SeekPosition(order.size()));
        EXPECT_FALSE(cursor->Valid());
        EXPECT_FALSE(cursor->Position());
    };
    expectPositions(kSorted);

    // A record of the tied group leaves and another joins it.
    ASSERT_TRUE(cursor->GoTo(refs["Department of Justice K"]));
    m_table->Delete(refs["Department of Justice C"]);
    Add("Department of Justice Ca");
    EXPECT_EQ(cursor->Position(), std::optional<uint64_t>(15));
    std::vector<std::string> changed = kSorted;
    changed[7] = "Department of Justice Ca";
    expectPositions(changed);
}

// Positions after a rollback of inserts that split leaves: the index pages went back behind the tree,
// so the leaves are counted again (the counts kept through the inserts name leaves that are gone).
TEST_F(StoreCursorTest, PositionsFollowARollback) {
    const auto name = [](int i) {
        char text[16];
        std::snprintf(text, sizeof text, "N%04d", i);
        return std::string(text);
    };
    for (int i = 0; i < 800; i += 2) Add(name(i).c_str());
    auto cursor = m_table->NewCursor(0);
    ASSERT_TRUE(cursor->SeekPosition(399));
    EXPECT_EQ(m_names[cursor->Current()], name(798));

    m_store->BeginTransaction();
    for (int i = 1; i < 800; i += 2) Add(name(i).c_str());
    ASSERT_TRUE(cursor->SeekPosition(799));
    EXPECT_EQ(m_names[cursor->Current()], name(799));
    m_store->Rollback();

    for (uint64_t position : {0u, 1u, 200u, 399u}) {
        SCOPED_TRACE(position);
        ASSERT_TRUE(cursor->SeekPosition(position));
        EXPECT_EQ(m_names[cursor->Current()], name(2 * static_cast<int>(position)));
        EXPECT_EQ(cursor->Position(), std::optional<uint64_t>(position));
    }
    EXPECT_FALSE(cursor->SeekPosition(400));
}

TEST_F(StoreCursorTest, SeekFindsTheFirstRecordAtOrAfterTheValues) {
    for (const auto& name : kSorted) Add(name.empty() ? nullptr : name.c_str());
    auto cursor = m_table->NewCursor(0);
    struct Case {
        const char* value;
        const char* lands;  // nullptr: no record follows
    };
    const Case cases[] = {
        {"A", "Abbot"},
        {"Department of Justice Bb", "Department of Justice Bb"},
        {"Department of Justice Ba", "Department of Justice Bb"},  // inside the tied run
        {"Department of Justice Bc", "Department of Justice C"},
        {"Department of Justice Zz", "Department of Justicf"},  // past the tied run
        {"Department of Justic", "Department of Justic"},
        {"Zed", "Zed"},
        {"Zz", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        bool found = cursor->Seek({Value::String(c.value)});
        ASSERT_EQ(found, c.lands != nullptr);
        if (found) {
            EXPECT_EQ(m_names[cursor->Current()], c.lands);
        }
    }
}

TEST_F(StoreCursorTest, SeekWithFewerValuesThanColumns) {
    RecordRef b1 = Add("1", "b", 10), b3 = Add("3", "b", 30), b2 = Add("2", "b", 20);
    Add("a", "a", 99);
    RecordRef c = Add("c", "c", 1);
    Add("null", nullptr, 5);
    auto cursor = m_table->NewCursor(1);  // Code ascending, Day descending
    ASSERT_TRUE(cursor->Seek({Value::String("b")}));
    EXPECT_EQ(cursor->Current(), b3);
    ASSERT_TRUE(cursor->Seek({Value::String("b"), Value::Date(25)}));
    EXPECT_EQ(cursor->Current(), b2);
    ASSERT_TRUE(cursor->Seek({Value::String("b"), Value::Date(5)}));
    EXPECT_EQ(cursor->Current(), c);
    ASSERT_TRUE(cursor->Seek({Value::String("b"), Value::Date(10)}));
    EXPECT_EQ(cursor->Current(), b1);
    ASSERT_TRUE(cursor->Seek({Value::String("bb")}));
    EXPECT_EQ(cursor->Current(), c);
    EXPECT_THROW(cursor->Seek({Value::String("b"), Value::String("not a date")}), EABSException);
}

TEST_F(StoreCursorTest, MovesAfterTheCurrentRecordWentOrChanged) {
    std::vector<RecordRef> refs;
    for (const auto& name : kSorted)
        if (!name.empty()) refs.push_back(Add(name.c_str()));
    auto cursor = m_table->NewCursor(0);
    auto other = m_table->NewCursor(0);
    // Deleted under the cursor: Next goes on to the record that followed it.
    ASSERT_TRUE(cursor->GoTo(refs[5]));  // "Department of Justice Bb"
    m_table->Delete(refs[5]);
    ASSERT_TRUE(cursor->Next());
    EXPECT_EQ(m_names[cursor->Current()], "Department of Justice C");
    // ... and Prior to the one before it.
    ASSERT_TRUE(other->GoTo(refs[7]));  // "Department of Justice D"
    m_table->Delete(refs[7]);
    ASSERT_TRUE(other->Prior());
    EXPECT_EQ(m_names[other->Current()], "Department of Justice C");
    // Renamed under the cursor: the move starts from where the record was.
    ASSERT_TRUE(cursor->GoTo(refs[2]));  // "Department of Justic"
    Record renamed(3);
    renamed[kName] = Value::String("Zzz");
    m_table->Update(refs[2], renamed);
    ASSERT_TRUE(cursor->Next());
    EXPECT_EQ(m_names[cursor->Current()], "Department of Justice A");
    // Inserted before and after the current record by others: the cursor stays in order.
    RecordRef between = Add("Department of Justice AA");
    ASSERT_TRUE(cursor->Next());
    EXPECT_EQ(cursor->Current(), between);
}

TEST_F(StoreCursorTest, TheEndsMakeTheCursorInvalid) {
    auto cursor = m_table->NewCursor(0);
    EXPECT_FALSE(cursor->First());
    EXPECT_FALSE(cursor->Valid());
    RecordRef only = Add("only");
    for (int index : {-1, 0, 1}) {
        auto c = m_table->NewCursor(index);
        ASSERT_TRUE(c->Last());
        EXPECT_EQ(c->Current(), only);
        EXPECT_FALSE(c->Next());
        EXPECT_FALSE(c->Valid());
        EXPECT_FALSE(c->Prior());  // an invalid cursor stays so
        ASSERT_TRUE(c->First());
        EXPECT_FALSE(c->Prior());
        EXPECT_FALSE(c->GoTo(RecordRef{only.page, static_cast<uint16_t>(only.slot + 1)}));
        EXPECT_FALSE(c->Valid());
    }
    try {
        m_table->NewCursor(2);
        FAIL();
    } catch (const EABSException& e) {
        EXPECT_EQ(e.NativeCode(), native::kCannotFindIndex);
    }
}

TEST_F(StoreCursorTest, CursorsAndTablesOutlivingTheirStoreRefuseWork) {
    Add("a");
    auto cursor = m_table->NewCursor(0);
    ASSERT_TRUE(cursor->First());
    std::weak_ptr<Store> weak = m_store;
    m_store.reset();
    EXPECT_TRUE(weak.expired());  // tables and cursors do not keep the store open
    EXPECT_THROW(cursor->Next(), EABSException);
    EXPECT_THROW(m_table->RecordCount(), EABSException);
    m_store = Open();
    auto table = m_store->OpenTable("T");
    EXPECT_NE(table.get(), m_table.get());
    EXPECT_EQ(table->RecordCount(), 1u);
}

TEST_F(StoreCursorTest, DeletedTableRefusesWork) {
    Add("a");
    auto cursor = m_table->NewCursor(-1);
    m_store->DeleteTable("T");
    EXPECT_THROW(cursor->First(), EABSException);
    EXPECT_THROW(m_table->Read(RecordRef{}), EABSException);
    ExpectSound();
}

}  // namespace
}  // namespace quorvane
