// The copy of a store between commits (backups): the copy is the store as its last commit left it and
// opens under the store's password; a copy that fails leaves the target as it was and no ".part"; a
// store with an unfinished commit, a file that is not a store and a store whose header lock stays
// taken are refused.
#include <gtest/gtest.h>

#include "store/common/Errors.h"
#include "store/file/FileHeader.h"
#include "store/file/Journal.h"
#include "store/file/PageManager.h"
#include "store/file/StoreFileCopy.h"
#include "store/platform/FaultInjection.h"
#include "tests/store/file/StoreTestSupport.h"

namespace quorvane {
namespace {

using tabletest::MakeField;

const char kPassword[] = "copy secret";
const std::string kStore = "/stores/data.abs";
const std::string kTarget = "/stores/dataBK1.abs";

// Every test starts from the same store, built by this fixture: an encrypted store at kStore with
// a table T holding 500 records.
class StoreFileCopyTest : public ::testing::Test {
protected:
    // The store is built in three steps: create the file, create table T in one opening, then fill
    // it in another. Each Open result is a temporary, so each opening is dropped before the next
    // step runs.
    StoreFileCopyTest() : m_fs(NewMemoryFileSystem()) {
        StoreCreateOptions create;
        create.password.password = kPassword;
        Store::CreateFile(*m_fs, kStore, create);
        TableSchema schema;
        schema.fields = {MakeField("No", FieldType::kInteger), MakeField("Name", FieldType::kString, 40)};
        schema.indexes = {MakeIndexDef("ByName", "Name")};
        Open(kStore)->CreateTable("T", schema);
        Insert(kStore, 0, 500);
    }

    // The password defaults to the store's own, so a test can pass another one to check that
    // opening is refused.
    std::shared_ptr<Store> Open(const std::string& path, const std::string& password = kPassword) {
        StoreOpenOptions options;
        options.password.password = password;
        return Store::Open(*m_fs, path, options);
    }
    // Opens the store once for the whole range and inserts records from to to-1, each numbered i
    // and named "name i". For example, Insert(kStore, 500, 700) adds the 200 records numbered 500
    // to 699.
    void Insert(const std::string& path, int from, int to) {
        auto store = Open(path);
        auto table = store->OpenTable("T");
        for (int i = from; i < to; ++i) {
            Record record(2);
            record[0] = Value::Integer(i);
            record[1] = Value::String("name " + std::to_string(i));
            table->Insert(record);
        }
    }
    uint32_t Count(const std::string& path) { return Open(path)->OpenTable("T")->RecordCount(); }
    // Reads the whole file into a string sized to the file, so a copy can be compared with its
    // source byte for byte.
    std::string Bytes(const std::string& path) {
        auto file = m_fs->Open(path, OpenMode::kReadOnly);
        std::string bytes(file->Size(), '\0');
        file->Read(0, bytes.data(), bytes.size());
        return bytes;
    }
    // A refused copy must throw EABSException with the given native code and leave neither a
    // target nor a partial file. FAIL() returns only from this helper, so the two existence checks
    // are skipped when the copy was made.
    void ExpectRefused(int nativeCode) {
        try {
            CopyStoreFile(*m_fs, kStore, kTarget);
            FAIL() << "the copy was made";
        } catch (const EABSException& e) {
            EXPECT_EQ(e.NativeCode(), nativeCode) << e.what();
        }
        EXPECT_FALSE(m_fs->Exists(kTarget));
        EXPECT_FALSE(m_fs->Exists(kTarget + kPartialCopySuffix));
    }

