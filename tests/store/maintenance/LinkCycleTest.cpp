// A store whose page links were damaged into a circle: every walk over them (a table's cursor both
// ways, a dataset, the index's count, a blob's own pages, check) stops with the store's damage error
// instead of going round for ever, and repair gives back a sound store with every record.
#include <gtest/gtest.h>

#include <functional>

#include "store/common/Bytes.h"
#include "store/common/Errors.h"
#include "store/file/BTreePage.h"
#include "store/file/PageManager.h"
#include "tests/store/maintenance/MaintenanceFixture.h"

namespace quorvane::test {
namespace {

constexpr char kPath[] = "/cycle.abs";
constexpr int kRecords = 1500;
constexpr uint32_t kPageSize = 4096;

TableSchema NumbersSchema() {
    TableSchema schema;
    FieldDef n, name, memo;
    n.name = "N";
    n.type = FieldType::kInteger;
    name.name = "Name";
    name.size = 40;
    memo.name = "Memo";
    memo.type = FieldType::kMemo;
    schema.fields = {n, name, memo};
    schema.indexes = {MakeIndexDef("ByN", "N"), MakeIndexDef("ByName", "Name")};
    return schema;
}

class LinkCycleTest : public MaintenanceFixture {
protected:
    void SetUp() override {
        m_database = &NewStore("Main", kPath);
        std::vector<Record> records;
        for (int i = 0; i < kRecords; ++i) {
            // One memo long enough for pages of its own.
            records.push_back({Value::Integer(i), Value::String("name " + std::to_string(i * 7919 % kRecords)),
                               i == 700 ? Value::String(std::string(3 * kPageSize, 'm')) : Value()});
        }
        AddTable(kPath, "", "T", NumbersSchema(), records);
    }

    // The leaves of index ByN from the first to the last, by their next links.
    std::vector<uint32_t> Leaves() {
        std::shared_ptr<Store> store = OpenStore(kPath);
        std::lock_guard<std::recursive_mutex> lock(store->Mutex());
        PageManager& pages = store->Pages();
        const auto page = [&](uint32_t no) { return pages.ReadPage(no); };
        const IndexDef& index = store->OpenTable("T")->Schema().indexes[0];
        PageRef at = page(static_cast<uint32_t>(index.rootPage));
        while (!BTreePage(*at).IsLeaf()) at = page(BTreePage(*at).Child(0, 5));
        std::vector<uint32_t> leaves{at->number};
        for (int32_t next = BTreePage(*at).Next(); next != BTreePage::kNoPage; next = BTreePage(*at).Next()) {
            at = page(static_cast<uint32_t>(next));
            leaves.push_back(at->number);
        }
        return leaves;
    }

    // Sets a B-tree page's previous or next link in the (plain) store file.
    void Link(uint32_t pageNo, bool next, uint32_t to) {
        std::vector<uint8_t> bytes(4);
        StoreLE<int32_t>(bytes.data(), static_cast<int32_t>(to));
        WriteBytes(kPath, kPagesOffset + uint64_t(pageNo) * kPageSize + kPageHeaderSize + (next ? 6 : 2), bytes);
    }

    TABSDatabase* m_database = nullptr;
};

// Runs the walk, which must stop with an engine error of the given code.
void ExpectStops(const char* what, int code, const std::function<void()>& walk) {
    SCOPED_TRACE(what);
    try {
        walk();
        ADD_FAILURE() << "the walk ended without an error";
    } catch (const EABSException& e) {
        EXPECT_EQ(e.NativeCode(), code) << e.what();
    }
}

// Walks a cursor from one end, at most a million steps.
void Walk(TableCursor& cursor, bool forward) {
    long steps = 0;
    for (bool ok = forward ? cursor.First() : cursor.Last(); ok; ok = forward ? cursor.Next() : cursor.Prior())
        ASSERT_LT(++steps, 1000000) << "the walk does not end";
}

TEST_F(LinkCycleTest, WalksOverACircleOfIndexPagesStopAndRepairMendsTheStore) {
    const std::vector<uint32_t> leaves = Leaves();
    ASSERT_GE(leaves.size(), 4u);
    // Backwards from the third leaf: the second, then the third again. Forwards from the third: the
    // second again.
    Link(leaves[1], false, leaves[2]);
    Link(leaves[2], true, leaves[1]);
    {
        std::shared_ptr<Store> store = OpenStore(kPath);
        std::shared_ptr<StoredTable> table = store->OpenTable("T");
        ExpectStops("table cursor backwards", native::kIndexIntegrity, [&] { Walk(*table->NewCursor(0), false); });
        ExpectStops("table cursor forwards", native::kIndexIntegrity, [&] { Walk(*table->NewCursor(0), true); });
        const std::vector<std::string> faults = store->Check();
        EXPECT_FALSE(faults.empty());
    }
    {
        TABSTable& dataset = Table("Main", "T", "ByN");
        ExpectStops("dataset backwards", native::kIndexIntegrity, [&] {
            long steps = 0;
            for (dataset.Last(); !dataset.Bof(); dataset.Prior()) ASSERT_LT(++steps, 1000000);
        });
        dataset.Close();
        m_tables.clear();
    }
    std::string errorText;
    m_database->Close();
    EXPECT_TRUE(m_database->RepairDatabase(errorText)) << errorText;
    EXPECT_EQ(errorText, "");
    ExpectSound(kPath);
    EXPECT_EQ(ReadAll(kPath, "", "T").size(), static_cast<size_t>(kRecords));
}

// A blob on pages of its own whose length was damaged to need more pages than the file has, and
// whose chain runs back to its first page.
TEST_F(LinkCycleTest, ABlobChainThatRunsInACircleStops) {
    const std::vector<uint32_t> blobPages = PagesOfType(kPath, "", PageType::kTableBlob);
    ASSERT_GE(blobPages.size(), 3u);
    uint32_t first = 0;
    for (uint32_t p : blobPages) {
        const std::string bytes = FileBytes(kPath).substr(kPagesOffset + uint64_t(p) * kPageSize, kPageSize);
        if (LoadLE<int16_t>(reinterpret_cast<const uint8_t*>(bytes.data()) + kPageHeaderSize + 2) == -1) first = p;
    }
    ASSERT_NE(first, 0u);
    std::vector<uint8_t> length(8);
    StoreLE<uint64_t>(length.data(), uint64_t(1) << 40);
    WriteBytes(kPath, kPagesOffset + uint64_t(first) * kPageSize + kPageHeaderSize + 2 + 6, length);
    const std::string firstHeader = FileBytes(kPath).substr(kPagesOffset + uint64_t(first) * kPageSize, 40);
    const int32_t second = LoadLE<int32_t>(reinterpret_cast<const uint8_t*>(firstHeader.data()) + 10);
    std::vector<uint8_t> back(4);
    StoreLE<int32_t>(back.data(), static_cast<int32_t>(first));
    WriteBytes(kPath, kPagesOffset + uint64_t(second) * kPageSize + 10, back);

    std::shared_ptr<Store> store = OpenStore(kPath);
    std::shared_ptr<StoredTable> table = store->OpenTable("T");
    std::unique_ptr<TableCursor> cursor = table->NewCursor(0);
    ASSERT_TRUE(cursor->Seek({Value::Integer(700)}));
    ExpectStops("reading the memo", native::kCannotFindBlobField, [&] { table->Read(cursor->Current()); });
    EXPECT_FALSE(store->Check().empty());
}

}  // namespace
}  // namespace quorvane::test
