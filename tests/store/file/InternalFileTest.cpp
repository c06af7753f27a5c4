// Internal files: transacted files (header, chains, rewrites, compression) and direct-access files.
#include <gtest/gtest.h>

#include <numeric>

#include "store/common/Errors.h"
#include "store/file/InternalFile.h"
#include "tests/store/file/PageManagerTestFiles.h"
#include "tests/support/store/MemoryPageStore.h"

namespace quorvane::test {
namespace {

// The data area of a 4096-byte page, which starts 40 bytes in. The file's 10-byte header leaves
// 4046 content bytes on the first page.
constexpr uint32_t kData = 4056;

// Deterministic bytes; a different seed gives different content of the same length.
std::vector<uint8_t> Content(size_t n, uint8_t seed = 1) {
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = uint8_t(i * 31 + seed + i / 251);
    return bytes;
}

// Returns 0 when the call does not throw. text receives the message only when an engine error is
// caught.
int NativeCode(const std::function<void()>& call, std::string* text = nullptr) {
    try {
        call();
    } catch (const EABSException& e) {
        if (text) *text = e.Text();
        return e.NativeCode();
    }
    return 0;
}

class InternalFileTest : public ::testing::Test {
protected:
    MemoryPageStore m_pages{4096};
};

TEST_F(InternalFileTest, ContentRoundTripsOverAsManyPagesAsItNeeds) {
    struct Case {
        size_t size;
        size_t pages;
    };
    // 4046 bytes fill the first page exactly and 4047 need a second. For 3 * 4056 = 12168, the
    // 8122 bytes after the first page need 3 more pages (4 in total). For 20000, the remaining
    // 15954 bytes need 4 more (5 in total).
    const Case cases[] = {{0, 1}, {1, 1}, {kData - 10, 1}, {kData - 9, 2}, {3 * kData, 4}, {20000, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::vector<uint8_t> content = Content(c.size);
        uint32_t first = TransactedFile::Create(m_pages, PageType::kTableList, content);
        m_pages.Commit();
        EXPECT_EQ(TransactedFile::Read(m_pages, first, PageType::kTableList), content);
        std::vector<uint32_t> chain = TransactedFile::Chain(m_pages, first, PageType::kTableList);
        EXPECT_EQ(chain.size(), c.pages);
        EXPECT_EQ(chain.front(), first);
        PageRef head = m_pages.ReadPage(first);
        // The header is byte 0 (checked as 10; 9 is refused further down), two lengths at offsets
        // 1 and 5, and at offset 9 a byte that is 1 when compressed.
        EXPECT_EQ(head->Data()[0], 10);
        EXPECT_EQ(LoadLE<uint32_t>(head->Data() + 1), c.size);  // stored length
        EXPECT_EQ(LoadLE<uint32_t>(head->Data() + 5), c.size);  // length before compression
        EXPECT_EQ(head->Data()[9], 0);
        EXPECT_EQ(m_pages.ReadPage(chain.back())->NextPage(), -1);
    }
}

TEST_F(InternalFileTest, RewriteKeepsTheFirstPageAndResizesTheChain) {
    // The last argument, 7, becomes the table number of every page in the chain, including pages
    // added when the file grows.
    uint32_t first = TransactedFile::Create(m_pages, PageType::kTableMetaData, Content(3 * kData), 0, 0, 7);
    std::vector<uint32_t> longChain = TransactedFile::Chain(m_pages, first, PageType::kTableMetaData);
    ASSERT_EQ(longChain.size(), 4u);

    TransactedFile::Write(m_pages, first, PageType::kTableMetaData, Content(10, 2));
    m_pages.Commit();
    EXPECT_EQ(TransactedFile::Read(m_pages, first, PageType::kTableMetaData), Content(10, 2));
    EXPECT_EQ(TransactedFile::Chain(m_pages, first, PageType::kTableMetaData), std::vector<uint32_t>{first});
    // Shrinking to 10 bytes frees the three pages after the first.
    for (size_t i = 1; i < longChain.size(); ++i) EXPECT_FALSE(m_pages.IsLive(longChain[i])) << longChain[i];

    TransactedFile::Write(m_pages, first, PageType::kTableMetaData, Content(5 * kData, 3));
    m_pages.Commit();
    EXPECT_EQ(TransactedFile::Read(m_pages, first, PageType::kTableMetaData), Content(5 * kData, 3));
    std::vector<uint32_t> chain = TransactedFile::Chain(m_pages, first, PageType::kTableMetaData);
    // 5 * 4056 = 20280 bytes; the 16234 after the first page need 5 more pages, 6 in all.
    EXPECT_EQ(chain.size(), 6u);
    EXPECT_EQ(chain.front(), first);
    for (uint32_t p : chain) EXPECT_EQ(m_pages.ReadPage(p)->TableNumber(), 7) << p;

    TransactedFile::Delete(m_pages, first, PageType::kTableMetaData);
    // Delete frees the first page as well.
    for (uint32_t p : chain) EXPECT_FALSE(m_pages.IsLive(p)) << p;
}

TEST_F(InternalFileTest, UnchangedRewriteMarksNothing) {
    uint32_t first = TransactedFile::Create(m_pages, PageType::kTableMostUpdated, Content(9000));
    m_pages.Commit();
    m_pages.ResetStats();
    TransactedFile::Write(m_pages, first, PageType::kTableMostUpdated, Content(9000));
    // Rewriting identical content marks no page dirty.
    EXPECT_EQ(m_pages.Stats().dirtyMarks, 0u);
    std::vector<uint8_t> changed = Content(9000);
    // The first page holds bytes 0 to 4045 and the second 4046 to 8101, so byte 8500 lies on the
    // third page, which alone is marked.
    changed[8500] ^= 1;  // on the third page only
    TransactedFile::Write(m_pages, first, PageType::kTableMostUpdated, changed);
    EXPECT_EQ(m_pages.Stats().dirtyMarks, 1u);
}

TEST_F(InternalFileTest, CompressedContentRoundTrips) {
    std::vector<uint8_t> content;
    // 18000 bytes of one repeated six-byte pattern with a cycling digit, so zlib packs them to
    // under a tenth.
    for (int i = 0; i < 3000; ++i) content.insert(content.end(), {'f', 'i', 'e', 'l', 'd', uint8_t('0' + i % 10)});
    uint32_t first = TransactedFile::Create(m_pages, PageType::kTableMetaData, content, 1, 1);
    m_pages.Commit();
    PageRef head = m_pages.ReadPage(first);
    uint32_t stored = LoadLE<uint32_t>(head->Data() + 1);
    EXPECT_LT(stored, content.size() / 10);
    EXPECT_EQ(LoadLE<uint32_t>(head->Data() + 5), content.size());
    EXPECT_EQ(head->Data()[9], 1);
    // The stream begins right after the 10-byte header.
    EXPECT_EQ(head->Data()[10], 0x78);  // a zlib stream
    EXPECT_EQ(TransactedFile::Read(m_pages, first, PageType::kTableMetaData), content);

    // Empty content cannot be compressed: it is kept plain.
    TransactedFile::Write(m_pages, first, PageType::kTableMetaData, {}, 1, 1);
    EXPECT_EQ(m_pages.ReadPage(first)->Data()[9], 0);
    EXPECT_TRUE(TransactedFile::Read(m_pages, first, PageType::kTableMetaData).empty());
}

TEST_F(InternalFileTest, CorruptedCompressedContentIsReported) {
    uint32_t first = TransactedFile::Create(m_pages, PageType::kTableMetaData, Content(5000), 1, 1);
    PageRef head = m_pages.ReadPage(first);
    // Byte 20 lies inside the compressed stream. MarkDirty keeps the change in the page store.
    head->Data()[20] ^= 0x5A;
    m_pages.MarkDirty(head);
    std::string text;
    EXPECT_EQ(NativeCode([&] { TransactedFile::Read(m_pages, first, PageType::kTableMetaData); }, &text),
              native::kTableFileDecompression);
    EXPECT_EQ(text, "Table file decompression error. Probably table is corrupted");
}

TEST_F(InternalFileTest, DamagedChainsAreReported) {
    uint32_t first = TransactedFile::Create(m_pages, PageType::kTableList, Content(2 * kData));
    std::string text;
    // Reading with the wrong page type is refused from the first page.
    EXPECT_EQ(NativeCode([&] { TransactedFile::Read(m_pages, first, PageType::kTableMetaData); }, &text),
              native::kInvalidPageType);
    EXPECT_EQ(text, "Invalid PageType found: 6 but wanted: 8");

    PageRef head = m_pages.ReadPage(first);
    const int32_t second = head->NextPage();
    head->SetNextPage(-1);  // the chain ends before the stored length
    EXPECT_EQ(NativeCode([&] { TransactedFile::Read(m_pages, first, PageType::kTableList); }, &text),
              native::kCannotReadInternalFile);
    // 8112 is the stored length of 2 * 4056; 4046 is what the first page alone holds.
    EXPECT_EQ(text, "Cannot Read internal file. FileSize=4046. ReadSize=8112");

    // Both Read and Chain must stop on a chain that returns to its first page instead of looping
    // forever.
    head->SetNextPage(int32_t(first));  // a loop
    EXPECT_EQ(NativeCode([&] { TransactedFile::Read(m_pages, first, PageType::kTableList); }),
              native::kCannotReadInternalFile);
    EXPECT_EQ(NativeCode([&] { TransactedFile::Chain(m_pages, first, PageType::kTableList); }),
              native::kCannotReadInternalFile);
    // Restored, so the header check below is the only fault.
    head->SetNextPage(second);

    head->Data()[0] = 9;  // not an internal file's header
    EXPECT_EQ(NativeCode([&] { TransactedFile::Read(m_pages, first, PageType::kTableList); }),
              native::kCannotReadInternalFile);
}

TEST_F(InternalFileTest, DirectAccessFileKeepsItsLengthAndLocatesItsBytes) {
    uint32_t small = DirectAccessFile::Create(m_pages, PageType::kActiveSessionList, 500);
    EXPECT_EQ(DirectAccessFile::Length(m_pages, small, PageType::kActiveSessionList), 500u);
    EXPECT_EQ(TransactedFile::Chain(m_pages, small, PageType::kActiveSessionList).size(), 1u);

    uint32_t large = DirectAccessFile::Create(m_pages, PageType::kTableLocks, 10000);
    std::vector<uint32_t> chain = TransactedFile::Chain(m_pages, large, PageType::kTableLocks);
    // The 10 header bytes plus 10000 give 10010 bytes: 4046 on the first page, 4056 on the second,
    // 1908 on the third.
    ASSERT_EQ(chain.size(), 3u);  // 10 + 10000 bytes over 4056-byte data areas
    EXPECT_EQ(DirectAccessFile::Length(m_pages, large, PageType::kTableLocks), 10000u);
    struct Case {
        uint32_t byte;
        uint32_t chainIndex, offsetInData;
    };
    // Byte 9999 lies 10009 - 2 * 4056 = 1897 bytes into the third page's data area.
    const Case cases[] = {{0, 0, 10}, {4045, 0, 4055}, {4046, 1, 0}, {9999, 2, 10009 - 2 * kData}};
    for (const Case& c : cases) {
        EXPECT_EQ(DirectAccessFile::OffsetOfByte(large, 4096, chain, c.byte),
                  380 + uint64_t(chain[c.chainIndex]) * 4096 + 40 + c.offsetInData)
            << c.byte;
    }
    // Byte 3 of a one-page file is 40 + 10 + 3 = 53 bytes into its page; the empty chain is enough
    // there.
    EXPECT_EQ(DirectAccessFile::OffsetOfByte(small, 4096, {}, 3), 380 + uint64_t(small) * 4096 + 53);
    // The three pages hold at most 4046 + 4056 + 4056 = 12158 bytes, so byte 12200 is refused.
    EXPECT_EQ(NativeCode([&] { DirectAccessFile::OffsetOfByte(large, 4096, chain, 12200); }),
              native::kCannotReadInternalFile);
}

using InternalFileStoreTest = StoreFixture;

TEST_F(InternalFileStoreTest, FilesInAnEncryptedStoreSurviveReopen) {
    std::vector<uint8_t> content = Content(3 * kData + 17);
    uint32_t plain, packed;
    {
        auto pm = CreateStore("secret");
        plain = TransactedFile::Create(*pm, PageType::kTableMostUpdated, content);
        packed = TransactedFile::Create(*pm, PageType::kTableMetaData, content, 1, 1);
        pm->Commit();
    }
    auto pm = OpenStore("secret");
    EXPECT_EQ(TransactedFile::Read(*pm, plain, PageType::kTableMostUpdated), content);
    EXPECT_EQ(TransactedFile::Read(*pm, packed, PageType::kTableMetaData), content);
    // Shrinking a chain in an encrypted store must leave no fault for the check and must survive a
    // reopen.
    TransactedFile::Write(*pm, plain, PageType::kTableMostUpdated, {1, 2, 3});
    pm->Commit();
    EXPECT_EQ(Faults(*pm), std::vector<std::string>{});
    pm.reset();
    EXPECT_EQ(TransactedFile::Read(*OpenStore("secret"), plain, PageType::kTableMostUpdated),
              (std::vector<uint8_t>{1, 2, 3}));
}

}  // namespace
}  // namespace quorvane::test
