// Blob pages: small blobs sharing pages, large blobs on pages of their own, compressed blobs, the
// blob-page index with the free space of each page, and release of pages when blobs go.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "store/common/Bytes.h"
#include "store/common/Errors.h"
#include "store/crypto/Compression.h"
#include "store/file/BTree.h"
#include "store/file/BlobPages.h"
#include "tests/support/store/MemoryPageStore.h"

namespace quorvane {
namespace {

using test::MemoryPageStore;

// With no arguments the memo field has no compression and a block size of 102400.
FieldDef Memo(uint8_t compression = 0, uint8_t mode = 0, uint32_t blockSize = 102400) {
    FieldDef f;
    f.name = "m";
    f.type = FieldType::kMemo;
    f.blobCompression = compression;
    f.blobCompressionMode = mode;
    f.blobBlockSize = blockSize;
    return f;
}

// A given seed always yields the same lowercase text, so tests can rebuild a blob's expected
// contents.
std::string Text(size_t n, uint32_t seed) {
    std::mt19937 random(seed);
    std::string s(n, ' ');
    for (auto& c : s) c = static_cast<char>('a' + random() % 26);
    return s;
}

class BlobPagesTest : public ::testing::Test {
protected:
    // Pages of 4096 bytes; the blob-page index is a B-tree with 4-byte keys and table -1. m_blobs
    // is declared after m_pages and m_root, so both exist when it is built, and Load reads the
    // index before any test runs.
    BlobPagesTest() : m_pages(4096), m_root(BTree::Create(m_pages, 4, -1)), m_blobs(m_pages, m_root) { m_blobs.Load(); }

    void ExpectSound() {
        std::vector<std::string> faults;
        // The per-page callback ignores what it receives; only the fault list matters here.
        m_blobs.Check(faults, [](uint32_t, const std::vector<int16_t>&) {});
        // The message, and with it faults.front(), is evaluated only when the check fails.
        EXPECT_TRUE(faults.empty()) << faults.front();
    }

    MemoryPageStore m_pages;
    uint32_t m_root;
    BlobPages m_blobs;
};

TEST_F(BlobPagesTest, SmallBlobsShareAPageWithTheLowestFreeNumbers) {
    const FieldDef memo = Memo();
    BlobRef a = m_blobs.Write(memo, "first");
    BlobRef b = m_blobs.Write(memo, "second");
    BlobRef c = m_blobs.Write(memo, "third");
    EXPECT_EQ(a.page, b.page);
    EXPECT_EQ(a.blobNo, 0);
    EXPECT_EQ(b.blobNo, 1);
    EXPECT_EQ(c.blobNo, 2);
    // Erasing blob 1 frees that number; the next write on the page takes the lowest free number,
    // 1, not 3.
    m_blobs.Erase(b);
    BlobRef d = m_blobs.Write(memo, "fourth");
    EXPECT_EQ(d.blobNo, 1);
    EXPECT_EQ(m_blobs.Read(memo, a), "first");
    EXPECT_EQ(m_blobs.Read(memo, c), "third");
    EXPECT_EQ(m_blobs.Read(memo, d), "fourth");
    // No blob numbered 9 exists on that page, so the read throws rather than returning data.
    EXPECT_THROW(m_blobs.Read(memo, BlobRef{a.page, 9}), EABSException);
    // Page layout: count, then each entry's 22-byte header and bytes, erased ones closed up.
    PageRef page = m_pages.ReadPage(a.page);
    EXPECT_EQ(page->Type(), PageType::kTableBlob);
    const uint8_t* data = page->Data();
    // Offset 0 holds the entry count; the first 22-byte header starts at 2 with the blob number,
    // the stored length at +6 and the original length at +14, and the bytes follow at 24.
    EXPECT_EQ(LoadLE<uint16_t>(data), 3);
    EXPECT_EQ(LoadLE<int16_t>(data + 2), 0);
    EXPECT_EQ(LoadLE<uint64_t>(data + 2 + 6), 5u);
    EXPECT_EQ(LoadLE<uint64_t>(data + 2 + 14), 5u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data + 24), 5), "first");
    EXPECT_EQ(LoadLE<int16_t>(data + 24 + 5), 2);  // "third" moved down over "second"
    auto index = m_blobs.IndexEntries();
    ASSERT_EQ(index.size(), 1u);
    // Free space is 4056 less the count, three headers and the 5, 5 and 6 bytes of first, third
    // and fourth: 4056 - 2 - 66 - 16 = 3972.
    EXPECT_EQ(index[0].second, 4056 - 2 - 3 * 22 - 5 - 5 - 6);
    ExpectSound();
}

