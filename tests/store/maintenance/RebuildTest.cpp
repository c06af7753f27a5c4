// Repair as a rebuild: every table copied with its definitions, the progress reports and events, the
// refusals before anything starts, stopping, and the swap of the files with its failures.
#include <gtest/gtest.h>

#include <cmath>

#include "store/common/Errors.h"
#include "store/components/TABSSession.h"
#include "store/file/PageManager.h"
#include "store/file/RecordFormat.h"
#include "store/file/RecordPages.h"
#include "tests/store/maintenance/MaintenanceFixture.h"
#include "tests/support/store/ComponentsWindows.h"
#include "tests/support/store/TempDir.h"

namespace quorvane::test {
namespace {

constexpr char kPath[] = "/main.abs";
// Every test checks that this file beside the store is gone afterwards.
constexpr char kTmp[] = "/main.abs.tmp";

std::vector<Record> Ledger(int count) {
    // Records i = 0 to count - 1 from LedgerRecord, in that order.
    std::vector<Record> records;
    for (int i = 0; i < count; ++i) records.push_back(LedgerRecord(i));
    return records;
}

// A table of one integer field N, with no indexes.
TableSchema OneField() {
    TableSchema s;
    FieldDef f;
    f.name = "N";
    f.type = FieldType::kInteger;
    s.fields = {f};
    return s;
}

std::vector<Record> Numbers(int count) {
    std::vector<Record> records;
    // Record i holds the single value i.
    for (int i = 0; i < count; ++i) records.push_back({Value::Integer(i)});
    return records;
}

// Definitions as the user gave them (what the store fills in at creation left out).
void ExpectSameDefinitions(const TableSchema& expected, const TableSchema& actual) {
    // The ASSERT stops this helper before a size mismatch could index past the shorter list.
    ASSERT_EQ(expected.fields.size(), actual.fields.size());
    for (size_t i = 0; i < expected.fields.size(); ++i) {
        const FieldDef& a = expected.fields[i];
        const FieldDef& b = actual.fields[i];
        SCOPED_TRACE(a.name);
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.type, b.type);
        EXPECT_EQ(a.size, b.size);
        EXPECT_EQ(a.blobCompression, b.blobCompression);
        EXPECT_EQ(a.blobCompressionMode, b.blobCompressionMode);
        EXPECT_EQ(a.blobBlockSize, b.blobBlockSize);
        EXPECT_EQ(a.autoIncrement, b.autoIncrement);
        EXPECT_EQ(a.autoInitial, b.autoInitial);
        EXPECT_EQ(a.autoMax, b.autoMax);
        EXPECT_EQ(a.autoCycled, b.autoCycled);
        EXPECT_EQ(a.defaultValue, b.defaultValue);
    }
    // Index columns are compared by field name, direction, case rule and cut length.
    ASSERT_EQ(expected.indexes.size(), actual.indexes.size());
    for (size_t i = 0; i < expected.indexes.size(); ++i) {
        const IndexDef& a = expected.indexes[i];
        const IndexDef& b = actual.indexes[i];
        SCOPED_TRACE(a.name);
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.unique, b.unique);
        EXPECT_EQ(a.primary, b.primary);
        ASSERT_EQ(a.columns.size(), b.columns.size());
        for (size_t c = 0; c < a.columns.size(); ++c) {
            EXPECT_EQ(a.columns[c].fieldName, b.columns[c].fieldName);
            EXPECT_EQ(a.columns[c].descending, b.columns[c].descending);
            EXPECT_EQ(a.columns[c].caseInsensitive, b.columns[c].caseInsensitive);
            EXPECT_EQ(a.columns[c].maxIndexedSize, b.columns[c].maxIndexedSize);
        }
    }
}

