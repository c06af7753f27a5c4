// Store::Check finds damage the table layer can suffer: a stale index key, a record missing from its
// page, a page that belongs to nothing, a blob that belongs to no record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "store/common/Bytes.h"
#include "store/file/BTree.h"
#include "store/file/BTreePage.h"
#include "store/file/IndexKey.h"
#include "store/file/PageManager.h"
#include "store/file/RecordFormat.h"
#include "tests/store/file/StoreTestSupport.h"

namespace quorvane {
namespace {

using tabletest::MakeField;
using tabletest::StoreFileFixture;

class StoreCheckTest : public StoreFileFixture {
protected:
    StoreCheckTest() {
        TableSchema s;
        s.fields = {MakeField("Name", FieldType::kString, 10), MakeField("Note", FieldType::kMemo)};
        s.indexes = {MakeIndexDef("Name", "Name")};
        m_store->CreateTable("T", s);
        m_table = m_store->OpenTable("T");
        for (const char* name : {"alpha", "bravo", "charlie"}) {
            Record r{Value::String(name), Value::String(std::string("note of ") + name)};
            m_refs.push_back(m_table->Insert(r));
        }
        ExpectSound();
    }

    // Changes a page behind the table's back and commits it.
    template <typename Change>
    void Damage(uint32_t pageNo, Change change) {
        PageManager& pages = m_store->Pages();
        PageRef page = pages.ReadPage(pageNo);
        change(page->Data());
        pages.MarkDirty(page);
        pages.Commit();
    }

    bool FaultMentions(const std::string& text) {
        std::vector<std::string> faults = m_store->Check();
        return std::any_of(faults.begin(), faults.end(),
                           [&](const std::string& f) { return f.find(text) != std::string::npos; });
    }

    std::shared_ptr<StoredTable> m_table;
    std::vector<RecordRef> m_refs;
};

TEST_F(StoreCheckTest, FindsAStaleIndexKey) {
    const uint32_t root = static_cast<uint32_t>(m_table->Schema().indexes[0].rootPage);
    Damage(root, [](uint8_t* data) {
        // The root is the only leaf: change one character of the second key ("bravo" -> "brave").
        uint8_t* entry = data + BTreePage::kHeaderSize + 1 * (12 + 6);
        entry[1 + 4] = 'e';
    });
    EXPECT_TRUE(FaultMentions("stale key"));
}

TEST_F(StoreCheckTest, FindsARecordGoneFromItsPage) {
    Damage(m_refs[1].page, [&](uint8_t* data) { data[0] &= static_cast<uint8_t>(~(1u << m_refs[1].slot)); });
    EXPECT_TRUE(FaultMentions("record-page index says"));
    EXPECT_TRUE(FaultMentions("does not exist"));
    EXPECT_TRUE(FaultMentions("belongs to no record"));  // its memo is left without an owner
}

TEST_F(StoreCheckTest, FindsAPageThatBelongsToNothing) {
    PageManager& pages = m_store->Pages();
    PageRef lost = pages.AllocatePage(PageType::kTableRecord);
    pages.Commit();
    EXPECT_TRUE(FaultMentions("Page " + std::to_string(lost->number) + " is in use but belongs to nothing"));
}

TEST_F(StoreCheckTest, FindsAnIndexNodeWhoseEntryCountRunsPastThePage) {
    const uint32_t root = static_cast<uint32_t>(m_table->Schema().indexes[0].rootPage);
    Damage(root, [](uint8_t* data) {
        data[BTreePage::kLeafFlag] = 0;  // the only leaf now claims to be a node with 65535 children
        StoreLE<uint16_t>(data + BTreePage::kEntryCount, 0xFFFF);
    });
    EXPECT_TRUE(FaultMentions("Index page overfull. PageNo=" + std::to_string(root)));
}

// A table of a few thousand records over many record pages, so that its indexes are trees of several
// levels and its records fall into many groups of pages; each case damages one index behind the
// table's back, through a tree of the index's own order (or of another order), and names every fault
// the check must report, and no other.
class StoreCheckIndexTest : public StoreFileFixture {
protected:
    static constexpr int kRecords = 3000;