TEST_F(BlobPagesTest, LargeBlobsLiveOnPagesOfTheirOwn) {
    const FieldDef memo = Memo();
    // With L the blob length and D = 4056, a blob shares a page only while L + 24 (count plus one
    // header) stays below D: 4031 + 24 = 4055 shares, 4032 + 24 = 4056 does not.
    const std::string justShared = Text(4056 - 25, 1);  // L + 24 < D
    const std::string justOwn = Text(4056 - 24, 2);     // L + 24 = D
    const std::string large = Text(50000, 3);
    BlobRef shared = m_blobs.Write(memo, justShared);
    BlobRef own = m_blobs.Write(memo, justOwn);
    BlobRef big = m_blobs.Write(memo, large);
    EXPECT_GE(shared.blobNo, 0);
    EXPECT_EQ(own.blobNo, -1);
    EXPECT_EQ(big.blobNo, -1);
    EXPECT_EQ(m_blobs.OwnChain(own.page).size(), 1u);
    // The first own page carries 4056 - 24 = 4032 bytes and each further page 4056, so 50000 bytes
    // need 1 + ceil(45968 / 4056) = 1 + 12 = 13 pages.
    EXPECT_EQ(m_blobs.OwnChain(big.page).size(), 1 + (50000 - (4056 - 24) + 4055) / 4056);
    m_pages.Commit();
    EXPECT_EQ(m_blobs.Read(memo, shared), justShared);
    EXPECT_EQ(m_blobs.Read(memo, own), justOwn);
    EXPECT_EQ(m_blobs.Read(memo, big), large);
    // Only the shared page is in the blob-page index.
    EXPECT_EQ(m_blobs.IndexEntries().size(), 1u);
    const size_t live = m_pages.LivePageCount();
    std::vector<uint32_t> chain = m_blobs.OwnChain(big.page);
    m_blobs.Erase(big);
    // Erasing the large blob frees exactly the pages of its chain, no more and no fewer.
    EXPECT_EQ(m_pages.LivePageCount(), live - chain.size());
    m_blobs.Erase(shared);
    m_blobs.Erase(own);
    // Only the index tree's root page stays once every blob is gone.
    EXPECT_EQ(m_pages.LivePageCount(), 1u);  // the index root
    EXPECT_TRUE(m_blobs.IndexEntries().empty());
}

TEST_F(BlobPagesTest, CompressedBlobsStoreTheBlockStream) {
    const FieldDef zlib = Memo(kCompressZlib, 6, 102400);
    const std::string text = std::string(250000, 'q') + Text(1000, 4);
    BlobRef ref = m_blobs.Write(zlib, text);
    EXPECT_GE(ref.blobNo, 0);  // compresses into a shared page
    PageRef page = m_pages.ReadPage(ref.page);
    // The first entry's header begins after the 2-byte count: the block count at +2, the stored
    // length at +6, the length before compression at +14.
    const uint8_t* entry = page->Data() + 2;
    // 250000 + 1000 = 251000 bytes over blocks of 102400 round up to three blocks.
    EXPECT_EQ(LoadLE<uint32_t>(entry + 2), 3u);            // blocks of 102400, 102400, 46000
    EXPECT_EQ(LoadLE<uint64_t>(entry + 14), text.size());  // length before compression
    EXPECT_LT(LoadLE<uint64_t>(entry + 6), 4056u);
    EXPECT_EQ(m_blobs.Read(zlib, ref), text);
    // Incompressible data is stored compressed all the same, here on pages of its own.
    const std::string noise = Text(20000, 5);
    // 20000 random letters stored with bzip and block size 0 still compress too little to share a
    // page, so the blob gets blobNo -1.
    BlobRef noisy = m_blobs.Write(Memo(kCompressBzip, 9, 0), noise);
    EXPECT_EQ(noisy.blobNo, -1);
    EXPECT_EQ(m_blobs.Read(Memo(kCompressBzip, 9, 0), noisy), noise);
    ExpectSound();
}

