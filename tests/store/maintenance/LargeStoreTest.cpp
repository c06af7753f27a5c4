// A repair of a large store: 100,000 records on the in-memory file system. Kept to a few seconds in the
// optimised builds `make test` uses (about ten in a debug build): the store is plain, the records small,
// and the setup inserts and deletes in single transactions. It is the slowest case of the suite; grow
// it only with that budget in mind.
#include <gtest/gtest.h>

#include "tests/store/maintenance/MaintenanceFixture.h"

namespace quorvane::test {
namespace {

constexpr char kPath[] = "/large.abs";
constexpr int kRecords = 100000;

TableSchema Entries() {
    TableSchema s;
    FieldDef id, name, amount;
    id.name = "Id";
    id.type = FieldType::kAutoInc;
    name.name = "Name";
    name.type = FieldType::kString;
    name.size = 20;
    amount.name = "Amount";
    amount.type = FieldType::kInteger;
    s.fields = {id, name, amount};
    s.indexes = {MakeIndexDef("ById", "Id", "", "", true), MakeIndexDef("ByName", "Name")};
    return s;
}

class LargeStoreTest : public MaintenanceFixture {};

TEST_F(LargeStoreTest, RepairKeepsEveryRecordAndShrinksAStoreWithManyDeletedRecords) {
    TABSDatabase& database = NewStore("Large", kPath);
    std::vector<Record> records;
    records.reserve(kRecords);
    for (int i = 0; i < kRecords; ++i)
        records.push_back({{}, Value::String("Entry " + std::to_string(i * 7919 % kRecords)), Value::Integer(i)});
    AddTable(kPath, "", "Entries", Entries(), records);

    std::string errorText;
    EXPECT_TRUE(database.RepairDatabase(errorText));
    EXPECT_EQ(errorText, "");
    std::vector<Record> all = ReadAll(kPath, "", "Entries");
    ASSERT_EQ(all.size(), size_t(kRecords));
    for (int i = 0; i < kRecords; ++i) {
        ASSERT_EQ(all[size_t(i)][0], Value::Integer(i + 1));
        ASSERT_EQ(all[size_t(i)][2], Value::Integer(i));
    }

    // Nine records of every ten go; their pages stay, partly used.
    {
        std::shared_ptr<Store> store = OpenStore(kPath);
        std::shared_ptr<StoredTable> table = store->OpenTable("Entries");
        std::vector<RecordRef> refs;
        std::unique_ptr<TableCursor> cursor = table->NewCursor(-1);
        for (bool ok = cursor->First(); ok; ok = cursor->Next()) refs.push_back(cursor->Current());
        store->BeginTransaction();
        for (size_t i = 0; i < refs.size(); ++i)
            if (i % 10 != 0) table->Delete(refs[i]);
        store->Commit();
    }
    const size_t sizeBefore = FileBytes(kPath).size();
    EXPECT_TRUE(database.RepairDatabase(errorText));
    const size_t sizeAfter = FileBytes(kPath).size();
    EXPECT_LT(sizeAfter * 4, sizeBefore) << sizeBefore << " -> " << sizeAfter;
    all = ReadAll(kPath, "", "Entries");
    ASSERT_EQ(all.size(), size_t(kRecords / 10));
    for (size_t i = 0; i < all.size(); ++i) ASSERT_EQ(all[i][2], Value::Integer(int64_t(i) * 10));
    ExpectSound(kPath);
}

}  // namespace
}  // namespace quorvane::test
