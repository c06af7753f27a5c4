// The page manager on the memory file system: creating and opening stores, the header bytes, page
// allocation and release, commit and rollback.
#include <gtest/gtest.h>

#include <cstring>

#include "store/common/Errors.h"
#include "store/file/FileHeader.h"
#include "store/file/InternalFile.h"
#include "store/file/PageManager.h"
#include "store/file/TableList.h"

namespace quorvane {
namespace {

class PageManagerTest : public ::testing::Test {
protected:
    std::unique_ptr<FileSystem> m_fs = NewMemoryFileSystem();
    const std::string m_path = "/store.abs";

    std::unique_ptr<PageManager> CreateStore(const std::string& password = {}) {
        PageManager::CreateOptions options;
        options.password.password = password;
        return PageManager::Create(*m_fs, m_path, options);
    }
    std::unique_ptr<PageManager> OpenStore(const std::string& password = {}) {
        PageManager::OpenOptions options;
        options.password.password = password;
        return PageManager::Open(*m_fs, m_path, options);
    }
    std::vector<std::string> Faults(PageManager& pm) {
        std::vector<std::string> faults;
        pm.Check(faults);
        return faults;
    }
};

TEST_F(PageManagerTest, NewStoreHasMapsDirectorySlotsAndTableList) {
    auto pm = CreateStore();
    EXPECT_EQ(pm->PageSize(), 4096u);
    EXPECT_EQ(pm->DataSize(), 4056u);
    EXPECT_EQ(pm->PageCount(), 6u);
    EXPECT_EQ(pm->LastUsedPage(), 4);
    EXPECT_EQ(pm->ReadPage(0)->Type(), PageType::kPFS);
    EXPECT_EQ(pm->ReadPage(1)->Type(), PageType::kEAM);
    EXPECT_EQ(pm->ReadPage(2)->Type(), PageType::kFileSystemDirectory);
    EXPECT_EQ(pm->ReadPage(3)->Type(), PageType::kActiveSessionList);
    EXPECT_EQ(pm->ReadPage(4)->Type(), PageType::kTableList);
    EXPECT_EQ(pm->ReadPage(5)->Type(), PageType::kEmpty);
    EXPECT_EQ(pm->DirectoryEntry(DirectoryEntryKind::kConnectionSlots), 3u);
    EXPECT_EQ(pm->DirectoryEntry(DirectoryEntryKind::kTableList), 4u);
    EXPECT_EQ(pm->MaxConnections(), 500u);
    EXPECT_TRUE(Faults(*pm).empty()) << ::testing::PrintToString(Faults(*pm));

    pm.reset();
    auto reopened = OpenStore();
    EXPECT_EQ(reopened->PageCount(), 6u);
    EXPECT_EQ(reopened->MaxConnections(), 500u);
    EXPECT_EQ(reopened->DirectoryEntry(DirectoryEntryKind::kTableList), 4u);
    EXPECT_FALSE(reopened->NeedsRepair());
    EXPECT_TRUE(Faults(*reopened).empty()) << ::testing::PrintToString(Faults(*reopened));
}

TEST_F(PageManagerTest, CommittedPagesSurviveReopen) {
    auto pm = CreateStore();
    PageRef page = pm->AllocatePage(PageType::kTableRecord);
    std::memcpy(page->Data(), "hello", 5);
    pm->Commit();
    uint32_t number = page->number;
    pm.reset();
    auto reopened = OpenStore();
    PageRef read = reopened->ReadPage(number);
    EXPECT_EQ(read->Type(), PageType::kTableRecord);
    EXPECT_EQ(std::memcmp(read->Data(), "hello", 5), 0);
}

TEST_F(PageManagerTest, EncryptedStoreOpensOnlyWithItsPassword) {
    auto pm = CreateStore("secret");
    PageRef page = pm->AllocatePage(PageType::kTableRecord);
    std::memcpy(page->Data(), "hello", 5);
    pm->Commit();
    pm.reset();
    try {
        OpenStore("wrong");
        FAIL();
    } catch (const EABSException& e) {
        EXPECT_EQ(e.NativeCode(), native::kIncorrectPassword);
    }
    auto reopened = OpenStore("secret");
    EXPECT_TRUE(reopened->IsEncrypted());
    EXPECT_EQ(std::memcmp(reopened->ReadPage(page->number)->Data(), "hello", 5), 0);
    EXPECT_NE(std::memcmp(reopened->ReadRawPage(page->number).data() + 40, "hello", 5), 0);
}

}  // namespace
}  // namespace quorvane
