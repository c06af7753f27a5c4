// Model-based test of a table: random inserts, updates and deletes (with blobs of every size), checked
// after each phase against an in-memory model sorted with the table's own comparator, through every
// index in both directions and in physical order; cursors left open across changes must find their
// place again; the store is reopened between some phases and Check() must stay clean throughout.
// Runs on the in-memory file system, plain and encrypted, with commits batched in transactions.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <random>

#include "store/common/Errors.h"
#include "store/file/IndexKey.h"
#include "store/file/RecordFormat.h"
#include "tests/store/file/StoreTestSupport.h"

namespace quorvane {
namespace {

using tabletest::MakeField;
using tabletest::StoreFileFixture;

enum Field { kName, kDay, kCode, kNum, kFlag, kNo, kNote, kFieldCount };

TableSchema ModelSchema() {
    TableSchema s;
    s.fields = {MakeField("Name", FieldType::kString, 40), MakeField("Day", FieldType::kDate),
                MakeField("Code", FieldType::kString, 8),  MakeField("Num", FieldType::kInteger),
                MakeField("Flag", FieldType::kBoolean),    MakeField("No", FieldType::kAutoInc),
                MakeField("Note", FieldType::kMemo)};
    s.indexes = {
        MakeIndexDef("NameDay", "Name;Day", "Day"),         // cut strings (40 > 20) and a descending column
        MakeIndexDef("CodeName", "Code;Name", "", "Code"),  // case-insensitive first column, cut second
        MakeIndexDef("Day", "Day"),                         // many nulls and duplicates
        MakeIndexDef("No", "No", "No", "", true),           // unique, descending
        MakeIndexDef("FlagNum", "Flag;Num", "Num", "Flag"),
    };
    return s;
}

class Generator {
public:
    explicit Generator(uint32_t seed) : m_random(seed) {}

    uint32_t Below(uint32_t n) { return static_cast<uint32_t>(m_random() % n); }

    Record Make() {
        // Names share long beginnings, so that many keys tie on their first 20 characters.
        static const char* kStems[] = {
            "Department of Justice Office ", "Department of Justice office ", "Smith", "smith", "Jones",
            "Abcdefghijklmnopqrst"};
        static const char* kCodes[] = {"ab", "AB", "Ab", "x", "yy", "Zed"};
        Record r(kFieldCount);
        if (Below(10) != 0) {
            std::string name = kStems[Below(6)];
            if (Below(2)) name += std::to_string(Below(300));
            r[kName] = Value::String(name);
        }
        if (Below(5) != 0) r[kDay] = Value::Date(static_cast<int32_t>(730000 + Below(40)));
        if (Below(6) != 0) r[kCode] = Value::String(kCodes[Below(6)]);
        r[kNum] = Value::Integer(static_cast<int64_t>(Below(50)) - 25);
        if (Below(4) != 0) r[kFlag] = Value::Boolean(Below(2) != 0);
        uint32_t size = Below(20);
        if (size >= 8)
            r[kNote] =
                Value::String(std::string(1 + Below(size >= 18 ? 9000 : 400), static_cast<char>('a' + Below(26))));
        return r;
    }

private:
    std::mt19937 m_random;
};

struct ModelParams {
    const char* label;
    const char* password;
    int phases;
    int opsPerPhase;
    friend void PrintTo(const ModelParams& p, std::ostream* os) { *os << p.label; }
};

class StoreModelTest : public StoreFileFixture, public ::testing::WithParamInterface<ModelParams> {
protected:
    StoreModelTest() : StoreFileFixture(GetParam().password) {}

    // The model's records in an index's order, sorted with the index's own comparator over keys
    // built once per record; -1 is physical order (by reference).
    std::vector<RecordRef> ModelOrder(int index) {
        std::vector<RecordRef> refs;
        for (const auto& [ref, record] : m_model) refs.push_back(ref);
        if (index < 0) return refs;
        const TableSchema schema = ModelSchema();
        RecordFormat format(schema.fields);
        IndexKey key(format, schema.indexes[static_cast<size_t>(index)]);
        struct Keyed {
            std::vector<uint8_t> key;
            Record full;
        };
        std::map<RecordRef, Keyed> keyed;
        std::vector<uint8_t> stored(format.Width());
        for (const auto& [ref, record] : m_model) {
            Record normalised = format.Normalize(record);
            format.Encode(normalised, stored.data());
            Keyed& k = keyed[ref];
            k.key.resize(key.Length());
            key.Build(stored.data(), k.key.data());
            for (size_t c = 0; c < key.ColumnCount(); ++c) k.full.push_back(normalised[key.ColumnField(c)]);
        }
        std::sort(refs.begin(), refs.end(), [&](const RecordRef& a, const RecordRef& b) {
            const Keyed &ka = keyed[a], &kb = keyed[b];
            int r = key.CompareFull(ka.key.data(), ka.full, kb.key.data(), kb.full);
            return r != 0 ? r < 0 : a < b;
        });
        return refs;
    }

