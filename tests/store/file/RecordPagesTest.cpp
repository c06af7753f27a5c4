// Record pages: capacity per page, slot bitmap, the record-page index with its counts, release of
// emptied pages, and physical order.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "store/common/Bytes.h"
#include "store/common/Errors.h"
#include "store/file/BTree.h"
#include "store/file/RecordPages.h"
#include "tests/support/store/MemoryPageStore.h"

namespace quorvane {
namespace {

using test::MemoryPageStore;

TEST(RecordPageCapacity, Table) {
    struct Case {
        uint32_t pageSize, width, capacity;
    };
    const Case cases[] = {
        {4096, 100, 40},  // (4055) / 100.125 = 40.5
        {4096, 4100, 0},  // larger than the data area
        {4096, 4054, 1},  // one slot and its bitmap byte
        {4096, 4055, 0},  // (D - 1) / (w + 0.125) just below 1
        {4096, 1, 3604},  // 4055 / 1.125
        {8192, 100, 81}, {512, 23, 20},
    };
    for (const auto& c : cases) {
        // RecordPageCapacity counts slots that each cost their width plus one bitmap bit, as
        // floor((D - 1) / (w + 0.125)) for a data area D; for page size 8192, D = 8152 and 8151 /
        // 100.125 = 81.4 gives 81.
        EXPECT_EQ(RecordPageCapacity(c.pageSize - 40, c.width), c.capacity) << c.pageSize << "/" << c.width;
        if (c.capacity > 0) {
            RecordPageLayout layout(c.pageSize - 40, c.width);
            // The layout must fit in the data area it was given: for width 100 on a 4096-byte
            // page, 40 slots need a 5-byte bitmap plus 4000 bytes, which is 4005 of 4056.
            EXPECT_LE(layout.BitmapSize() + layout.Capacity() * c.width, c.pageSize - 40);
        }
    }
}

class RecordPagesTest : public ::testing::Test {
protected:
    static constexpr uint32_t kWidth = 100;
    static constexpr int32_t kTable = 77;

    // The members are built in declaration order, so the page store exists before the index tree
    // is created in it, and the root exists before RecordPages is bound to it; Load reads the
    // index before any test touches the records.
    RecordPagesTest()
        : m_pages(4096), m_root(BTree::Create(m_pages, 4, -1)), m_records(m_pages, m_root, kWidth, kTable) {
        m_records.Load();
    }

    // The number sits little-endian at the start and its low byte again in the last byte, so a
    // record read at the wrong offset shows up; n = 300 gives 2C 01 00 00 … 2C.
    std::vector<uint8_t> Bytes(uint32_t n) {
        std::vector<uint8_t> b(kWidth);
        StoreLE<uint32_t>(b.data(), n);
        b[kWidth - 1] = static_cast<uint8_t>(n);
        return b;
    }
    uint32_t ReadNumber(const RecordRef& ref) {
        PageRef holder;
        // The pointer Read returns is loaded while holder is still in scope, since Read is handed
        // holder alongside the returned pointer.
        return LoadLE<uint32_t>(m_records.Read(ref, holder));
    }
    std::vector<RecordRef> Forward() {
        std::vector<RecordRef> out;
        for (auto r = m_records.First(); r; r = m_records.After(*r)) out.push_back(*r);
        return out;
    }
    std::vector<RecordRef> Backward() {
        std::vector<RecordRef> out;
        // Inserting at the front puts the backward walk in forward order, so it compares directly
        // with Forward and the model.
        for (auto r = m_records.Last(); r; r = m_records.Before(*r)) out.insert(out.begin(), *r);
        return out;
    }

    MemoryPageStore m_pages;
    uint32_t m_root;
    RecordPages m_records;
};

TEST_F(RecordPagesTest, FillsFortyRecordsPerPageThenTakesANewPage) {
    std::vector<RecordRef> refs;
    for (uint32_t i = 0; i < 81; ++i) refs.push_back(m_records.Insert(Bytes(i).data()));
    // 81 records at 40 per page fill two pages and put one record on a third.
    EXPECT_EQ(m_records.PageCount(), 3u);
    EXPECT_EQ(refs[0].slot, 0);
    EXPECT_EQ(refs[39].slot, 39);
    EXPECT_EQ(refs[39].page, refs[0].page);
    EXPECT_NE(refs[40].page, refs[0].page);
    EXPECT_EQ(refs[40].slot, 0);
    PageRef page = m_pages.ReadPage(refs[0].page);
    EXPECT_EQ(page->Type(), PageType::kTableRecord);
    EXPECT_EQ(page->TableNumber(), kTable);
    EXPECT_EQ(page->Data()[0], 0xFF);                                // slots 0-7 in use
    EXPECT_EQ(page->Data()[4], 0xFF);                                // slots 32-39
    // With 40 slots the bitmap takes 5 bytes, so slot 3 starts at 5 + 300 = 305.
    EXPECT_EQ(LoadLE<uint32_t>(page->Data() + 5 + 3 * kWidth), 3u);  // slot 3 after the 5-byte bitmap
    for (uint32_t i = 0; i < refs.size(); ++i) EXPECT_EQ(ReadNumber(refs[i]), i);
    // The record-page index holds each page with its count.
    auto entries = m_records.IndexEntries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].second, 40);
    EXPECT_EQ(entries[2].second, 1);
}