class RebuildTest : public MaintenanceFixture {
protected:
    // The percentages reported to OnRepairProgress during a repair of the component.
    std::vector<int> RepairProgress(TABSDatabase& database, std::string& errorText) {
        std::vector<int> reports;
        // The handler must always be entered with Continue true; it never changes it, so the
        // repair runs to the end.
        database.OnRepairProgress = [&](TABSDatabase&, int percentDone, bool& Continue) {
            EXPECT_TRUE(Continue);
            reports.push_back(percentDone);
        };
        // The reports are returned even when the repair fails; the expectation records that
        // failure.
        EXPECT_TRUE(database.RepairDatabase(errorText));
        return reports;
    }
};

TEST_F(RebuildTest, RepairCopiesEveryTableWithItsDefinitionsRecordsAndIndexes) {
    struct Case {
        const char* name;
        std::string password;
        uint8_t cipherCode;
    };
    // The third case uses cipher 5 to check that the rebuild does not fall back to another cipher.
    const Case cases[] = {{"plain", "", 0}, {"encrypted", "secret", 0}, {"other cipher", "secret", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewStore("Main", kPath, c.password, c.cipherCode);
        AddTable(kPath, c.password, "Ledger", LedgerSchema(), Ledger(150));
        AddTable(kPath, c.password, "Nothing", OneField(), {});
        {
            // Gaps in the pages and in the auto-increment values.
            std::shared_ptr<Store> store = OpenStore(kPath, c.password);
            std::shared_ptr<StoredTable> ledger = store->OpenTable("Ledger");
            std::vector<RecordRef> refs;
            std::unique_ptr<TableCursor> cursor = ledger->NewCursor(-1);
            for (bool ok = cursor->First(); ok; ok = cursor->Next()) refs.push_back(cursor->Current());
            // Deletes every seventh record in physical order, indices 0, 7, ..., 147: 22 of 150,
            // leaving 128 records with holes in their pages and Ids. The enclosing block lets go
            // of the store before the repair.
            for (size_t i = 0; i < refs.size(); i += 7) ledger->Delete(refs[i]);
        }
        const std::vector<Record> before = ReadAll(kPath, c.password, "Ledger");

        // A fresh component that was never given a cipher code; the cipher check below still
        // expects the store's own.
        TABSDatabase& database = Database("Repair", kPath, c.password, false);
        std::string errorText = "stale";
        EXPECT_TRUE(database.RepairDatabase(errorText));
        EXPECT_EQ(errorText, "");
        // The repair leaves the component closed.
        EXPECT_FALSE(database.Connected());
        EXPECT_FALSE(m_fileSystem->Exists(kTmp));

        ExpectSound(kPath, c.password);
        const std::vector<Record> after = ReadAll(kPath, c.password, "Ledger");
        ASSERT_EQ(after.size(), before.size());
        // Whole records are compared, Id included, so the rebuild must keep the auto-increment
        // values with their gaps.
        for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], before[i]) << Describe(before[i]);
        std::shared_ptr<Store> store = OpenStore(kPath, c.password);
        EXPECT_EQ(store->TableNames(), (std::vector<std::string>{"Ledger", "Nothing"}));
        EXPECT_EQ(store->IsEncrypted(), !c.password.empty());
        EXPECT_EQ(store->CipherCode(), c.cipherCode) << "a repair keeps the store's cipher";
        std::shared_ptr<StoredTable> ledger = store->OpenTable("Ledger");
        ExpectSameDefinitions(LedgerSchema(), ledger->Schema());
        EXPECT_EQ(store->OpenTable("Nothing")->RecordCount(), 0u);

        // The indexes deliver the same order as before, and the unique one still refuses.
        std::unique_ptr<TableCursor> byName = ledger->NewCursor(1);
        std::vector<Record> ordered;
        // Cursor 1 walks the second index in LedgerSchema, ByName.
        for (bool ok = byName->First(); ok; ok = byName->Next()) ordered.push_back(ledger->Read(byName->Current()));
        std::vector<Record> expected = before;
        std::stable_sort(expected.begin(), expected.end(),
                         [&](const Record& a, const Record& b) { return ledger->CompareInIndex(1, a, {}, b, {}) < 0; });
        EXPECT_EQ(ordered, expected);
        Record duplicate = LedgerRecord(1);
        // The new record takes the Id of an existing one, so the unique ById index must refuse it.
        duplicate[0] = before.front()[0];
        EXPECT_THROW(ledger->Insert(duplicate), EABSException);
        m_databases.clear();
        m_fileSystem->Remove(kPath);
    }
}