TEST_F(BlobPagesTest, ACorruptedCompressedBlockIsReportedNotReturned) {
    const FieldDef zlib = Memo(kCompressZlib, 1, 1000);
    BlobRef ref = m_blobs.Write(zlib, Text(3000, 6));
    PageRef page = m_pages.ReadPage(ref.page);
    // Flips bits inside the compressed stream; MarkDirty on the next line makes the store keep the
    // altered page, and Read must then throw rather than return changed text.
    page->Data()[2 + 22 + 20 + 3] ^= 0x5A;  // inside the first block's compressed bytes
    m_pages.MarkDirty(page);
    EXPECT_THROW(m_blobs.Read(zlib, ref), EABSException);
}

TEST_F(BlobPagesTest, RandomWritesAndErasesKeepTheIndexExact) {
    const FieldDef memo = Memo();
    std::mt19937 random(11);
    std::map<int, std::pair<BlobRef, std::string>> live;
    for (int step = 0; step < 2000; ++step) {
        // On average three steps in five write, and every step writes when nothing is live.
        if (live.empty() || random() % 5 < 3) {
            // Sizes run from 1 to 600 bytes, but one write in seven draws up to 9000, enough for
            // pages of its own.
            size_t n = 1 + (random() % 7 == 0 ? random() % 9000 : random() % 600);
            std::string s = Text(n, static_cast<uint32_t>(step));
            // The step number is the map key, so each blob is kept under a key of its own.
            live[step] = {m_blobs.Write(memo, s), s};
        } else {
            auto it = live.begin();
            std::advance(it, random() % live.size());
            const uint32_t page = it->second.first.page;
            m_blobs.Erase(it->second.first);
            live.erase(it);
            // The blobs that moved on that page read back right (a read that walked the page before
            // must not find them where they were).
            for (const auto& [other, blob] : live) {
                if (blob.first.page == page) {
                    ASSERT_EQ(m_blobs.Read(memo, blob.first), blob.second) << step;
                }
            }
        }
        if (!live.empty()) {
            auto it = live.begin();
            std::advance(it, random() % live.size());
            ASSERT_EQ(m_blobs.Read(memo, it->second.first), it->second.second) << step;
        }
        // Every 500 steps, step 0 included, the pages are committed and a second BlobPages loads
        // the index from them; it must match the in-memory index exactly.
        if (step % 500 == 0) {
            m_pages.Commit();
            BlobPages reloaded(m_pages, m_root);
            reloaded.Load();
            EXPECT_EQ(reloaded.IndexEntries(), m_blobs.IndexEntries());
        }
    }
    for (const auto& [step, blob] : live) ASSERT_EQ(m_blobs.Read(memo, blob.first), blob.second) << step;
    ExpectSound();
    for (const auto& [step, blob] : live) m_blobs.Erase(blob.first);
    // After every blob is erased only the index root remains, so no page leaked over the 2000
    // steps.
    EXPECT_EQ(m_pages.LivePageCount(), 1u);
}

TEST_F(BlobPagesTest, ClearReleasesSharedPages) {
    // Each 200-byte blob takes 222 bytes with its header, so at most 18 fit in the 4054 bytes
    // after a page's count, and 300 of them fill several shared pages.
    for (int i = 0; i < 300; ++i) m_blobs.Write(Memo(), Text(200, static_cast<uint32_t>(i)));
    m_blobs.Clear();
    EXPECT_EQ(m_pages.LivePageCount(), 1u);
    EXPECT_TRUE(m_blobs.IndexEntries().empty());
}

}  // namespace
}  // namespace quorvane
