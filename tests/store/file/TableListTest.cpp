// The table list: entry bytes, names without regard to case, long lists over many pages, and its
// place in the store's integrity check.
#include <gtest/gtest.h>

#include "store/common/Errors.h"
#include "store/file/InternalFile.h"
#include "store/file/TableList.h"
#include "tests/store/file/PageManagerTestFiles.h"
#include "tests/support/store/MemoryPageStore.h"

namespace quorvane::test {
namespace {

// Tests for the table list, which holds one fixed-size byte record per table and compares names
// without regard to case. The list is built with Add, Remove and Rename, and those calls refuse
// bad or clashing names. It is then saved over a chain of pages, loaded back, and checked as part
// of a whole store. Entry derives the three page numbers from the table number, so each entry
// differs in every field. NativeCode turns an engine exception into its native code and message,
// so a test can compare error codes directly.
TableListEntry Entry(std::string name, int32_t number) {
    return TableListEntry{std::move(name), number, uint32_t(1000 + number), uint32_t(2000 + number),
                          uint32_t(3000 + number)};
}

// Returns 0 when call finishes without an EABSException. Otherwise it returns the exception's
// native code and, when text is given, copies its message there. Exceptions of other types pass
// through.
int NativeCode(const std::function<void()>& call, std::string* text = nullptr) {
    try {
        call();
    } catch (const EABSException& e) {
        if (text) *text = e.Text();
        return e.NativeCode();
    }
    return 0;
}

TEST(TableListTest, EntryBytes) {
    std::vector<uint8_t> bytes = TableList::Encode({TableListEntry{"Ledgra", 7, 10, 11, 12}});
    // An entry is 272 bytes: a 256-byte name slot (one length byte, then the name, zero padded),
    // then four little-endian 32-bit numbers in field order.
    ASSERT_EQ(bytes.size(), 272u);
    EXPECT_EQ(bytes[0], 6);
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 7), "Ledgra");
    // The name slot is 256 bytes: the length byte, 6 name bytes, then 256 - 1 - 6 = 249 zero
    // bytes.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 7, bytes.begin() + 256), std::vector<uint8_t>(249, 0));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 256, bytes.end()),
              (std::vector<uint8_t>{7, 0, 0, 0, 10, 0, 0, 0, 11, 0, 0, 0, 12, 0, 0, 0}));
    EXPECT_EQ(TableList::Decode(bytes), (std::vector<TableListEntry>{TableListEntry{"Ledgra", 7, 10, 11, 12}}));
    // A buffer one byte short of a whole entry is refused as an invalid format, not read as a
    // partial entry.
    EXPECT_EQ(NativeCode([&] { TableList::Decode(std::vector<uint8_t>(271)); }), native::kInvalidDatabaseFormat);
}

TEST(TableListTest, NamesCompareWithoutRegardToCase) {
    struct Case {
        std::string a, b;
        bool same;
    };
    // Bytes above 0x7F also match in pairs, for example 0xE9 with 0xC9. The pair 0xD7 and 0xF7
    // differs by 0x20 like the others but does not match. A space and an underscore stay
    // different, and two empty names match.
    const Case cases[] = {
        {"Ledgra", "LEDGRA", true},   {"Ledgra", "ledgra", true},   {"Ledgra", "Ledgr", false},
        {"Ledgra", "Ledgraa", false}, {"caf\xE9", "CAF\xC9", true}, {"\x9Akoda", "\x8Akoda", true},
        {"\xE6", "\xC6", true},       {"\xFF", "\x9F", true},       {"\xD7", "\xF7", false},
        {"a_b", "A_B", true},         {"a b", "a_b", false},        {"", "", true},
    };
    for (const Case& c : cases) EXPECT_EQ(TableList::SameName(c.a, c.b), c.same) << c.a << " / " << c.b;
}

TEST(TableListTest, AddRemoveAndRenameGuardTheNames) {
    TableList list;
    list.Add(Entry("Ledgra", 1));
    list.Add(Entry("adminlc", 2));
    std::string text;
    // A clash is found without regard to case, and the message quotes the new name as it was
    // given.
    EXPECT_EQ(NativeCode([&] { list.Add(Entry("LEDGRA", 3)); }, &text), native::kTableAlreadyExists);
    EXPECT_EQ(text, "Cannot create table. Table 'LEDGRA' already exists");
    EXPECT_EQ(NativeCode([&] { list.Remove("nope"); }, &text), native::kTableNotExists);
    EXPECT_EQ(text, "Table 'nope' not exists.");
    EXPECT_EQ(NativeCode([&] { list.Rename("nope", "x"); }), native::kTableNotExists);
    EXPECT_EQ(NativeCode([&] { list.Rename("Ledgra", "ADMINLC"); }), native::kTableAlreadyExists);
    // Names must be 1 to 255 bytes so the length fits the one length byte: 256 and 0 are refused,
    // 255 is accepted.
    EXPECT_EQ(NativeCode([&] { list.Add(Entry(std::string(256, 'n'), 4)); }), native::kInvalidTableName);
    EXPECT_EQ(NativeCode([&] { list.Add(Entry("", 4)); }), native::kInvalidTableName);
    list.Add(Entry(std::string(255, 'n'), 4));

    // Renaming an entry to its own name in another case does not clash with itself, and the stored
    // spelling becomes the new one.
    list.Rename("ledgra", "LEDGRA");  // a new case of its own name is allowed
    ASSERT_NE(list.Find("Ledgra"), nullptr);
    EXPECT_EQ(list.Find("ledgra")->name, "LEDGRA");
    EXPECT_EQ(list.Find("ADMINLC")->tableNumber, 2);
    list.Remove("AdminLC");
    EXPECT_EQ(list.Find("adminlc"), nullptr);
    // Names keeps insertion order after a removal.
    EXPECT_EQ(list.Names(), (std::vector<std::string>{"LEDGRA", std::string(255, 'n')}));
}

