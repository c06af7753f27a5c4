// Two Store objects on one file, as two processes would have them: each opens the file on its own
// (own locks, own caches). Changes committed through one are seen by the other in a multi-user store,
// and cached table state (counts, free slots, auto-increment values) is taken up again.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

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

// Positions in an index order after the other side's commits split and merged the leaves: the side
// that counted its leaves before counts them again, so each position names the record of that place.
TEST_F(StoreSharingTest, PositionsFollowTheOthersCommits) {
    auto a = m_first->OpenTable("T");
    auto b = m_second->OpenTable("T");
    const auto name = [](int i) {
        char text[16];
        std::snprintf(text, sizeof text, "N%04d", i);
        return std::string(text);
    };
    const auto add = [&](StoredTable& table, int i) {
        Record record{Value::String(name(i))};
        table.Insert(record);
    };
    m_first->BeginTransaction();
    for (int i = 0; i < 600; i += 2) add(*a, i);
    m_first->Commit();
    auto cursor = a->NewCursor(0);
    ASSERT_TRUE(cursor->SeekPosition(299));
    EXPECT_EQ(a->Read(cursor->Current())[0], Value::String(name(598)));

    // The other side fills the gaps (leaves split) and takes the first hundred away (leaves merge).
    m_second->BeginTransaction();
    for (int i = 1; i < 600; i += 2) add(*b, i);
    auto gone = b->NewCursor(0);
    for (int i = 0; i < 100 && gone->First(); ++i) b->Delete(gone->Current());
    m_second->Commit();

    for (uint64_t position : {0u, 1u, 250u, 499u}) {
        SCOPED_TRACE(position);
        ASSERT_TRUE(cursor->SeekPosition(position));
        EXPECT_EQ(a->Read(cursor->Current())[0], Value::String(name(static_cast<int>(position) + 100)));
        EXPECT_EQ(cursor->Position(), std::optional<uint64_t>(position));
    }
    EXPECT_FALSE(cursor->SeekPosition(500));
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