TEST_F(RecordPagesTest, ReusesFreedSlotsAndReleasesEmptiedPages) {
    std::vector<RecordRef> refs;
    // 80 records fill exactly two pages, so the reinsert below can only land in the freed slot of
    // the first page.
    for (uint32_t i = 0; i < 80; ++i) refs.push_back(m_records.Insert(Bytes(i).data()));
    m_records.Erase(refs[5]);
    EXPECT_THROW(ReadNumber(refs[5]), EABSException);
    EXPECT_FALSE(m_records.Exists(refs[5]));
    RecordRef again = m_records.Insert(Bytes(500).data());
    EXPECT_EQ(again, refs[5]);  // the lowest page with room, its first free slot
    const uint32_t secondPage = refs[40].page;
    for (uint32_t i = 40; i < 80; ++i) m_records.Erase(refs[i]);
    EXPECT_FALSE(m_pages.IsLive(secondPage));
    EXPECT_EQ(m_records.PageCount(), 1u);
    std::vector<std::string> faults;
    m_records.Check(faults);
    // gtest streams the message only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(faults.empty()) << faults.front();
}

TEST_F(RecordPagesTest, ReloadAfterCommitSeesTheSameCounts) {
    // 100 records fill pages of 40, 40 and 20, so the reopened store must count three pages and
    // place the next record in slot 20.
    for (uint32_t i = 0; i < 100; ++i) m_records.Insert(Bytes(i).data());
    m_pages.Commit();
    RecordPages reopened(m_pages, m_root, kWidth, kTable);
    reopened.Load();
    EXPECT_EQ(reopened.RecordTotal(), 100u);
    EXPECT_EQ(reopened.PageCount(), 3u);
    // The half-full last page is where the next record goes.
    RecordRef next = reopened.Insert(Bytes(100).data());
    EXPECT_EQ(next.slot, 20);
}

TEST_F(RecordPagesTest, RefusesReferencesToOtherPages) {
    RecordRef ref = m_records.Insert(Bytes(1).data());
    PageRef holder;
    // Valid slots run 0 to 39, so slot 40 is the first past the capacity.
    EXPECT_THROW(m_records.Read({ref.page, 40}, holder), EABSException);  // beyond the capacity
    EXPECT_THROW(m_records.Read({ref.page, 1}, holder), EABSException);   // empty slot
    EXPECT_THROW(m_records.Read({m_root, 0}, holder), EABSException);     // an index page
    try {
        m_records.Read({ref.page + 100, 0}, holder);
        FAIL();
    } catch (const EABSException& e) {
        EXPECT_EQ(e.NativeCode(), native::kRecordNotFound);
    }
}

TEST_F(RecordPagesTest, LoadRefusesAnIndexEntryPastTheEndOfTheFile) {
    m_records.Insert(Bytes(1).data());
    // Both page numbers lie past the file: the first is the current page count, one beyond the
    // last page.
    for (const uint32_t page : {m_pages.PageCount(), 0xFFFFFFF0u}) {
        uint8_t key[4], count[2];
        StoreLE<uint32_t>(key, page);
        StoreLE<uint16_t>(count, 1);
        m_records.Index().Insert(key, count);
        RecordPages reopened(m_pages, m_root, kWidth, kTable);
        try {
            reopened.Load();
            FAIL() << page;
        } catch (const EABSException& e) {
            EXPECT_EQ(e.NativeCode(), native::kPageNotAddressable) << page;
        }
        // The injected entry is removed again so the next iteration sees only its own bad entry.
        m_records.Index().Erase(key, count);
    }
}

TEST_F(RecordPagesTest, PhysicalOrderMatchesAModelUnderRandomChanges) {
    // A fixed seed keeps the sequence of inserts and erases the same on every run; about two steps
    // in three insert.
    std::mt19937 random(7);
    std::map<RecordRef, uint32_t> model;
    for (int step = 0; step < 3000; ++step) {
        if (model.empty() || random() % 3 != 0) {
            uint32_t n = static_cast<uint32_t>(step);
            model[m_records.Insert(Bytes(n).data())] = n;
        } else {
            auto it = model.begin();
            std::advance(it, random() % model.size());
            m_records.Erase(it->first);
            model.erase(it);
        }
    }
    std::vector<RecordRef> expected;
    // The map iterates in RecordRef order, which the walks of the records are expected to match.
    for (const auto& [ref, n] : model) {
        expected.push_back(ref);
        ASSERT_EQ(ReadNumber(ref), n);
    }
    EXPECT_EQ(Forward(), expected);
    EXPECT_EQ(Backward(), expected);
    EXPECT_EQ(m_records.RecordTotal(), model.size());
    std::vector<std::string> faults;
    m_records.Check(faults);
    EXPECT_TRUE(faults.empty()) << faults.front();
    // After and Before also work from a reference whose record is gone.
    auto it = model.begin();
    // The model holds many records after 3000 steps, so the middle one has both a next and a
    // previous entry.
    std::advance(it, model.size() / 2);
    RecordRef middle = it->first;
    RecordRef following = std::next(it)->first, preceding = std::prev(it)->first;
    m_records.Erase(middle);
    EXPECT_EQ(m_records.After(middle), following);
    EXPECT_EQ(m_records.Before(middle), preceding);
}

TEST_F(RecordPagesTest, ClearReleasesEveryPage) {
    // 200 records span five pages, all of which Clear must release.
    for (uint32_t i = 0; i < 200; ++i) m_records.Insert(Bytes(i).data());
    m_records.Clear();
    EXPECT_EQ(m_records.PageCount(), 0u);
    EXPECT_FALSE(m_records.First().has_value());
    EXPECT_EQ(m_pages.LivePageCount(), 1u);  // the index root
}

}  // namespace
}  // namespace quorvane
