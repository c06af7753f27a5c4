/*
 * Tests InstallStores on an in-memory file system. It creates three encrypted stores whose tables
 * match StoreTables, puts one settings row in the main store, and fills the main register with
 * sample records in batches. It refuses to overwrite an existing store and leaves no store behind
 * when it fails. Each store is reopened through Store::Open with the install password to read back
 * what was written.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "register/Installation.h"
#include "register/SampleRecords.h"
#include "register/StoreSchema.h"
#include "store/common/Dates.h"
#include "store/common/Errors.h"
#include "store/file/Store.h"

namespace hadr {
namespace {

using quorvane::Record;
using quorvane::Store;
using quorvane::Value;

// Installation day, recorded in the settings row and in the sample records.
const int32_t kToday = quorvane::DayNumberFromCivil(2026, 3, 14);
const std::string kPassword = "s\351cret-2026";  // Windows-1252, as the engine takes passwords

class InstallationTest : public ::testing::Test {
protected:
    // Each test starts with an empty file system of its own, so installations never collide.
    std::unique_ptr<quorvane::FileSystem> m_fs = quorvane::NewMemoryFileSystem();
    const std::string m_dir = "/data";

    // Opens one installed store by its file name under m_dir; the wrong-password test shows this
    // throws when the password does not match.
    std::shared_ptr<Store> Open(StoreFile file, const std::string& password = kPassword) {
        quorvane::StoreOpenOptions options;
        options.password.password = password;
        return Store::Open(*m_fs, StorePath(m_dir, StoreFileName(file)), options);
    }

    // Reads every record in the order of the cursor that NewCursor gives for index; the default -1
    // is used where order does not matter. First and Next return false when no row is left, so an
    // empty table gives an empty vector.
    std::vector<Record> AllRecords(Store& store, const std::string& table, int index = -1) {
        const std::shared_ptr<quorvane::StoredTable> t = store.OpenTable(table);
        std::vector<Record> records;
        const std::unique_ptr<quorvane::TableCursor> cursor = t->NewCursor(index);
        for (bool more = cursor->First(); more; more = cursor->Next()) records.push_back(t->Read(cursor->Current()));
        return records;
    }
};

// Compares fields by name, type and size in order, then indexes by name and by each column's field
// and direction. The ASSERTs on the counts stop the loops before they could index past the shorter
// list.
void ExpectSameSchema(const quorvane::TableSchema& actual, const quorvane::TableSchema& expected) {
    ASSERT_EQ(actual.fields.size(), expected.fields.size());
    for (size_t i = 0; i < expected.fields.size(); ++i) {
        EXPECT_EQ(actual.fields[i].name, expected.fields[i].name);
        EXPECT_EQ(actual.fields[i].type, expected.fields[i].type) << expected.fields[i].name;
        EXPECT_EQ(actual.fields[i].size, expected.fields[i].size) << expected.fields[i].name;
    }
    ASSERT_EQ(actual.indexes.size(), expected.indexes.size());
    for (size_t i = 0; i < expected.indexes.size(); ++i) {
        SCOPED_TRACE(expected.indexes[i].name);
        EXPECT_EQ(actual.indexes[i].name, expected.indexes[i].name);
        ASSERT_EQ(actual.indexes[i].columns.size(), expected.indexes[i].columns.size());
        for (size_t c = 0; c < expected.indexes[i].columns.size(); ++c) {
            EXPECT_EQ(actual.indexes[i].columns[c].fieldName, expected.indexes[i].columns[c].fieldName);
            EXPECT_EQ(actual.indexes[i].columns[c].descending, expected.indexes[i].columns[c].descending);
        }
    }
}

// Comparing name sets also catches extra tables that StoreTables does not list.
TEST_F(InstallationTest, CreatesThreeEncryptedStoresWithEveryTable) {
    InstallStores(m_dir, kPassword, 0, kToday, *m_fs);
    for (StoreFile file : AllStoreFiles()) {
        SCOPED_TRACE(StoreFileName(file));
        const std::shared_ptr<Store> store = Open(file);
        EXPECT_TRUE(store->IsEncrypted());
        EXPECT_EQ(store->CipherCode(), 0);
        std::set<std::string> expectedNames, actualNames;
        for (const StoreTable& table : StoreTables(file)) {
            expectedNames.insert(table.name);
            SCOPED_TRACE(table.name);
            ExpectSameSchema(store->OpenTable(table.name)->Schema(), table.schema);
        }
        for (const std::string& name : store->TableNames()) actualNames.insert(name);
        EXPECT_EQ(actualNames, expectedNames);
    }
}

// Each store is opened with a different password, and each must fail with the engine's
// incorrect-password code; an exception of any other type fails the test.
TEST_F(InstallationTest, WrongPasswordDoesNotOpenTheStores) {
    InstallStores(m_dir, kPassword, 0, kToday, *m_fs);
    for (StoreFile file : AllStoreFiles()) {
        try {
            Open(file, "secret-2026");
            ADD_FAILURE() << StoreFileName(file) << " opened with a wrong password";
        } catch (const quorvane::EABSException& e) {
            EXPECT_EQ(e.NativeCode(), quorvane::native::kIncorrectPassword);
        }
    }
}

// The row records the install password, the canonical path of the main store, the install day and
// a starting count of "1". Fields not set here stay at the Record's defaults and are compared too.
TEST_F(InstallationTest, SettingsRowPointsAtItsOwnStore) {
    InstallStores(m_dir, kPassword, 0, kToday, *m_fs);
    const std::shared_ptr<Store> store = Open(StoreFile::kMain);
    const std::vector<Record> rows = AllRecords(*store, kAdminTable);
    ASSERT_EQ(rows.size(), 1u);
    Record expected(AdminField::kCount);
    expected[AdminField::adPassword] = Value::String(kPassword);
    expected[AdminField::EDBLocation] = Value::String(m_fs->CanonicalPath(m_dir + "/LedgroD.abs"));
    expected[AdminField::FILTERCAT] = Value::Integer(7);
    expected[AdminField::ORDERREC] = Value::Integer(2);
    expected[AdminField::AddRecDate] = Value::Date(kToday);
    expected[AdminField::AddRecCount] = Value::String("1");
    expected[AdminField::RestoreSet] = Value::String("No");
    expected[AdminField::SHOWFIELDS] = Value::String("1;");
    const quorvane::TableSchema schema = AdminSchema();
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(rows[0][i], expected[i]) << schema.fields[i].name;
    // The other tables start empty.
    EXPECT_TRUE(AllRecords(*store, kLibraryCatalogueTable).empty());
    EXPECT_TRUE(AllRecords(*Open(StoreFile::kLibraryTemplate), kLedgraTable).empty());
}

// More than one batch, so the records of several transactions all arrive, numbered in order.
TEST_F(InstallationTest, SampleRecordsArriveNumberedInOrder) {
    // Two full batches plus a partial one of 17, so the records cross batch boundaries.
    const int count = kSampleBatch * 2 + 17;
    InstallStores(m_dir, kPassword, count, kToday, *m_fs);
    const std::shared_ptr<Store> store = Open(StoreFile::kMain);
    EXPECT_EQ(store->OpenTable(kLedgraTable)->RecordCount(), static_cast<uint32_t>(count));
    const quorvane::TableSchema schema = LedgraRegisterSchema();
    const std::vector<Record> records = AllRecords(*store, kLedgraTable, schema.IndexIndex("RecSeq"));
    ASSERT_EQ(records.size(), static_cast<size_t>(count));
    const SampleRecords samples(count, kToday);
    for (int i = 0; i < count; ++i) {
        // RecSeq runs from the highest number down.
        const Record& stored = records[static_cast<size_t>(count - 1 - i)];
        Record expected = samples.At(i);
        // The store numbers records from 1, so the sample's RECNO is replaced before comparing.
        expected[LedgraField::RECNO] = Value::Integer(i + 1);
        ASSERT_EQ(stored, expected) << "record " << i;
    }
    // A primary's stamp carries RECNO + 1.
    EXPECT_EQ(records.back()[LedgraField::DayChkSq].s.substr(0, 5), "00002");
}

// The existing dictionary file stops the installation before the other two stores are made, and
// its 7 bytes survive.
TEST_F(InstallationTest, RefusesToOverwriteAnExistingStore) {
    m_fs->Create(m_dir + "/ExDict.abs")->Write(0, "keep me", 7);
    EXPECT_THROW(InstallStores(m_dir, kPassword, 10, kToday, *m_fs), InstallationError);
    EXPECT_FALSE(m_fs->Exists(m_dir + "/LedgroD.abs"));
    EXPECT_FALSE(m_fs->Exists(m_dir + "/LedgroDLIBRARY.abs"));
    // Zeroed one byte past the 7 read, so the buffer stays terminated for the string compare.
    char buffer[8] = {};
    const std::unique_ptr<quorvane::File> kept = m_fs->Open(m_dir + "/ExDict.abs", quorvane::OpenMode::kReadOnly);
    EXPECT_EQ(kept->Size(), 7u);
    kept->Read(0, buffer, 7);
    EXPECT_STREQ(buffer, "keep me");
}

// An empty password and one of 66 characters are refused with no store left behind, while 65
// characters are accepted: 65 is the longest the row takes.
TEST_F(InstallationTest, RefusesPasswordsTheSettingsRowCannotKeep) {
    for (const std::string& password : {std::string(), std::string(66, 'x')}) {
        EXPECT_THROW(InstallStores(m_dir, password, 0, kToday, *m_fs), InstallationError) << password.size();
        EXPECT_FALSE(FirstExistingStore(m_dir, *m_fs).has_value());
    }
    EXPECT_NO_THROW(InstallStores(m_dir, std::string(65, 'x'), 0, kToday, *m_fs));
}

// A data folder whose path the settings row cannot hold: nothing half made is left behind.
TEST_F(InstallationTest, FailureLeavesNoStoreBehind) {
    // A 180-character folder name makes the store path too long for the settings row.
    const std::string dir = "/" + std::string(180, 'd');
    EXPECT_THROW(InstallStores(dir, kPassword, 5, kToday, *m_fs), InstallationError);
    EXPECT_FALSE(FirstExistingStore(dir, *m_fs).has_value());
}

// A slash is added only when the folder does not already end in one, and an empty folder gives the
// bare file name.
TEST(StorePathTest, JoinsWithOneSlash) {
    EXPECT_EQ(StorePath("/data", "ExDict.abs"), "/data/ExDict.abs");
    EXPECT_EQ(StorePath("/data/", "ExDict.abs"), "/data/ExDict.abs");
    EXPECT_EQ(StorePath("", "ExDict.abs"), "ExDict.abs");
}

}  // namespace
}  // namespace hadr