TEST(TableListTest, ThreeHundredTablesOverManyPages) {
    MemoryPageStore pages(4096);
    uint32_t first = TableList::Create(pages);
    TableList list;
    for (int i = 0; i < 300; ++i) list.Add(Entry("Table" + std::to_string(i), i + 1));
    list.Save(pages, first);
    pages.Commit();
    // 10 + 300 * 272 bytes over 4056-byte data areas.
    EXPECT_EQ(TransactedFile::Chain(pages, first, PageType::kTableList).size(), 21u);
    TableList loaded = TableList::Load(pages, first);
    EXPECT_EQ(loaded.Entries(), list.Entries());
    EXPECT_EQ(loaded.Find("TABLE299")->tableNumber, 300);

    for (int i = 10; i < 300; ++i) loaded.Remove("table" + std::to_string(i));
    loaded.Save(pages, first);
    pages.Commit();
    // Ten entries take 10 + 2720 = 2730 bytes, which fits one page. Saving frees the other 20
    // pages, so only the first page stays live.
    EXPECT_EQ(TransactedFile::Chain(pages, first, PageType::kTableList), std::vector<uint32_t>{first});
    EXPECT_EQ(TableList::Load(pages, first).Entries().size(), 10u);
    EXPECT_EQ(pages.LivePageCount(), 1u);
}

using TableListStoreTest = StoreFixture;

TEST_F(TableListStoreTest, ListInAStoreSurvivesReopenAndIsChecked) {
    uint32_t counters;
    {
        auto pm = CreateStore("secret");
        const uint32_t listPage = Catalogue::Load(*pm).TableListPage();
        TableList list = TableList::Load(*pm, listPage);
        for (int i = 0; i < 300; ++i) {
            // In a new store NextObjectNumber counts up, so T299 gets 300 as checked after
            // reopening. The three page numbers are left at their defaults.
            TableListEntry e{"T" + std::to_string(i), int32_t(pm->NextObjectNumber())};
            if (i < 3) {  // a few with real files behind them
                // Only these three entries point at real metadata, counters and lock files, so
                // only they can pass the integrity check.
                e.metadataPage = TransactedFile::Create(*pm, PageType::kTableMetaData, {1, 2, 3}, 1, 1, e.tableNumber);
                e.countersPage = TransactedFile::Create(*pm, PageType::kTableMostUpdated, {0, 0, 0, 0});
                e.lockFilePage = DirectAccessFile::Create(*pm, PageType::kTableLocks, 600);
            }
            list.Add(e);
        }
        // Kept so a later entry can be pointed at a page of the wrong type.
        counters = list.Find("t1")->countersPage;
        list.Save(*pm, listPage);
        pm->Commit();
    }
    auto pm = OpenStore("secret");
    TableList list = TableList::Load(*pm, Catalogue::Load(*pm).TableListPage());
    ASSERT_EQ(list.Entries().size(), 300u);
    EXPECT_EQ(list.Find("T299")->tableNumber, 300);

    // Only three tables have files: keep those and check the store.
    TableList three;
    for (int i = 0; i < 3; ++i) three.Add(*list.Find("T" + std::to_string(i)));
    three.Save(*pm, Catalogue::Load(*pm).TableListPage());
    pm->Commit();
    // With only entries that have real files, the check must report nothing.
    EXPECT_EQ(Faults(*pm), std::vector<std::string>{});

    // An entry whose metadata page is another table's counters file.
    TableListEntry wrong = *three.Find("T2");
    three.Remove("T2");
    // The check reads the page's type and reports the mismatch together with the table name and
    // page number.
    wrong.metadataPage = counters;
    three.Add(wrong);
    three.Save(*pm, Catalogue::Load(*pm).TableListPage());
    pm->Commit();
    std::vector<std::string> faults = Faults(*pm);
    EXPECT_NE(std::find(faults.begin(), faults.end(),
                        "Table 'T2' metadata at page " + std::to_string(counters) +
                            ": Invalid PageType found: 9 but wanted: 8"),
              faults.end())
        << testing::PrintToString(faults);
}

}  // namespace
}  // namespace quorvane::test
