// Whole-table reads: ScanFields (one pass over the record pages) and ReadSnapshot (a run of reads that
// holds a shared store still). On a store shared with other processes every operation otherwise
// catches up with their commits first (a header read and a lock), which made a scan of N records cost
// N header reads; these tests count the file reads to keep that from coming back.
#include <gtest/gtest.h>

#include "store/common/Errors.h"
#include "store/common/NativeErrors.h"
#include "store/file/PageManager.h"
#include "store/platform/FaultInjection.h"
#include "store/platform/File.h"
#include "tests/store/file/StoreTestSupport.h"
#include "tests/support/store/TempDir.h"

namespace quorvane {
namespace {

using tabletest::MakeField;

constexpr int kRecords = 400;
constexpr const char* kPassword = "scan";

TableSchema ScanSchema() {
    TableSchema s;
    s.fields = {MakeField("Name", FieldType::kString, 30), MakeField("No", FieldType::kInteger),
                MakeField("Note", FieldType::kMemo), MakeField("Day", FieldType::kDate)};
    s.indexes = {MakeIndexDef("Name", "Name")};
    return s;
}

// Record i: a name, its number, a memo on every third record, a date on even ones.
Record MakeRecord(int i) {
    return {Value::String("name " + std::to_string(i)), Value::Integer(i),
            i % 3 == 0 ? Value::String("memo of " + std::to_string(i)) : Value(),
            i % 2 == 0 ? Value::Date(700000 + i) : Value()};
}

// Two openings of one shared (multi-user) store file, as two processes would have them; the first
// through a file system that counts its reads.
class StoreScanTest : public ::testing::Test {
protected:
    StoreScanTest()
        : m_path(m_dir.File("scan.abs")), m_counting(FileSystem::Default()), m_other(FileSystem::Default()) {
        StoreCreateOptions create;
        create.password.password = kPassword;
        Store::CreateFile(FileSystem::Default(), m_path, create);
        m_first = Open(m_counting);
        m_first->CreateTable("T", ScanSchema());
        auto table = m_first->OpenTable("T");
        m_first->BeginTransaction();
        for (int i = 0; i < kRecords; ++i) {
            Record r = MakeRecord(i);
            m_refs.push_back(table->Insert(r));
        }
        m_first->Commit();
        m_second = Open(m_other);
    }
    ~StoreScanTest() override { PageManager::SetLockRetriesForTesting(0); }

    std::shared_ptr<Store> Open(FileSystem& fs) {
        StoreOpenOptions open;
        open.password.password = kPassword;
        open.multiUser = true;
        return Store::Open(fs, m_path, open);
    }
    uint64_t Reads() const { return m_counting.Count(FileOperation::kRead); }
    uint64_t FilePages() {
        auto file = FileSystem::Default().Open(m_path, OpenMode::kReadOnly);
        return file->Size() / m_first->PageSize() + 1;
    }

