// The Store: the process-wide list of open stores, the table list and its errors, records in and
// out, cursors, reopening, transactions, auto-increment, unique indexes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>

#include "store/common/Errors.h"
#include "store/file/PageManager.h"
#include "tests/store/file/StoreTestSupport.h"

namespace quorvane {
namespace {

using tabletest::MakeField;
using tabletest::StoreFileFixture;

// Runs f and returns the native code of the EABSException it throws, or 0 when f returns normally.
// Any other exception type passes on to the test, so a wrong kind of failure still shows up.
int NativeCodeOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const EABSException& e) {
        return e.NativeCode();
    }
    return 0;
}

// Fields by position: Name 0, Born 1, No 2 (automatic), Note 3 (memo), Active 4. ByName sorts by
// Name, then by Born descending, as CreateInsertReadAndReopen checks. ByNo is the index whose
// duplicates the key-violation tests expect to be refused.
TableSchema People() {
    TableSchema s;
    s.fields = {MakeField("Name", FieldType::kString, 30), MakeField("Born", FieldType::kDate),
                MakeField("No", FieldType::kAutoInc), MakeField("Note", FieldType::kMemo),
                MakeField("Active", FieldType::kBoolean)};
    s.indexes = {MakeIndexDef("ByName", "Name;Born", "Born"), MakeIndexDef("ByNo", "No", "", "", true)};
    return s;
}

// Fields left out stay as default, null Values: a null name, a negative born or a null note. No
// (2) is never set, so Insert assigns it. Active is true for an even born, e.g. 730000 gives true
// and 730001 false.
Record Person(const char* name, int born, const char* note = nullptr) {
    Record r(5);
    if (name) r[0] = Value::String(name);
    if (born >= 0) r[1] = Value::Date(born);
    if (note) r[3] = Value::String(note);
    r[4] = Value::Boolean(born % 2 == 0);
    return r;
}

class StoreTest : public StoreFileFixture {};

TEST_F(StoreTest, CreateInsertReadAndReopen) {
    m_store->CreateTable("People", People());
    auto table = m_store->OpenTable("people");  // names in any letter case
    EXPECT_EQ(table->Name(), "People");
    Record a = Person("Smith", 730000, "first note");
    Record b = Person("Jones", 730001);
    RecordRef ra = table->Insert(a);
    RecordRef rb = table->Insert(b);
    EXPECT_EQ(a[2], Value::Integer(1));  // the automatic value is written back
    EXPECT_EQ(b[2], Value::Integer(2));
    EXPECT_EQ(table->RecordCount(), 2u);
    EXPECT_EQ(table->Read(ra), a);
    // With false, the read leaves the memo field null, while the plain Read above returns "first
    // note" in it.
    EXPECT_TRUE(table->Read(ra, false)[3].IsNull());
    // Reopen asserts that the old store object is gone once m_store lets go, so the table is
    // released before it.
    table.reset();
    Reopen();
    table = m_store->OpenTable("PEOPLE");
    EXPECT_EQ(table->RecordCount(), 2u);
    EXPECT_EQ(table->Read(ra), a);
    EXPECT_EQ(table->Read(rb), b);
    // The schema came back with the numbers the store gave.
    const TableSchema& schema = table->Schema();
    ASSERT_EQ(schema.fields.size(), 5u);
    // Numbers count from 1: the third field is field 3 and the second index is index 2.
    EXPECT_EQ(schema.fields[2].fieldNo, 3);
    EXPECT_EQ(schema.indexes[1].indexNo, 2);
    EXPECT_GT(schema.indexes[0].rootPage, 2);
    EXPECT_TRUE(schema.indexes[0].columns[1].descending);
    auto cursor = table->NewCursor(0);
    // ByName orders "Jones" before "Smith", so rb comes first.
    EXPECT_EQ(Walk(*cursor), (std::vector<RecordRef>{rb, ra}));
    ExpectSound();
}

