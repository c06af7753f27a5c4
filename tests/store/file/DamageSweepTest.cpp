// Damage: one byte of a small reference store changed at a time. An encrypted store either refuses
// with an engine error or reads exactly what it held; a plain store (no page checksums) only must not
// crash or hang. make test tries a fixed sample of positions; HADR_DAMAGE_SWEEP=full every byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "store/common/Errors.h"
#include "store/file/Store.h"
#include "tests/store/file/StoreTestSupport.h"

namespace quorvane {
namespace {

const std::string kPath = "/stores/damage.abs";

using Contents = std::map<std::string, std::vector<Record>>;

// Every table's records in the order of each index and in physical order.
Contents ReadEverything(Store& store) {
    Contents contents;
    for (const std::string& name : store.TableNames()) {
        auto table = store.OpenTable(name);
        for (int index = -1; index < int(table->Schema().indexes.size()); ++index) {
            auto& rows = contents[name + "/" + std::to_string(index)];
            auto cursor = table->NewCursor(index);
            for (bool ok = cursor->First(); ok; ok = cursor->Next()) rows.push_back(table->Read(cursor->Current()));
        }
    }
    return contents;
}

std::string MakeReference(const std::string& password) {
    auto fs = NewMemoryFileSystem();
    StoreCreateOptions create;
    create.password.password = password;
    create.pageSize = 512;
    create.extentPageCount = 4;
    Store::CreateFile(*fs, kPath, create);
    {
        StoreOpenOptions open;
        open.password.password = password;
        auto store = Store::Open(*fs, kPath, open);
        TableSchema schema;
        schema.fields = {tabletest::MakeField("No", FieldType::kInteger),
                         tabletest::MakeField("Name", FieldType::kString, 30),
                         tabletest::MakeField("Note", FieldType::kMemo)};
        schema.indexes = {MakeIndexDef("ByName", "Name")};
        store->CreateTable("T", schema);
        for (int i = 0; i < 12; ++i) {
            Record r(3);
            r[0] = Value::Integer(i);
            r[1] = Value::String("name " + std::to_string((i * 37) % 12));
            if (i % 4 == 0) r[2] = Value::String(std::string(700, char('a' + i)));
            store->OpenTable("T")->Insert(r);
        }
    }
    auto file = fs->Open(kPath, OpenMode::kReadOnly);
    std::string bytes(file->Size(), '\0');
    file->Read(0, bytes.data(), bytes.size());
    return bytes;
}

struct Outcome {
    bool refused = false;
    Contents contents;
};

Outcome OpenAndRead(const std::string& bytes, const std::string& password) {
    auto fs = NewMemoryFileSystem();
    fs->Create(kPath)->Write(0, bytes.data(), bytes.size());
    Outcome outcome;
    try {
        StoreOpenOptions open;
        open.password.password = password;
        open.readOnly = true;
        auto store = Store::Open(*fs, kPath, open);
        outcome.contents = ReadEverything(*store);
    } catch (const EABSException&) {
        outcome.refused = true;
    }
    return outcome;
}

bool FullSweep() {
    const char* sweep = std::getenv("HADR_DAMAGE_SWEEP");
    return sweep && std::string(sweep) == "full";
}

class DamageSweepTest : public ::testing::TestWithParam<const char*> {};

TEST_P(DamageSweepTest, OneChangedByteIsRefusedOrChangesNothingRead) {
    const std::string password = GetParam();
    const std::string reference = MakeReference(password);
    const Outcome clean = OpenAndRead(reference, password);
    ASSERT_FALSE(clean.refused);
    ASSERT_EQ(clean.contents.at("T/-1").size(), 12u);
    const size_t stride = FullSweep() ? 1 : 7;
    int refused = 0, unchanged = 0;
    for (size_t at = 0; at < reference.size(); at += stride) {
        std::string damaged = reference;
        damaged[at] = char(damaged[at] ^ 0x5A);
        const Outcome outcome = OpenAndRead(damaged, password);
        if (outcome.refused) {
            ++refused;
        } else if (password.empty()) {
            ++unchanged;  // plain pages carry no checksum: any value may come back
        } else {
            ASSERT_TRUE(outcome.contents == clean.contents) << "byte " << at << " changed what is read";
            ++unchanged;
        }
    }
    EXPECT_GT(refused, 0);
    RecordProperty("refused", refused);
    RecordProperty("unchanged", unchanged);
}

INSTANTIATE_TEST_SUITE_P(Stores, DamageSweepTest, ::testing::Values("secret"),
                         [](const auto&) { return std::string("Encrypted"); });
// Plain pages carry no checksum, so damage reaches the structures themselves: this sweep found a
// damaged entry count sending a cursor past the end of an index page.
INSTANTIATE_TEST_SUITE_P(PlainStores, DamageSweepTest, ::testing::Values(""),
                         [](const auto&) { return std::string("Plain"); });

}  // namespace
}  // namespace quorvane