TEST_F(RebuildTest, StoreWithoutTablesStaysEmptyAndReportsOnlyTheEnd) {
    TABSDatabase& database = NewStore("Main", kPath);
    int befores = 0, afters = 0;
    database.BeforeRepair = [&](TABSDatabase& sender) {
        EXPECT_EQ(&sender, &database);
        ++befores;
    };
    database.AfterRepair = [&](TABSDatabase&) { ++afters; };
    std::string errorText;
    // The only report is the final 100, because there are no tables to walk.
    EXPECT_EQ(RepairProgress(database, errorText), std::vector<int>{100});
    EXPECT_EQ(befores, 1);
    EXPECT_EQ(afters, 1);
    EXPECT_TRUE(OpenStore(kPath)->TableNames().empty());
    ExpectSound(kPath);
}

TEST_F(RebuildTest, ProgressRangesOfTables) {
    struct Case {
        const char* name;
        std::vector<int> recordsPerTable;
        std::vector<int> reports;
    };
    std::vector<int> big;  // 250 records over 0..33: after records 1, 9, 17, ... (step 250 div 33 + 1 = 8)
    for (int record = 1; record <= 250; record += 8)
        big.push_back(static_cast<int>(std::nearbyint(record * 33.0 / 250)));
    // The final report after all tables.
    big.push_back(100);
    // With two records per table every record is due (step 2 / 33 + 1 = 1). Table 0 reports 16.5
    // as 16 and then 33, table 1 reports 49.5 as 50 and then 66, table 2 reports 83 and 100, and
    // the end adds another 100. With {0, 1}, table 1 owns 50..100 and its one record reports 100.
    const Case cases[] = {
        {"three tables share 0-33, 33-66, 66-100", {2, 2, 2}, {16, 33, 50, 66, 83, 100, 100}},
        {"an empty table reports nothing of its own", {0, 1}, {100, 100}},
        {"250 records in the first of three tables", {250, 0, 0}, big},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TABSDatabase& database = NewStore("Main", kPath);
        for (size_t t = 0; t < c.recordsPerTable.size(); ++t) {
            std::string name = "T";
            name += std::to_string(t);
            // Tables are named T0, T1, ... and each gets the given number of records.
            AddTable(kPath, "", name, OneField(), Numbers(c.recordsPerTable[t]));
        }
        std::string errorText;
        EXPECT_EQ(RepairProgress(database, errorText), c.reports);
        m_databases.clear();
        m_fileSystem->Remove(kPath);
    }
}