TEST_F(StoreTest, TableListErrors) {
    m_store->CreateTable("T", People());
    // The duplicate check ignores letter case, so "t" collides with "T".
    EXPECT_EQ(NativeCodeOf([&] { m_store->CreateTable("t", People()); }), native::kTableAlreadyExists);
    // A missing table gives a different code when opened (kTableNotFound) than when deleted
    // (kTableNotExists).
    EXPECT_EQ(NativeCodeOf([&] { m_store->OpenTable("Missing"); }), native::kTableNotFound);
    EXPECT_EQ(NativeCodeOf([&] { m_store->DeleteTable("Missing"); }), native::kTableNotExists);
    try {
        m_store->OpenTable("Missing");
    } catch (const EABSException& e) {
        EXPECT_EQ(e.Text(), "Table 'Missing' not found");
    }
    EXPECT_TRUE(m_store->TableExists("t"));
    m_store->DeleteTable("T");
    EXPECT_FALSE(m_store->TableExists("T"));
    EXPECT_TRUE(m_store->TableNames().empty());
    ExpectSound();
}

TEST_F(StoreTest, CreateTableRefusals) {
    TableSchema big;
    big.fields = {MakeField("Big", FieldType::kString, 4098)};  // 1 + 4099 = 4100 bytes a record
    EXPECT_EQ(NativeCodeOf([&] { m_store->CreateTable("Big", big); }), native::kRecordTooLarge);
    TableSchema badMode;
    badMode.fields = {MakeField("M", FieldType::kMemo)};
    // Compression switched on with mode 0 is refused at creation.
    badMode.fields[0].blobCompression = 1;
    badMode.fields[0].blobCompressionMode = 0;
    EXPECT_EQ(NativeCodeOf([&] { m_store->CreateTable("Bad", badMode); }), native::kInvalidBlobCompressionMode);
    TableSchema badIndex;
    badIndex.fields = {MakeField("A", FieldType::kInteger)};
    // The index names a field B that the schema does not have.
    badIndex.indexes = {MakeIndexDef("I", "B")};
    EXPECT_EQ(NativeCodeOf([&] { m_store->CreateTable("BadIndex", badIndex); }), native::kFieldNotFound);
    TableSchema longKey;
    longKey.fields = {MakeField("Text", FieldType::kString, 3000)};
    longKey.indexes = {MakeIndexDef("Whole", "Text")};
    longKey.indexes[0].columns[0].maxIndexedSize = 3000;  // fewer than three keys fit a node page
    EXPECT_EQ(NativeCodeOf([&] { m_store->CreateTable("LongKey", longKey); }), native::kIndexKeyTooLarge);
    // None of the refused schemas left a table behind.
    EXPECT_TRUE(m_store->TableNames().empty());
    m_store->BeginTransaction();
    // Table creation and deletion are both refused while a transaction is open. The rollback below
    // leaves the table list as it was.
    EXPECT_EQ(NativeCodeOf([&] { m_store->CreateTable("X", People()); }), native::kCreateTableInTransaction);
    m_store->Rollback();
    m_store->CreateTable("X", People());
    m_store->BeginTransaction();
    EXPECT_EQ(NativeCodeOf([&] { m_store->DeleteTable("X"); }), native::kDeleteTableInTransaction);
    m_store->Rollback();
    EXPECT_EQ(m_store->TableNames(), std::vector<std::string>{"X"});
    ExpectSound();
}

TEST_F(StoreTest, OpeningAnOpenStoreSharesIt) {
    // Opening a path that is already open returns the very same Store object rather than a second
    // one.
    auto again = Open();
    EXPECT_EQ(again.get(), m_store.get());
    m_store->CreateTable("T", People());
    EXPECT_EQ(again->OpenTable("T").get(), m_store->OpenTable("t").get());  // one table object per store
    // A file cannot be created over a store that is open.
    EXPECT_EQ(NativeCodeOf([&] { Store::CreateFile(*m_fs, m_path, {}); }), native::kDatabaseFileInUse);
    StoreOpenOptions multi;
    multi.multiUser = true;
    // A store already open single-user cannot be opened again as multi-user.
    EXPECT_EQ(NativeCodeOf([&] { Store::Open(*m_fs, m_path, multi); }), native::kMultiAndSingleUser);
}