    test::TempDir m_dir;
    std::string m_path;
    FaultInjectionFileSystem m_counting;  // counts only; never armed
    FaultInjectionFileSystem m_other;     // another identity: the second opening is another process's
    std::shared_ptr<Store> m_first, m_second;
    std::vector<RecordRef> m_refs;
};

TEST_F(StoreScanTest, ScanFieldsVisitsEveryRecordInPhysicalOrderWithTheAskedFieldsOnly) {
    auto table = m_second->OpenTable("T");
    std::vector<RecordRef> physical;
    auto cursor = table->NewCursor(-1);
    for (bool ok = cursor->First(); ok; ok = cursor->Next()) physical.push_back(cursor->Current());

    struct Case {
        std::vector<int> fields;
    };
    for (const Case& c : {Case{{0}}, Case{{1, 3}}, Case{{2}}, Case{{0, 1, 2, 3}}, Case{{}}}) {
        std::vector<RecordRef> seen;
        table->ScanFields(c.fields, [&](const RecordRef& ref, const Record& record) {
            seen.push_back(ref);
            const Record stored = table->Read(ref);
            for (size_t f = 0; f < record.size(); ++f) {
                const bool asked = std::find(c.fields.begin(), c.fields.end(), static_cast<int>(f)) != c.fields.end();
                // A field not asked for stays null, also after a record where it was read.
                EXPECT_EQ(record[f], asked ? stored[f] : Value())
                    << "field " << f << " of " << ref.page << "/" << ref.slot;
            }
            return true;
        });
        EXPECT_EQ(seen, physical) << c.fields.size() << " fields";
    }
}

TEST_F(StoreScanTest, ScanFieldsStopsWhenTheVisitAnswersFalseAndPassesWhatItThrows) {
    auto table = m_second->OpenTable("T");
    int visited = 0;
    table->ScanFields({1}, [&](const RecordRef&, const Record&) { return ++visited < 7; });
    EXPECT_EQ(visited, 7);
    EXPECT_THROW(table->ScanFields({1}, [](const RecordRef&, const Record&) -> bool { throw std::runtime_error("x"); }),
                 std::runtime_error);
    // The store is not left held: the other side can still commit.
    Record r = MakeRecord(kRecords);
    m_first->OpenTable("T")->Insert(r);
    EXPECT_EQ(table->RecordCount(), static_cast<uint32_t>(kRecords + 1));
}

TEST_F(StoreScanTest, AScanOfASharedStoreReadsPagesNotAHeaderPerRecord) {
    auto table = m_first->OpenTable("T");
    const uint64_t bound = FilePages() + 10;  // every page at most once, and a few header reads

    uint64_t before = Reads();
    int count = 0;
    table->ScanFields({0, 2}, [&](const RecordRef&, const Record&) { return ++count > 0; });
    EXPECT_EQ(count, kRecords);
    EXPECT_LE(Reads() - before, bound);

    // A cursor walk that reads every record, held still by a snapshot.
    before = Reads();
    {
        ReadSnapshot still(*table);
        auto cursor = table->NewCursor(0);
        for (bool ok = cursor->First(); ok; ok = cursor->Next()) table->Read(cursor->Current());
    }
    EXPECT_LE(Reads() - before, bound);
}

TEST_F(StoreScanTest, ASnapshotKeepsOtherProcessesFromCommittingUntilItEnds) {
    auto mine = m_first->OpenTable("T");
    auto theirs = m_second->OpenTable("T");
    PageManager::SetLockRetriesForTesting(1);
    Record r = MakeRecord(kRecords);
    {
        ReadSnapshot still(*mine);
        try {
            theirs->Insert(r);
            FAIL() << "the other side committed during the snapshot";
        } catch (const EABSException& e) {
            EXPECT_EQ(e.NativeCode(), native::kDatabaseLocked) << e.what();
        }
        EXPECT_EQ(mine->RecordCount(), static_cast<uint32_t>(kRecords));
    }
    theirs->Insert(r);
    // The next snapshot catches up with the commit made before it.
    ReadSnapshot still(*mine);
    EXPECT_EQ(mine->RecordCount(), static_cast<uint32_t>(kRecords + 1));
    int count = 0;
    mine->ScanFields({}, [&](const RecordRef&, const Record&) { return ++count > 0; });
    EXPECT_EQ(count, kRecords + 1);
}

TEST_F(StoreScanTest, SnapshotsNestAndTheHolderCanStillWrite) {
    auto mine = m_first->OpenTable("T");
    {
        ReadSnapshot outer(*m_first);
        {
            ReadSnapshot inner(*mine);
            Record r = MakeRecord(kRecords);
            mine->Insert(r);
        }
        mine->Delete(m_refs[0]);
    }
    // Both changes were committed, and the header lock was let go: the other side writes and sees them.
    auto theirs = m_second->OpenTable("T");
    PageManager::SetLockRetriesForTesting(1);
    Record r = MakeRecord(kRecords + 1);
    theirs->Insert(r);
    EXPECT_EQ(theirs->RecordCount(), static_cast<uint32_t>(kRecords + 1));
    std::vector<int64_t> numbers;
    theirs->ScanFields({1}, [&](const RecordRef&, const Record& record) {
        numbers.push_back(record[1].i);
        return true;
    });
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 0), 0);  // deleted
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), kRecords), 1);
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), kRecords + 1), 1);
    EXPECT_TRUE(m_second->Check().empty());
}

}  // namespace
}  // namespace quorvane