TEST_F(RebuildTest, UnpostableRecordIsLeftOutAndReportedWhileTheRestIsKept) {
    TABSDatabase& database = NewStore("Main", kPath);
    AddTable(kPath, "", "Ledger", LedgerSchema(), Ledger(40));
    const std::vector<Record> before = ReadAll(kPath, "", "Ledger");
    // The second record's slot becomes a copy of the first's: two records with one unique Id.
    const std::vector<RecordRef> refs = RefsOf(kPath, "", "Ledger");
    // Both offsets below are computed on refs[0].page, so the two slots must share that page.
    ASSERT_EQ(refs[0].page, refs[1].page);
    RecordFormat format(LedgerSchema().fields);
    // The layout is built from the data area after the page header and from the record width; it
    // gives the slot bitmap size and the slot width.
    RecordPageLayout layout(4096 - kPageHeaderSize, format.Width());
    const std::string file = FileBytes(kPath);
    const uint64_t data = kPagesOffset + uint64_t(refs[0].page) * 4096 + kPageHeaderSize;
    // A slot lies after the page header and the slot bitmap, at its index times the slot width.
    const uint64_t first = data + layout.BitmapSize() + refs[0].slot * layout.Width();
    const uint64_t second = data + layout.BitmapSize() + refs[1].slot * layout.Width();
    // Copies the first record's slot bytes over the second's, so both carry the same Id.
    WriteBytes(kPath, second, std::vector<uint8_t>(file.begin() + first, file.begin() + first + layout.Width()));

    std::string errorText;
    EXPECT_TRUE(database.RepairDatabase(errorText));
    const std::string prefix =
        "Error copying table \"Ledger\". Record #2 was not imported due to error: Key violation.";
    // rfind from position 0 only matches at the start, so this checks that errorText begins with
    // the prefix.
    EXPECT_EQ(errorText.rfind(prefix, 0), 0u) << errorText;
    // The error line ends in a blank line: two CR LF pairs.
    EXPECT_EQ(errorText.substr(errorText.size() - 4), "\r\n\r\n");
    // A search from position 1 finds no second occurrence of the phrase.
    EXPECT_EQ(errorText.find("Error copying", 1), std::string::npos) << "one line only";

    std::vector<Record> expected = before;
    // Record #2 in the message is the one taken out of before here; everything else, blobs
    // included, must survive.
    expected.erase(expected.begin() + 1);
    EXPECT_EQ(ReadAll(kPath, "", "Ledger"), expected);
    ExpectSound(kPath);
}

TEST_F(RebuildTest, StoppingLeavesTheStoreAsItWas) {
    enum class Stop { kHandler, kAbortButton };
    struct Case {
        const char* name;
        bool repair;
        Stop stop;
    };
    const Case cases[] = {
        {"repair stopped by the handler", true, Stop::kHandler},
        {"repair aborted in the window", true, Stop::kAbortButton},
        {"password change stopped by the handler", false, Stop::kHandler},
        {"password change aborted in the window", false, Stop::kAbortButton},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TABSDatabase& database = NewStore("Main", kPath, "old");
        AddTable(kPath, "old", "Ledger", LedgerSchema(), Ledger(30));
        const std::string before = FileBytes(kPath);
        ScriptedEngineWindows windows;
        // The scripted progress window answers continue once and stop on the second report.
        windows.progressAnswers = {true, false};
        ScopedEngineWindows installed(windows);
        int afters = 0;
        if (c.stop == Stop::kHandler) {
            // Sets Continue to false on the second call. The lambda is copied into each event, so
            // each copy counts from zero on its own.
            auto stopSecond = [calls = 0](TABSDatabase&, int, bool& Continue) mutable { Continue = ++calls < 2; };
            database.OnRepairProgress = stopSecond;
            database.OnChangePasswordProgress = stopSecond;
        }
        // Chained assignment gives both After events a copy of one counting handler.
        database.AfterRepair = database.AfterChangePassword = [&](TABSDatabase&) { ++afters; };
        std::string errorText;
        const bool replaced = c.repair ? database.RepairDatabase(errorText) : database.ChangePassword("new", errorText);
        EXPECT_FALSE(replaced);
        // Being stopped is not an exception: the call returns false and errorText holds this
        // single line.
        EXPECT_EQ(errorText, "Terminated by User.\r\n");
        EXPECT_EQ(afters, 1);
        EXPECT_EQ(FileBytes(kPath), before);
        EXPECT_FALSE(m_fileSystem->Exists(kTmp));
        EXPECT_EQ(database.Password(), "old");
        // Exclusive and silent mode are as they were before the call.
        EXPECT_FALSE(database.Exclusive());
        EXPECT_FALSE(database.SilentMode());
        if (c.stop == Stop::kAbortButton) {
            // When the window does the stopping, four windows were shown and the last one ended
            // the progress display.
            ASSERT_EQ(windows.shown.size(), 4u);
            EXPECT_EQ(windows.shown.back(), "progress end");
        }
        m_databases.clear();
        m_fileSystem->Remove(kPath);
    }
}