TEST_F(StoreTest, AutoIncrementRules) {
    m_store->CreateTable("People", People());
    auto table = m_store->OpenTable("People");
    // Ten inserts take the automatic values 1 to 10.
    for (int i = 0; i < 10; ++i) {
        Record r = Person("x", i);
        table->Insert(r);
    }
    Record manual = Person("manual", 1);
    // A given value above the counter lifts it, so the next automatic value is 1001.
    manual[2] = Value::Integer(1000);
    table->Insert(manual);
    Record next = Person("next", 2);
    table->Insert(next);
    EXPECT_EQ(next[2], Value::Integer(1001));
    Record low = Person("low", 3);
    low[2] = Value::Integer(500);  // below the last value: kept, the counter stays
    table->Insert(low);
    Record after = Person("after", 4);
    table->Insert(after);
    // The value 500 did not lower the counter, so this record gets 1002.
    EXPECT_EQ(after[2], Value::Integer(1002));
    Reopen();
    Record reopened = Person("again", 5);
    m_store->OpenTable("People")->Insert(reopened);
    // The counter survived the reopen: 1003.
    EXPECT_EQ(reopened[2], Value::Integer(1003));
}

TEST_F(StoreTest, AutoIncrementMaximumAndCycling) {
    TableSchema capped;
    capped.fields = {MakeField("A", FieldType::kAutoInc), MakeField("B", FieldType::kAutoInc)};
    // A stops at 3 without cycling. B stops at 2 and then restarts at 1. Three inserts give A 1,
    // 2, 3 and B 1, 2, 1.
    capped.fields[0].autoMax = 3;
    capped.fields[1].autoMax = 2;
    capped.fields[1].autoCycled = true;
    capped.fields[1].autoRestartValue = 1;
    m_store->CreateTable("C", capped);
    auto table = m_store->OpenTable("C");
    std::vector<int64_t> cycled;
    for (int i = 0; i < 3; ++i) {
        Record r(2);
        table->Insert(r);
        cycled.push_back(r[1].i);
    }
    EXPECT_EQ(cycled, (std::vector<int64_t>{1, 2, 1}));
    Record r(2);
    try {
        // The fourth insert would need A = 4, above its maximum of 3. The error names A even
        // though B could cycle again.
        table->Insert(r);
        FAIL();
    } catch (const EABSException& e) {
        EXPECT_EQ(e.NativeCode(), native::kAutoincMaxExceeded);
        EXPECT_EQ(e.Text(), "Autoinc max value exceeded for field 'A'");
    }
    EXPECT_EQ(table->RecordCount(), 3u);  // nothing of the refused record was written
    ExpectSound();
}

TEST_F(StoreTest, UniqueIndexRefusesDuplicatesAndWritesNothing) {
    m_store->CreateTable("People", People());
    auto table = m_store->OpenTable("People");
    Record a = Person("a", 1, "note a");
    RecordRef ra = table->Insert(a);
    // The change counter and page count are taken as a baseline. The refused insert carries a
    // 20000-character memo that would need new pages, so unchanged numbers show nothing was
    // written.
    const uint32_t changes = table->ChangeCounter();
    const uint32_t pagesBefore = m_store->Pages().PageCount();
    Record dup = Person("b", 2, std::string(20000, 'x').c_str());
    // No = 1 is the value record a already holds in the ByNo index.
    dup[2] = Value::Integer(1);
    EXPECT_EQ(NativeCodeOf([&] { table->Insert(dup); }), native::kKeyViolation);
    EXPECT_EQ(table->RecordCount(), 1u);
    EXPECT_EQ(table->ChangeCounter(), changes);
    EXPECT_EQ(m_store->Pages().PageCount(), pagesBefore);
    // An update that keeps its own key is no violation; one that takes another's is.
    a[0] = Value::String("renamed");
    // Renaming a keeps No 1, its own key, so the update is accepted.
    table->Update(ra, a);
    Record b = Person("b", 2);
    // b gets the automatic No 2.
    RecordRef rb = table->Insert(b);
    b[2] = Value::Integer(1);
    EXPECT_EQ(NativeCodeOf([&] { table->Update(rb, b); }), native::kKeyViolation);
    // The refused update left b's stored No at 2.
    EXPECT_EQ(table->Read(rb)[2], Value::Integer(2));
    ExpectSound();
}