    StoreCheckIndexTest() { Populate(); }

    // A fresh store holding the table.
    void Populate() {
        m_keys.clear();
        m_refs.clear();
        m_table.reset();
        m_store.reset();
        m_fs = NewMemoryFileSystem();
        Store::CreateFile(*m_fs, m_path, StoreCreateOptions{});
        m_store = Open();
        TableSchema s;
        s.fields = {MakeField("Name", FieldType::kString, 10), MakeField("N", FieldType::kInteger)};
        s.indexes = {MakeIndexDef("Name", "Name"), MakeIndexDef("N", "N")};
        m_store->CreateTable("T", s);
        m_table = m_store->OpenTable("T");
        const char* names[] = {"abc", "Abc", "ABC", "abd", "alpha", "Emile", "\xE9mile", "O'Neil", "ONeil", "Zeta"};
        m_store->BeginTransaction();
        for (int i = 0; i < kRecords; ++i) {
            Record r{Value::String(names[i % 10]), Value::Integer(i * 10)};
            m_refs.push_back(m_table->Insert(r));
        }
        m_store->Commit();
        m_format = std::make_unique<RecordFormat>(m_table->Schema().fields);
        ExpectSound();
    }

    // The index's tree, ordered by the index's own comparator or by `compare`.
    BTree Tree(int index, BTreeComparator compare = {}) {
        const IndexDef& def = m_table->Schema().indexes[static_cast<size_t>(index)];
        m_keys.push_back(std::make_unique<IndexKey>(*m_format, def));
        const IndexKey& key = *m_keys.back();
        return BTree(m_store->Pages(), static_cast<uint32_t>(def.rootPage), key.Length(), kRecordRefSize,
                     compare ? compare : key.Comparator());
    }

    // The entry of `ref` in the tree: its key and value.
    static std::pair<std::vector<uint8_t>, std::vector<uint8_t>> EntryOf(BTree& tree, const RecordRef& ref) {
        BTree::Cursor cursor(tree);
        for (bool ok = cursor.First(); ok; ok = cursor.Next()) {
            if (DecodeRecordRef(cursor.Value()) == ref)
                return {{cursor.Key(), cursor.Key() + tree.KeyLength()}, {cursor.Value(), cursor.Value() + 6}};
        }
        ADD_FAILURE() << "no entry for the record";
        return {};
    }

    std::vector<std::string> Faults() {
        m_store->Pages().Commit();
        return m_store->Check();
    }

