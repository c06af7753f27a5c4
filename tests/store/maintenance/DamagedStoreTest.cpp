// Repair of stores damaged on purpose: what can still be read is kept, what cannot is left out (and
// reported where a record loses a field), and a store whose damage stops the repair is left untouched.
#include <gtest/gtest.h>

#include <set>

#include "store/common/Errors.h"
#include "store/file/PageManager.h"
#include "store/file/TableMetadata.h"
#include "tests/store/maintenance/MaintenanceFixture.h"

namespace quorvane::test {
namespace {

// Tests that repair damaged stores. Each test builds a store through the fixture, overwrites
// chosen pages in the file bytes, then calls RepairDatabase or ChangePassword. It compares what is
// read back with the records taken before the damage. The helpers aim the damage: one finds the
// ids held on a record page so the lost records can be predicted, the other finds the root of the
// record-page index. When damage stops the operation, the test checks that the file bytes are
// unchanged and no temporary file is left.
constexpr char kPath[] = "/main.abs";

class DamagedStoreTest : public MaintenanceFixture {
protected:
    std::vector<Record> Ledger(int count) {
        std::vector<Record> records;
        for (int i = 0; i < count; ++i) records.push_back(LedgerRecord(i));
        return records;
    }
    // Ids of the records that sit on the page.
    std::set<int64_t> IdsOnPage(const std::string& password, uint32_t pageNo) {
        // Opens its own store for each call and reads field 0 of every Ledger record whose
        // reference lies on pageNo. These are the ids a repair is expected to lose when that page
        // is destroyed.
        std::shared_ptr<Store> store = OpenStore(kPath, password);
        std::shared_ptr<StoredTable> table = store->OpenTable("Ledger");
        std::set<int64_t> ids;
        std::unique_ptr<TableCursor> cursor = table->NewCursor(-1);
        for (bool ok = cursor->First(); ok; ok = cursor->Next())
            if (cursor->Current().page == pageNo) ids.insert(table->Read(cursor->Current(), false)[0].i);
        return ids;
    }
    uint32_t RecordPageIndexRoot(const std::string& password) {
        std::shared_ptr<Store> store = OpenStore(kPath, password);
        // The metadata is read straight from the page manager, so the store's mutex is held for
        // the read.
        std::lock_guard<std::recursive_mutex> lock(store->Mutex());
        return TableMetadata::Read(store->Pages(), EntryOf(kPath, password, "Ledger").metadataPage).recordPageIndexRoot;
    }
};

TEST_F(DamagedStoreTest, EveryReadableRecordIsKept) {
    enum class Damage { kRecordPage, kRecordPageData, kCountersFile, kRecordPageIndex, kUserIndexes };
    struct Case {
        const char* name;
        std::string password;
        Damage damage;
        bool recordsLost;
    };
    const Case cases[] = {
        {"a record page overwritten (plain store)", "", Damage::kRecordPage, true},
        {"a record page's data overwritten (encrypted store: the page no longer decrypts)", "pw",
         Damage::kRecordPageData, true},
        {"the counters file lost", "", Damage::kCountersFile, false},
        {"the counters file lost (encrypted store)", "pw", Damage::kCountersFile, false},
        {"the record-page index lost", "pw", Damage::kRecordPageIndex, false},
        {"every index page of the table overwritten", "", Damage::kUserIndexes, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TABSDatabase& database = NewStore("Main", kPath, c.password);
        AddTable(kPath, c.password, "Ledger", LedgerSchema(), Ledger(300));
        AddTable(kPath, c.password, "Other", LedgerSchema(), Ledger(20));
        const std::vector<Record> before = ReadAll(kPath, c.password, "Ledger");
        const std::vector<Record> other = ReadAll(kPath, c.password, "Other");
        const std::vector<RecordRef> refs = RefsOf(kPath, c.password, "Ledger");
        // The middle reference gives a page that surely holds Ledger records.
        const uint32_t middlePage = refs[refs.size() / 2].page;
        std::set<int64_t> lost;
        switch (c.damage) {
            case Damage::kRecordPage:
                lost = IdsOnPage(c.password, middlePage);
                // Writes over the whole page, header included. The data-only case below keeps the
                // header, and in an encrypted store the page then fails to decrypt.
                OverwritePage(kPath, middlePage, 0xA5);
                break;
            case Damage::kRecordPageData:
                lost = IdsOnPage(c.password, middlePage);
                OverwritePageData(kPath, middlePage, 0x5A);
                break;
            case Damage::kCountersFile:
                OverwritePage(kPath, EntryOf(kPath, c.password, "Ledger").countersPage, 0);
                break;
            case Damage::kRecordPageIndex:
                OverwritePage(kPath, RecordPageIndexRoot(c.password), 0xFF);
                break;
            case Damage::kUserIndexes:
                for (uint32_t page : PagesOfType(kPath, c.password, PageType::kTableIndex))
                    OverwritePage(kPath, page, 0);
                break;
        }
        // Records are lost only when a record page is destroyed. This guards that the chosen page
        // really held records.
        ASSERT_EQ(lost.empty(), !c.recordsLost);
        // Flags the store so that the later NeedsRepair check shows the repair clears the flag.
        MarkNotClosedCorrectly(kPath);

        std::string errorText;
        EXPECT_TRUE(database.RepairDatabase(errorText));
        EXPECT_EQ(errorText, "") << "whole pages that cannot be read are passed over";
        // The expected result is the records from before minus the lost ids, in their original
        // order.
        std::vector<Record> expected;
        for (const Record& r : before)
            if (!lost.contains(r[0].i)) expected.push_back(r);
        const std::vector<Record> after = ReadAll(kPath, c.password, "Ledger");
        EXPECT_EQ(after.size(), expected.size());
        EXPECT_EQ(after, expected);
        EXPECT_EQ(ReadAll(kPath, c.password, "Other"), other);
        ExpectSound(kPath, c.password);
        EXPECT_FALSE(OpenStore(kPath, c.password)->NeedsRepair());
        // Drops the open databases and the file so the next case starts again on the same path.
        m_databases.clear();
        m_fileSystem->Remove(kPath);
    }
}

TEST_F(DamagedStoreTest, UnreadableBlobIsCopiedAsNullAndReported) {
    TABSDatabase& database = NewStore("Main", kPath);
    // One record, with a memo on a shared blob page.
    Record record = LedgerRecord(1);
    // A single record keeps its memo on one shared blob page, and that page is destroyed.
    AddTable(kPath, "", "Ledger", LedgerSchema(), {record});
    const std::vector<uint32_t> blobPages = PagesOfType(kPath, "", PageType::kTableBlob);
    ASSERT_EQ(blobPages.size(), 1u);
    OverwritePage(kPath, blobPages[0], 0);

    std::string errorText;
    EXPECT_TRUE(database.RepairDatabase(errorText));
    // The report names the table, the record number counted from 1, the field, and the error with
    // its native code, ending with CR LF.
    EXPECT_EQ(errorText,
              "Error copying table \"Ledger\". Record #1, field 'Note' was copied with Null value due to error: "
              "Cannot find blob field - Native error: 10424\r\n");
    const std::vector<Record> after = ReadAll(kPath, "", "Ledger");
    ASSERT_EQ(after.size(), 1u);
    // Only the memo in column 5 becomes null, and the record's other values are copied.
    EXPECT_TRUE(after[0][5].IsNull());
    EXPECT_EQ(after[0][1], record[1]);
    ExpectSound(kPath);
}

TEST_F(DamagedStoreTest, PasswordChangeStopsAtTheFirstBadFieldAndChangesNothing) {
    TABSDatabase& database = NewStore("Main", kPath, "old");
    AddTable(kPath, "old", "Ledger", LedgerSchema(), Ledger(10));
    const std::vector<uint32_t> blobPages = PagesOfType(kPath, "old", PageType::kTableBlob);
    ASSERT_FALSE(blobPages.empty());
    OverwritePageData(kPath, blobPages[0], 0x33);
    const std::string before = FileBytes(kPath);
    std::string errorText;
    try {
        // The copy records the bad field in errorText and then throws kDecryptPageError. The
        // store's bytes, its password and the absence of a temporary file must all be as before.
        database.ChangePassword("new", errorText);
        ADD_FAILURE();
    } catch (const EABSException& e) {
        EXPECT_EQ(e.NativeCode(), native::kDecryptPageError);
    }
    EXPECT_NE(errorText.find("was copied with Null value due to error: Decrypt page error."), std::string::npos)
        << errorText;
    EXPECT_EQ(FileBytes(kPath), before);
    EXPECT_FALSE(m_fileSystem->Exists("/main.abs.tmp"));
    EXPECT_EQ(database.Password(), "old");
}

TEST_F(DamagedStoreTest, DamagedTableDefinitionsStopTheRepairAndLeaveTheStore) {
    TABSDatabase& database = NewStore("Main", kPath);
    AddTable(kPath, "", "Ledger", LedgerSchema(), Ledger(10));
    // With a table definition unreadable, repair throws and must leave the file byte for byte as
    // it was.
    OverwritePage(kPath, EntryOf(kPath, "", "Ledger").metadataPage, 0x77);
    const std::string before = FileBytes(kPath);
    std::string errorText;
    EXPECT_THROW(database.RepairDatabase(errorText), EABSException);
    EXPECT_EQ(FileBytes(kPath), before);
    EXPECT_FALSE(m_fileSystem->Exists("/main.abs.tmp"));
}

}  // namespace
}  // namespace quorvane::test