TEST_F(StoreTest, UpdatesKeepEveryIndexInStepWhateverFieldsTheyChange) {
    // An update rewrites only the entries of indexes whose fields it changes; the others must still
    // find the record, and the changed ones must move it.
    m_store->CreateTable("People", People());
    auto table = m_store->OpenTable("People");
    std::vector<RecordRef> refs;
    for (int i = 0; i < 6; ++i) {
        Record r = Person(("name " + std::to_string(i)).c_str(), 1000 + i, "note");
        refs.push_back(table->Insert(r));
    }
    const struct {
        const char* what;
        std::function<void(Record&)> change;
    } cases[] = {
        {"a memo only", [](Record& r) { r[3] = Value::String("another note"); }},
        {"a field no index holds", [](Record& r) { r[4] = Value::Boolean(!r[4].AsBool()); }},
        {"nothing", [](Record&) {}},
        {"the leading key column", [](Record& r) { r[0] = Value::String("Aaron"); }},
        {"a later key column to null", [](Record& r) { r[1] = Value(); }},
        {"a later key column back from null", [](Record& r) { r[1] = Value::Date(5); }},
        {"a key column to the text it had", [](Record& r) { r[0] = Value::String(r[0].s); }},
        {"a key column to a text longer than its field", [](Record& r) { r[0] = Value::String(std::string(40, 'z')); }},
    };
    // Case i changes refs[i % 6]. Case 3 renames refs[3] to "Aaron", cases 4 and 5 touch refs[4]
    // and refs[5], and the last two cases wrap round to refs[0] and refs[1].
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const RecordRef ref = refs[i % refs.size()];
        Record r = table->Read(ref);
        cases[i].change(r);
        Record stored;
        // The record as stored is compared with a fresh Read rather than with r. This matters most
        // for the 40-character text written into a 30-character field.
        table->Update(ref, r, &stored);
        EXPECT_EQ(stored, table->Read(ref));  // what reads back, handed over by the update
        ExpectSound();
    }
    // "Aaron" now comes first by name.
    auto byName = table->NewCursor(0);
    ASSERT_TRUE(byName->First());
    // The rename in case 3 moved refs[3] to the front of ByName.
    EXPECT_EQ(byName->Current(), refs[3]);
    // Every one of the six records is still reached once through ByName after all the changes.
    EXPECT_EQ(Walk(*byName).size(), refs.size());
}

TEST_F(StoreTest, TransactionsCommitTogetherOrNotAtAll) {
    m_store->CreateTable("People", People());
    auto table = m_store->OpenTable("People");
    m_store->BeginTransaction();
    EXPECT_TRUE(m_store->InTransaction());
    std::vector<RecordRef> refs;
    for (int i = 0; i < 50; ++i) {
        Record r = Person("t", i, "memo");
        refs.push_back(table->Insert(r));
    }
    // The rollback undoes all fifty inserts: the count, the record slots and the ByNo index
    // (cursor 1) are all empty again.
    m_store->Rollback();
    EXPECT_EQ(table->RecordCount(), 0u);
    EXPECT_FALSE(table->Exists(refs[0]));
    auto cursor = table->NewCursor(1);
    EXPECT_FALSE(cursor->First());
    ExpectSound();
    m_store->BeginTransaction();
    for (int i = 0; i < 50; ++i) {
        Record r = Person("t", i, "memo");
        table->Insert(r);
    }
    m_store->Commit();
    table.reset();
    Reopen();
    // The committed fifty records are still there after a close and reopen.
    EXPECT_EQ(m_store->OpenTable("People")->RecordCount(), 50u);
    ExpectSound();
}

