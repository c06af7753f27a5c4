// The catalogue: the layout a new store gets, and the directory damage that makes a store unreadable.
#include <gtest/gtest.h>

#include "store/common/Bytes.h"
#include "store/file/InternalFile.h"
#include "tests/store/file/PageManagerTestFiles.h"

namespace quorvane::test {
namespace {

using CatalogueTest = StoreFixture;

// Creates a store with a catalogue allowing 7 connections, commits, and loads it from a fresh
// open; both directory entries and the table list must survive, and the table list starts empty.
TEST_F(CatalogueTest, ANewStoreHasItsFilesBehindTheDirectoryAtPageTwo) {
    auto pm = PageManager::Create(m_fs, m_path, {});
    const Catalogue made = Catalogue::Create(*pm, 7);
    pm->Commit();
    const Catalogue loaded = Catalogue::Load(*OpenStore());
    EXPECT_EQ(loaded.ConnectionSlotsPage(), made.ConnectionSlotsPage());
    EXPECT_EQ(loaded.TableListPage(), made.TableListPage());
    EXPECT_EQ(loaded.Entry(DirectoryEntryKind::kTableList), made.TableListPage());
    EXPECT_EQ(loaded.Entry(DirectoryEntryKind::kConnectionSlots), made.ConnectionSlotsPage());
    EXPECT_EQ(loaded.MaxConnections(), 7u);
    EXPECT_TRUE(loaded.LoadTableList(*pm).Entries().empty());
}

TEST_F(CatalogueTest, ADirectoryThatDoesNotNameBothFilesIsAnInvalidFormat) {
    struct Case {
        const char* name;
        std::vector<uint8_t> directory;  // nothing: a store file without pages
    };
    // Each case gives the raw bytes written as the directory page; an empty vector instead leaves
    // a store file with no pages.
    const Case cases[] = {
        {"no pages", {}},
        {"length not whole entries", {1, 4, 0, 0, 0, 2, 3, 0, 0}},
        {"no table list", {2, 3, 0, 0, 0}},
        {"no connection slots", {1, 4, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.directory.empty()) {
            // Only the page manager is created, so no directory page is ever written.
            PageManager::Create(m_fs, m_path, {});
        } else {
            auto pm = CreateStore();
            TransactedFile::Write(*pm, kSystemDirectoryPageNo, PageType::kFileSystemDirectory, c.directory);
            pm->Commit();
        }
        auto pm = OpenStore();
        // Every case must fail in Catalogue::Load with the invalid-database-format native code,
        // not with some other error.
        EXPECT_EQ(NativeCodeOf([&] { Catalogue::Load(*pm); }), native::kInvalidDatabaseFormat);
    }
}

}  // namespace
}  // namespace quorvane::test
