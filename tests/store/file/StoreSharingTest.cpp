// Two Store objects on one file, as two processes would have them: each opens the file on its own
// (own locks, own caches). Changes committed through one are seen by the other in a multi-user store,
// and cached table state (counts, free slots, auto-increment values) is taken up again.
#include <gtest/gtest.h>

#include "store/common/Errors.h"
#include "store/platform/File.h"
#include "tests/store/file/StoreTestSupport.h"
#include "tests/support/store/TempDir.h"

namespace quorvane {
namespace {

using tabletest::MakeField;

// The machine's file system under another identity, so that the process-wide list of open stores
// treats a second opening of the same file as another process's.
class OtherProcessFileSystem : public FileSystem {
public:
    std::unique_ptr<File> Open(const std::string& path, OpenMode mode) override { return Base().Open(path, mode); }
    std::unique_ptr<File> Create(const std::string& path) override { return Base().Create(path); }
    bool Exists(const std::string& path) override { return Base().Exists(path); }
    bool IsReadOnlyFile(const std::string& path) override { return Base().IsReadOnlyFile(path); }
    void Remove(const std::string& path) override { Base().Remove(path); }
    void Rename(const std::string& from, const std::string& to) override { Base().Rename(from, to); }
    std::string CanonicalPath(const std::string& path) override { return Base().CanonicalPath(path); }

private:
    static FileSystem& Base() { return FileSystem::Default(); }
};

class StoreSharingTest : public ::testing::Test {
protected:
    StoreSharingTest() : m_path(m_dir.File("shared.abs")) {
        StoreCreateOptions create;
        create.password.password = "shared";
        Store::CreateFile(FileSystem::Default(), m_path, create);
        StoreOpenOptions open;
        open.password.password = "shared";
        open.multiUser = true;
        m_first = Store::Open(FileSystem::Default(), m_path, open);
        TableSchema s;
        s.fields = {MakeField("Name", FieldType::kString, 20), MakeField("No", FieldType::kAutoInc)};
        s.indexes = {MakeIndexDef("Name", "Name")};
        m_first->CreateTable("T", s);
        m_second = Store::Open(m_otherProcess, m_path, open);
    }

    test::TempDir m_dir;
    std::string m_path;
    OtherProcessFileSystem m_otherProcess;
    std::shared_ptr<Store> m_first, m_second;
};

TEST_F(StoreSharingTest, EachSideSeesTheOthersCommits) {
    ASSERT_NE(m_first.get(), m_second.get());
    auto a = m_first->OpenTable("T");
    auto b = m_second->OpenTable("T");
    Record r1{Value::String("from a")};
    RecordRef ra = a->Insert(r1);
    EXPECT_EQ(b->RecordCount(), 1u);
    EXPECT_EQ(b->Read(ra), r1);
    // b's counters were reloaded: its automatic value follows a's.
    Record r2{Value::String("from b")};
    RecordRef rb = b->Insert(r2);
    EXPECT_EQ(r2[1], Value::Integer(2));
    EXPECT_NE(rb, ra);  // b knew the slot was taken
    auto cursor = a->NewCursor(0);
    std::vector<RecordRef> order;
    for (bool ok = cursor->First(); ok; ok = cursor->Next()) order.push_back(cursor->Current());
    EXPECT_EQ(order, (std::vector<RecordRef>{ra, rb}));
    b->Delete(ra);
    EXPECT_FALSE(a->Exists(ra));
    EXPECT_TRUE(m_first->Check().empty());
    EXPECT_TRUE(m_second->Check().empty());
}

TEST_F(StoreSharingTest, ATableDeletedByTheOtherSideIsGone) {
    auto a = m_first->OpenTable("T");
    m_second->DeleteTable("T");
    EXPECT_THROW(a->RecordCount(), EABSException);
    EXPECT_FALSE(m_first->TableExists("T"));
    try {
        m_first->OpenTable("T");
        FAIL();
    } catch (const EABSException& e) {
        EXPECT_EQ(e.NativeCode(), native::kTableNotFound);
    }
}

}  // namespace
}  // namespace quorvane