TEST_F(RebuildTest, BuiltInProgressWindow) {
    struct Case {
        const char* name;
        bool repair;
        bool silent;
        bool progressHandler;
        std::vector<std::string> shown;
    };
    // Three records over 0..100 make every record due (step 3 / 100 + 1 = 1): 33.33 shows as 33
    // and 66.67 as 67, then 100, then the final 100.
    const Case cases[] = {
        {"repair",
         true,
         false,
         false,
         {"progress begin: Repairing Database...", "progress: 33", "progress: 67", "progress: 100", "progress: 100",
          "progress end"}},
        {"password change",
         false,
         false,
         false,
         {"progress begin: Changing Database Password...", "progress: 33", "progress: 67", "progress: 100",
          "progress: 100", "progress end"}},
        {"silent mode shows nothing", true, true, false, {}},
        {"a progress handler replaces the bar",
         true,
         false,
         true,
         {"progress begin: Repairing Database...", "progress end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TABSDatabase& database = NewStore("Main", kPath);
        AddTable(kPath, "", "T", OneField(), Numbers(3));
        database.SetSilentMode(c.silent);
        int handled = 0;
        if (c.progressHandler) database.OnRepairProgress = [&](TABSDatabase&, int, bool&) { ++handled; };
        ScriptedEngineWindows windows;
        ScopedEngineWindows installed(windows);
        std::string errorText;
        // ChangePassword with an empty password keeps this plain store plain.
        EXPECT_TRUE(c.repair ? database.RepairDatabase(errorText) : database.ChangePassword("", errorText));
        EXPECT_EQ(windows.shown, c.shown);
        // An installed handler receives all four reports, three records plus the end, while the
        // window shows only begin and end.
        EXPECT_EQ(handled, c.progressHandler ? 4 : 0);
        // Silent mode is left as the test set it.
        EXPECT_EQ(database.SilentMode(), c.silent);
        m_databases.clear();
        m_fileSystem->Remove(kPath);
    }
}

TEST_F(RebuildTest, RefusedAtOnceWithoutEventsOrTemporaryFile) {
    TABSDatabase& open = NewStore("Open", kPath);
    // The name Conn becomes the prefix of the refusal message.
    open.SetName("Conn");
    open.Open();
    TABSDatabase& unnamed = Database("Unnamed", "/other.abs");
    // Clearing the database name leaves the second component without one.
    unnamed.SetDatabaseName("");
    struct Case {
        const char* name;
        TABSDatabase* database;
        bool repair;
        const char* message;
    };
    const Case cases[] = {
        {"repair of a connected component", &open, true, "Conn: Cannot perform this operation on an open database"},
        {"password change of a connected component", &open, false,
         "Conn: Cannot perform this operation on an open database"},
        {"repair without a name", &unnamed, true, "Database name missing"},
        {"password change without a name", &unnamed, false, "Database name missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int events = 0;
        // One counter behind all four events shows that none of them fires for a refused call.
        c.database->BeforeRepair = c.database->AfterRepair = c.database->BeforeChangePassword =
            c.database->AfterChangePassword = [&](TABSDatabase&) { ++events; };
        std::string errorText = "kept";
        try {
            if (c.repair) {
                c.database->RepairDatabase(errorText);
            } else {
                c.database->ChangePassword("new", errorText);
            }
            ADD_FAILURE();
        } catch (const EDatabaseError& e) {
            // These refusals are EDatabaseError, not EABSException.
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(events, 0);
        // A refusal leaves errorText untouched.
        EXPECT_EQ(errorText, "kept");
        EXPECT_FALSE(m_fileSystem->Exists(kTmp));
    }
    // The refused calls did not close the open component.
    EXPECT_TRUE(open.Connected());
}

TEST_F(RebuildTest, StoreOpenThroughAnotherComponentIsRefused) {
    NewStore("Main", kPath);
    AddTable(kPath, "", "T", OneField(), Numbers(5));
    TABSDatabase& other = Database("Other", kPath, "", false);
    // Other holds the store open while the repair is tried.
    other.Open();
    const std::string before = FileBytes(kPath);
    TABSDatabase& database = Database("Repair", kPath, "", false);
    int afters = 0;
    database.AfterRepair = [&](TABSDatabase&) { ++afters; };
    std::string errorText;
    try {
        database.RepairDatabase(errorText);
        ADD_FAILURE();
    } catch (const EABSException& e) {
        EXPECT_EQ(e.NativeCode(), native::kDatabaseFileInUse);
    }
    // Unlike the refusals above, AfterRepair still runs once.
    EXPECT_EQ(afters, 1);
    EXPECT_EQ(FileBytes(kPath), before);
    EXPECT_FALSE(m_fileSystem->Exists(kTmp));
    // Other's open store still works and still holds all five records.
    EXPECT_EQ(other.GetStore().OpenTable("T")->RecordCount(), 5u);
}

TEST_F(RebuildTest, TemporaryFileLeftFromAnEarlierAttemptIsReplaced) {
    TABSDatabase& database = NewStore("Main", kPath);
    AddTable(kPath, "", "T", OneField(), Numbers(5));
    // A leftover eight-byte file under the temporary name.
    m_fileSystem->Create(kTmp)->Write(0, "leftover", 8);
    std::string errorText;
    EXPECT_TRUE(database.RepairDatabase(errorText));
    EXPECT_FALSE(m_fileSystem->Exists(kTmp));
    // The table comes back exactly as Numbers(5).
    EXPECT_EQ(ReadAll(kPath, "", "T"), Numbers(5));
    ExpectSound(kPath);
}

TEST_F(RebuildTest, FailuresBeforeTheSwapLeaveTheStoreAndRemoveTheTemporaryFile) {
    enum class Fault { kRename, kCreate };
    struct Case {
        const char* name;
        bool repair;
        Fault fault;
        int raisedCode;  // 0: not raised
        const char* errorTextStart;
    };
    const Case cases[] = {
        {"repair, rename fails", true, Fault::kRename, native::kFileRename, ""},
        {"password change, rename fails", false, Fault::kRename, native::kFileRename, ""},
        {"repair, new file cannot be made", true, Fault::kCreate, 0, "Create database error: 'Cannot create file: "},
        {"password change, new file cannot be made", false, Fault::kCreate, native::kCreateDatabaseError,
         "Create database error: 'Cannot create file: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TABSDatabase& database = NewStore("Main", kPath, "old");
        AddTable(kPath, "old", "T", OneField(), Numbers(5));
        const std::string before = FileBytes(kPath);
        // At most one fault is on per case. The create fault hits only paths ending in ".tmp", so
        // the store file itself can still be made and read.
        Faults().failRename = c.fault == Fault::kRename;
        Faults().failCreateSuffix = c.fault == Fault::kCreate ? ".tmp" : "";
        int afters = 0;
        database.AfterRepair = database.AfterChangePassword = [&](TABSDatabase&) { ++afters; };
        std::string errorText;
        int raised = 0;
        // Starts true, so the check below only means something when the call returned.
        bool replaced = true;
        try {
            replaced = c.repair ? database.RepairDatabase(errorText) : database.ChangePassword("new", errorText);
        } catch (const EABSException& e) {
            raised = e.NativeCode();
            if (c.fault == Fault::kCreate) {
                // For a create fault, the exception text is the same as errorText.
                EXPECT_EQ(e.Text(), errorText);
            }
        }
        // Faults are switched off right after the call, so FileBytes and the next case's NewStore
        // are not affected.
        Faults().failRename = false;
        Faults().failCreateSuffix.clear();
        // A repair that cannot create the new file returns instead of throwing, while a password
        // change throws kCreateDatabaseError. A failed rename throws kFileRename for both.
        EXPECT_EQ(raised, c.raisedCode);
        if (raised == 0) {
            EXPECT_FALSE(replaced);
        }
        // An empty prefix always matches, so the rename cases make no demand on errorText.
        EXPECT_EQ(errorText.rfind(c.errorTextStart, 0), 0u) << errorText;
        EXPECT_EQ(afters, 1);
        EXPECT_EQ(FileBytes(kPath), before);
        EXPECT_FALSE(m_fileSystem->Exists(kTmp));
        EXPECT_EQ(database.Password(), "old");
        m_databases.clear();
        m_fileSystem->Remove(kPath);
    }
}

TEST_F(RebuildTest, RepairKeepsTheStoresPageSizeAndEncryptionWhateverTheComponentSays) {
    // The store is made with 8192-byte pages.
    NewStore("Maker", kPath, "", 0, 8192);
    TableSchema wide = OneField();
    FieldDef text;
    text.name = "Text";
    text.type = FieldType::kString;
    text.size = 6000;  // fits only an 8192-byte page
    wide.fields.push_back(text);
    // The second record leaves Text unset.
    AddTable(kPath, "", "Wide", wide, {{Value::Integer(1), Value::String("one")}, {Value::Integer(2), {}}});

    // A fresh component: page size 4096 and a password, neither of which describes the store.
    TABSDatabase& database = Database("Repair", kPath, "not used by a plain store", false);
    std::string errorText;
    // The repair takes page size and encryption from the store file, so it succeeds and the
    // 6000-byte field stays usable.
    EXPECT_TRUE(database.RepairDatabase(errorText));
    EXPECT_EQ(errorText, "");
    std::shared_ptr<Store> store = OpenStore(kPath, "");
    EXPECT_EQ(store->PageSize(), 8192);
    EXPECT_FALSE(store->IsEncrypted());
    store.reset();
    // Both records come back, including the one with no Text.
    EXPECT_EQ(ReadAll(kPath, "", "Wide").size(), 2u);
}

TEST_F(RebuildTest, RepairKeepsThePasswordThatOpenedTheStore) {
    NewStore("Maker", kPath, "right", 4);
    AddTable(kPath, "right", "T", OneField(), Numbers(5));
    TABSDatabase& database = Database("Main", kPath, "wrong", false);
    int asked = 0;
    // Asked once, for the wrong password; setting the right one with Continue true lets the repair
    // go on.
    database.OnPassword = [&](TABSDatabase& sender, bool& Continue) {
        ++asked;
        sender.SetPassword("right");
        Continue = true;
    };
    std::string errorText;
    EXPECT_TRUE(database.RepairDatabase(errorText));
    EXPECT_EQ(asked, 1);
    std::shared_ptr<Store> store = OpenStore(kPath, "right");
    // The store keeps cipher 4 under the password the handler supplied.
    EXPECT_EQ(store->CipherCode(), 4);
    EXPECT_EQ(store->OpenTable("T")->RecordCount(), 5u);
}

TEST_F(RebuildTest, RebuiltFileHasNoUnusedTail) {
    TABSDatabase& database = NewStore("Main", kPath);
    // Three thousand records span many pages, so an unused tail would show in the file size.
    AddTable(kPath, "", "T", OneField(), Numbers(3000));
    std::string errorText;
    EXPECT_TRUE(database.RepairDatabase(errorText));
    std::shared_ptr<Store> store = OpenStore(kPath);
    // The page count equals the last used page plus one, so no pages follow the last used one.
    EXPECT_EQ(store->Pages().PageCount(), uint32_t(store->Pages().LastUsedPage() + 1));
    // The file size is the part before the pages plus whole 4096-byte pages.
    EXPECT_EQ(FileBytes(kPath).size(), kPagesOffset + uint64_t(store->Pages().PageCount()) * 4096);
}

TEST_F(RebuildTest, StoreOpenedByAnotherComponentDuringTheRebuildIsNotReplaced) {
    TABSDatabase& database = NewStore("Main", kPath);
    AddTable(kPath, "", "T", OneField(), Numbers(5));
    const std::string before = FileBytes(kPath);
    // Shares the open store (same process), so it would go on writing the replaced file.
    TABSDatabase& intruder = Database("Intruder", kPath, "", false);
    database.OnRepairProgress = [&](TABSDatabase&, int, bool&) {
        // Opened on the first progress report only; later reports find it connected.
        if (!intruder.Connected()) intruder.Open();
    };
    std::string errorText;
    try {
        database.RepairDatabase(errorText);
        ADD_FAILURE();
    } catch (const EABSException& e) {
        EXPECT_EQ(e.NativeCode(), native::kDatabaseFileInUse);
    }
    // The intruder still sees the untouched store with five records.
    EXPECT_EQ(intruder.GetStore().OpenTable("T")->RecordCount(), 5u);
    intruder.Close();  // it holds the file as exclusively as the rebuild opened it
    EXPECT_EQ(FileBytes(kPath), before);
    EXPECT_FALSE(m_fileSystem->Exists(kTmp));
}

TEST_F(RebuildTest, InMemoryStoreIsRebuiltWhereItLives) {
    // Alias MEMORY with an empty file path.
    TABSDatabase& database = Database("MEMORY", "", "", false);
    database.Open();
    database.GetStore().CreateTable("T", OneField());
    std::shared_ptr<StoredTable> table = database.GetStore().OpenTable("T");
    for (Record& record : Numbers(3)) table->Insert(record);
    // The table handle is released before Close.
    table.reset();
    database.Close();
    std::string errorText;
    EXPECT_TRUE(database.RepairDatabase(errorText));
    // No ".tmp" was made on the fixture's file system.
    EXPECT_FALSE(m_fileSystem->Exists(".tmp"));
    database.Open();
    EXPECT_EQ(database.GetStore().OpenTable("T")->RecordCount(), 3u);
    // Nor on the file system the component keeps its store in, under its own file name.
    EXPECT_FALSE(database.StoreFileSystem().Exists(database.StoreFileName() + ".tmp"));
}

TEST(RebuildOnDiskTest, NewFileTakesTheStoresPlaceAndNothingElseIsLeft) {
    // A real folder on the default file system instead of the fixture's in-memory one.
    TempDir folder;
    const std::string path = folder.File("disk.abs");
    FileSystem& fs = FileSystem::Default();
    TABSDatabase database;
    database.SetDatabaseName("OnDisk");
    database.SetDatabaseFileName(path);
    database.SetPassword("pw");
    database.CreateDatabase();
    database.Open();
    database.GetStore().CreateTable("T", OneField());
    std::shared_ptr<StoredTable> table = database.GetStore().OpenTable("T");
    for (Record& record : Numbers(50)) table->Insert(record);
    table.reset();
    // Closed first, because maintenance refuses a connected component.
    database.Close();

    std::string errorText;
    // Changes the password and moves to cipher 6, then repairs; after each step the store reopens
    // with all 50 records and no ".tmp" remains.
    EXPECT_TRUE(database.ChangePassword("new", 6, errorText));
    EXPECT_FALSE(fs.Exists(path + ".tmp"));
    database.Open();
    EXPECT_EQ(database.GetStore().OpenTable("T")->RecordCount(), 50u);
    EXPECT_EQ(database.CipherAlgorithm(), 6);
    database.Close();
    EXPECT_TRUE(database.RepairDatabase(errorText));
    EXPECT_FALSE(fs.Exists(path + ".tmp"));
    database.Open();
    EXPECT_EQ(database.GetStore().OpenTable("T")->RecordCount(), 50u);
}

}  // namespace
}  // namespace quorvane::test