    std::shared_ptr<StoredTable> m_table;
    std::vector<RecordRef> m_refs;
    std::unique_ptr<RecordFormat> m_format;
    std::vector<std::unique_ptr<IndexKey>> m_keys;
};

std::string Ref(const RecordRef& ref) {
    return std::to_string(ref.page) + "/" + std::to_string(ref.slot);
}

TEST_F(StoreCheckIndexTest, EachFaultOfAnIndexAgainstItsRecordsIsNamed) {
    struct Case {
        const char* what;
        std::function<void(BTree& n, const RecordRef& victim, const RecordRef& other)> damage;
        std::vector<std::string> faults;
    };
    // The records the cases damage, the same in every fresh store.
    const RecordRef damaged = m_refs[1234], swapped = m_refs[2345], neighbour = m_refs[1235];
    ASSERT_EQ(neighbour.page, damaged.page);
    const std::vector<Case> cases = {
        {"an entry gone",
         [](BTree& n, const RecordRef& victim, const RecordRef& other) {
             auto [key, value] = EntryOf(n, victim);
             n.Erase(key.data(), value.data());
         },
         {"Table 'T': index 'N' misses record " + Ref(damaged)}},
        {"an entry twice",
         [](BTree& n, const RecordRef& victim, const RecordRef& other) {
             auto [key, value] = EntryOf(n, victim);
             n.Insert(key.data(), value.data());
         },
         {"Table 'T': index 'N' lists a record more than once"}},
        {"a stale key, in its place in the order",
         [](BTree& n, const RecordRef& victim, const RecordRef& other) {
             auto [key, value] = EntryOf(n, victim);
             n.Erase(key.data(), value.data());
             key[key.size() - 1] ^= 1;  // 12340 becomes 12341 (or 12339): still between its neighbours
             n.Insert(key.data(), value.data());
         },
         {"Table 'T': index 'N' holds a stale key for record " + Ref(damaged)}},
        {"an entry for a record that is not there",
         [](BTree& n, const RecordRef& victim, const RecordRef& other) {
             auto [key, value] = EntryOf(n, victim);
             const RecordRef nowhere{victim.page, 999};
             EncodeRecordRef(nowhere, value.data());
             n.Insert(key.data(), value.data());
         },
         {"Table 'T': index 'N' lists record " + std::to_string(damaged.page) + "/999, which does not exist"}},
        {"an entry gone and a stale key beside it, in one group of pages",
         [neighbour](BTree& n, const RecordRef& victim, const RecordRef&) {
             auto [key, value] = EntryOf(n, victim);
             n.Erase(key.data(), value.data());
             auto [otherKey, otherValue] = EntryOf(n, neighbour);
             n.Erase(otherKey.data(), otherValue.data());
             otherKey[otherKey.size() - 1] ^= 1;
             n.Insert(otherKey.data(), otherValue.data());
         },
         {"Table 'T': index 'N' misses record " + Ref(damaged),
          "Table 'T': index 'N' holds a stale key for record " + Ref(neighbour)}},
        {"two entries' records swapped",
         [](BTree& n, const RecordRef& victim, const RecordRef& other) {
             auto [keyA, valueA] = EntryOf(n, victim);
             auto [keyB, valueB] = EntryOf(n, other);
             n.Erase(keyA.data(), valueA.data());
             n.Erase(keyB.data(), valueB.data());
             n.Insert(keyA.data(), valueB.data());
             n.Insert(keyB.data(), valueA.data());
         },
         {"Table 'T': index 'N' holds a stale key for record " + Ref(swapped),
          "Table 'T': index 'N' holds a stale key for record " + Ref(damaged)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Populate();
        BTree n = Tree(1);
        c.damage(n, damaged, swapped);
        std::vector<std::string> faults = Faults();
        std::sort(faults.begin(), faults.end());
        std::vector<std::string> expected = c.faults;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(faults, expected);
    }
}

// An index whose entries are all there, with the right keys, but in another order than the strings'
// collation (as a process comparing in byte order would have built it).
TEST_F(StoreCheckIndexTest, AnIndexInAnotherOrderViolatesItsIntegrity) {
    BTree name = Tree(0);
    std::vector<std::pair<std::vector<uint8_t>, std::vector<uint8_t>>> entries;
    BTree::Cursor cursor(name);
    for (bool ok = cursor.First(); ok; ok = cursor.Next())
        entries.push_back({{cursor.Key(), cursor.Key() + name.KeyLength()}, {cursor.Value(), cursor.Value() + 6}});
    name.Clear();
    const uint16_t keyLength = name.KeyLength();
    BTree bytes = Tree(0, [keyLength](const uint8_t* ka, const uint8_t* va, const uint8_t* kb, const uint8_t* vb) {
        const int byKey = std::memcmp(ka, kb, keyLength);
        if (byKey != 0 || !va || !vb) return byKey;
        return std::memcmp(va, vb, kRecordRefSize);
    });
    for (const auto& [key, value] : entries) bytes.Insert(key.data(), value.data());
    const std::vector<std::string> faults = Faults();
    ASSERT_FALSE(faults.empty());
    for (const std::string& fault : faults)
        EXPECT_NE(fault.find("Index integrity violated"), std::string::npos) << fault;
}

}  // namespace
}  // namespace quorvane