    std::unique_ptr<FileSystem> m_fs;
};

TEST_F(StoreFileCopyTest, TheCopyIsTheStoreAndOpensUnderItsPassword) {
    std::vector<int> reported;
    // The progress callback records each percent; the test only requires that the first report is
    // 0 and the last is 100.
    CopyStoreFile(*m_fs, kStore, kTarget, [&](int percent) { reported.push_back(percent); });
    EXPECT_EQ(Bytes(kTarget), Bytes(kStore));
    EXPECT_FALSE(m_fs->Exists(kTarget + kPartialCopySuffix));
    auto copy = Open(kTarget);
    EXPECT_TRUE(copy->Check().empty());
    EXPECT_FALSE(copy->NeedsRepair());
    EXPECT_EQ(copy->OpenTable("T")->RecordCount(), 500u);
    EXPECT_THROW(Open(kTarget, "wrong"), EABSException);
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.front(), 0);
    EXPECT_EQ(reported.back(), 100);
}

TEST_F(StoreFileCopyTest, ACopyReplacesTheTargetAndAStalePartialCopy) {
    CopyStoreFile(*m_fs, kStore, kTarget);
    Insert(kStore, 500, 700);
    // 23 is the length of the text. This stale partial file must be neither kept nor left behind
    // by the next copy.
    m_fs->Create(kTarget + kPartialCopySuffix)->Write(0, "left by a killed backup", 23);
    CopyStoreFile(*m_fs, kStore, kTarget);
    EXPECT_EQ(Count(kTarget), 700u);
    EXPECT_FALSE(m_fs->Exists(kTarget + kPartialCopySuffix));
}

TEST_F(StoreFileCopyTest, AStoreOpenInTheProcessIsCopiedAsItsLastCommitLeftIt) {
    auto open = Open(kStore);
    open->OpenTable("T");
    CopyStoreFile(*m_fs, kStore, kTarget);
    EXPECT_EQ(Count(kTarget), 500u);
}

// Every write and the flush of the copy fail in turn: the earlier copy stays whole and nothing is left.
TEST_F(StoreFileCopyTest, AFailedCopyLeavesTheFormerTargetAndNoPartialFile) {
    CopyStoreFile(*m_fs, kStore, kTarget);
    const std::string former = Bytes(kTarget);
    Insert(kStore, 500, 600);
    // Each round wraps m_fs in a fresh FaultInjectionFileSystem, so every operation is armed on
    // its own. HasFired shows the fault was actually reached.
    for (FileOperation operation : {FileOperation::kWrite, FileOperation::kFlush, FileOperation::kRead}) {
        SCOPED_TRACE(static_cast<int>(operation));
        FaultInjectionFileSystem faulty(*m_fs);
        faulty.FailAt(operation, 1);
        EXPECT_THROW(CopyStoreFile(faulty, kStore, kTarget), EABSException);
        EXPECT_TRUE(faulty.HasFired());
        // The target must still hold the 500-record copy made before the 100 further inserts.
        EXPECT_EQ(Bytes(kTarget), former);
        EXPECT_FALSE(m_fs->Exists(kTarget + kPartialCopySuffix));
    }
}

TEST_F(StoreFileCopyTest, AStoreWithAnUnfinishedCommitIsRefusedUntilItIsOpenedOnce) {
    // A complete journal of the store beside it: a commit that died after flushing its journal.
    JournalImage image;
    {
        auto file = m_fs->Open(kStore, OpenMode::kReadOnly);
        // The journal image records the store's current length and its first kPagesOffset bytes,
        // read from the store as it is now.
        image.originalLength = file->Size();
        image.pageSize = 4096;
        image.head.resize(kPagesOffset);
        file->Read(0, image.head.data(), image.head.size());
    }
    Journal::Write(*m_fs, kStore, image);
    ExpectRefused(native::kUnfinishedCommit);

    Open(kStore);  // rolls the commit back
    CopyStoreFile(*m_fs, kStore, kTarget);
    EXPECT_EQ(Count(kTarget), 500u);
}

TEST_F(StoreFileCopyTest, AStoreWhoseStateSaysACommitIsBeingWrittenIsRefused) {
    // Reads the encoded header from the store's start, marks it as committing and writes it back
    // over the same bytes. The rest of the store is left unchanged.
    std::string header = Bytes(kStore).substr(0, FileHeader::kEncodedLength);
    FileHeader decoded;
    decoded.DecodeFrom(reinterpret_cast<const uint8_t*>(header.data()));
    decoded.state = kStateCommitting;
    uint8_t encoded[FileHeader::kEncodedLength];
    decoded.EncodeTo(encoded);
    m_fs->Open(kStore, OpenMode::kReadWrite)->Write(0, encoded, sizeof encoded);
    ExpectRefused(native::kUnfinishedCommit);
}

TEST_F(StoreFileCopyTest, AFileThatIsNotAStoreIsRefused) {
    m_fs->Create(kStore)->Write(0, "plain text, no store", 20);
    ExpectRefused(native::kInvalidFileFormat);
}

TEST_F(StoreFileCopyTest, AStoreWhoseHeaderLockStaysTakenIsRefused) {
    auto writer = m_fs->Open(kStore, OpenMode::kReadWrite);
    // A second handle holds the header lock byte, so the copy cannot take it.
    ASSERT_TRUE(writer->TryLockByte(kHeaderLockByte, true));
    // With only two retries the lock wait ends quickly in kDatabaseLocked. The retry count is set
    // back to 0 afterwards, because a failure inside ExpectRefused returns only from the helper.
    PageManager::SetLockRetriesForTesting(2);
    ExpectRefused(native::kDatabaseLocked);
    PageManager::SetLockRetriesForTesting(0);
}

}  // namespace
}  // namespace quorvane