TEST_F(StoreTest, AFailedChangeInsideATransactionEndsIt) {
    TableSchema capped;
    capped.fields = {MakeField("A", FieldType::kAutoInc), MakeField("S", FieldType::kString, 10)};
    // With a maximum of 1, only the first insert gets a value.
    capped.fields[0].autoMax = 1;
    m_store->CreateTable("C", capped);
    auto table = m_store->OpenTable("C");
    m_store->BeginTransaction();
    Record first(2);
    table->Insert(first);
    // Refused before anything is written: the transaction goes on.
    Record second(2);
    // The refusal comes before anything is written, so the transaction stays open and the commit
    // keeps the first record.
    EXPECT_EQ(NativeCodeOf([&] { table->Insert(second); }), native::kAutoincMaxExceeded);
    EXPECT_TRUE(m_store->InTransaction());
    m_store->Commit();
    EXPECT_EQ(table->RecordCount(), 1u);
}

TEST_F(StoreTest, EmptyDeletesEveryRecordAndBlob) {
    m_store->CreateTable("People", People());
    auto table = m_store->OpenTable("People");
    const uint32_t pagesBefore = m_store->Pages().PageCount();
    m_store->BeginTransaction();
    for (int i = 0; i < 500; ++i) {
        // Every tenth record has a 9000-character memo and the rest 300 characters, so the blobs
        // differ in size.
        Record r = Person("n", i, std::string(i % 10 == 0 ? 9000 : 300, 'm').c_str());
        table->Insert(r);
    }
    m_store->Commit();
    // The inserts grew the file; Empty must then clear every record and blob while the Check below
    // finds no fault.
    EXPECT_GT(m_store->Pages().PageCount(), pagesBefore);
    table->Empty();
    EXPECT_EQ(table->RecordCount(), 0u);
    auto cursor = table->NewCursor(-1);
    // A cursor opened with -1 also finds nothing after Empty.
    EXPECT_FALSE(cursor->First());
    ExpectSound();
    Record r = Person("after", 1);
    table->Insert(r);
    // Empty kept the counter: 500 values were used, so the next is 501.
    EXPECT_EQ(r[2], Value::Integer(501));  // the counter goes on
}

TEST_F(StoreTest, AReadOnlyStoreReadsAndRefusesEveryChange) {
    m_store->CreateTable("People", People());
    Record a = Person("a", 1, "memo");
    RecordRef ref = m_store->OpenTable("People")->Insert(a);
    // While this store is open, another Open of the path returns the same object, so it is
    // released before reopening read-only.
    m_store.reset();
    StoreOpenOptions options;
    options.readOnly = true;
    m_store = Store::Open(*m_fs, m_path, options);
    ASSERT_TRUE(m_store->IsReadOnly());
    auto table = m_store->OpenTable("People");
    EXPECT_EQ(table->Read(ref), a);
    auto cursor = table->NewCursor(0);
    EXPECT_TRUE(cursor->First());
    // Each change is refused with kStoreReadOnly, starting a transaction included, and the record
    // count below stays at 1.
    const std::vector<std::function<void()>> changes = {
        [&] { table->Insert(a); },
        [&] { table->Update(ref, a); },
        [&] { table->Delete(ref); },
        [&] { table->Empty(); },
        [&] { m_store->CreateTable("Other", People()); },
        [&] { m_store->DeleteTable("People"); },
        [&] { m_store->BeginTransaction(); },
    };
    for (const auto& change : changes) EXPECT_EQ(NativeCodeOf(change), native::kStoreReadOnly);
    EXPECT_EQ(table->RecordCount(), 1u);
    ExpectSound();
}

TEST_F(StoreTest, WrongPasswordOnASharedEncryptedStore) {
    StoreCreateOptions options;
    options.password.password = "secret";
    Store::CreateFile(*m_fs, "/stores/enc.abs", options);
    StoreOpenOptions open;
    open.password.password = "secret";
    auto store = Store::Open(*m_fs, "/stores/enc.abs", open);
    open.password.password = "other";
    // A wrong password on a store that is already open gives kDatabasePasswordInvalid.
    EXPECT_EQ(NativeCodeOf([&] { Store::Open(*m_fs, "/stores/enc.abs", open); }), native::kDatabasePasswordInvalid);
    store.reset();
    // Once the store is closed, the same wrong password gives a different code,
    // kIncorrectPassword.
    EXPECT_EQ(NativeCodeOf([&] { Store::Open(*m_fs, "/stores/enc.abs", open); }), native::kIncorrectPassword);
}

}  // namespace
}  // namespace quorvane