    void Verify() {
        ASSERT_EQ(m_table->RecordCount(), m_model.size());
        for (int index = -1; index < static_cast<int>(ModelSchema().indexes.size()); ++index) {
            SCOPED_TRACE("index " + std::to_string(index));
            std::vector<RecordRef> expected = ModelOrder(index);
            auto cursor = m_table->NewCursor(index);
            ASSERT_EQ(Walk(*cursor, true), expected);
            ASSERT_EQ(Walk(*cursor, false), expected);
        }
        for (const auto& [ref, record] : m_model) ASSERT_EQ(m_table->Read(ref), record);
        ExpectSound();
    }

    RecordRef Pick(Generator& gen) {
        auto it = m_model.begin();
        std::advance(it, gen.Below(static_cast<uint32_t>(m_model.size())));
        return it->first;
    }

    void RandomChange(Generator& gen) {
        uint32_t what = gen.Below(100);
        if (m_model.empty() || what < 70) {
            Record r = gen.Make();
            RecordRef ref = m_table->Insert(r);
            ASSERT_FALSE(m_model.contains(ref));
            m_model[ref] = r;
        } else if (what < 88) {
            RecordRef ref = Pick(gen);
            Record r = gen.Make();
            if (gen.Below(3) == 0) r[kNote] = m_model[ref][kNote];  // blob unchanged
            r[kNo] = m_model[ref][kNo];
            m_table->Update(ref, r);
            m_model[ref] = r;
        } else {
            RecordRef ref = Pick(gen);
            m_table->Delete(ref);
            m_model.erase(ref);
        }
    }

    // A cursor placed on a record, then left while other changes happen, must continue from where
    // that record was: Next to the first record after it, Prior to the last one before it.
    void CheckCursorSurvivesChanges(Generator& gen) {
        if (m_model.size() < 10) return;
        const int index = static_cast<int>(gen.Below(6)) - 1;
        auto forward = m_table->NewCursor(index);
        auto backward = m_table->NewCursor(index);
        const RecordRef at = Pick(gen);
        const Record before = m_model[at];
        ASSERT_TRUE(forward->GoTo(at));
        ASSERT_TRUE(backward->GoTo(at));
        for (int i = 0; i < 5; ++i) RandomChange(gen);
        std::optional<RecordRef> next, prior;
        for (const auto& [ref, record] : m_model) {
            int c = m_table->CompareInIndex(index, record, ref, before, at);
            if (c > 0 && (!next || m_table->CompareInIndex(index, record, ref, m_model[*next], *next) < 0)) next = ref;
            if (c < 0 && (!prior || m_table->CompareInIndex(index, record, ref, m_model[*prior], *prior) > 0))
                prior = ref;
        }
        ASSERT_EQ(forward->Next(), next.has_value());
        if (next) {
            EXPECT_EQ(forward->Current(), *next);
        }
        ASSERT_EQ(backward->Prior(), prior.has_value());
        if (prior) {
            EXPECT_EQ(backward->Current(), *prior);
        }
    }

    std::map<RecordRef, Record> m_model;
    std::shared_ptr<StoredTable> m_table;
};

TEST_P(StoreModelTest, RandomChangesMatchTheModel) {
    const ModelParams& params = GetParam();
    m_store->CreateTable("Model", ModelSchema());
    m_table = m_store->OpenTable("Model");
    Generator gen(2024);
    for (int phase = 0; phase < params.phases; ++phase) {
        SCOPED_TRACE("phase " + std::to_string(phase));
        m_store->BeginTransaction();
        for (int op = 0; op < params.opsPerPhase; ++op) {
            RandomChange(gen);
            if (op % 250 == 249) {
                m_store->Commit();
                m_store->BeginTransaction();
            }
            if (HasFatalFailure()) return;
        }
        m_store->Commit();
        for (int i = 0; i < 3; ++i) CheckCursorSurvivesChanges(gen);
        Verify();
        if (HasFatalFailure()) return;
        if (phase % 2 == 1) {
            m_table.reset();
            Reopen();
            m_table = m_store->OpenTable("model");
        }
    }
    // Delete everything: every page but the table's fixed ones is given back.
    m_store->BeginTransaction();
    for (const auto& [ref, record] : m_model) m_table->Delete(ref);
    m_store->Commit();
    m_model.clear();
    Verify();
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreModelTest,
                         ::testing::Values(ModelParams{"plain", "", 5, 7000},
                                           ModelParams{"encrypted", "model", 4, 2500}),
                         [](const auto& test) { return std::string(test.param.label); });

}  // namespace
}  // namespace quorvane
