// Store::Check finds damage the table layer can suffer: a stale index key, a record missing from its
// page, a page that belongs to nothing, a blob that belongs to no record.
#include <gtest/gtest.h>

#include <algorithm>

#include "store/common/Bytes.h"
#include "store/file/BTreePage.h"
#include "store/file/PageManager.h"
#include "tests/store/file/StoreTestSupport.h"

namespace quorvane {
namespace {

using tabletest::MakeField;
using tabletest::StoreFileFixture;

class StoreCheckTest : public StoreFileFixture {
protected:
    StoreCheckTest() {
        TableSchema s;
        s.fields = {MakeField("Name", FieldType::kString, 10), MakeField("Note", FieldType::kMemo)};
        s.indexes = {MakeIndexDef("Name", "Name")};
        m_store->CreateTable("T", s);
        m_table = m_store->OpenTable("T");
        for (const char* name : {"alpha", "bravo", "charlie"}) {
            Record r{Value::String(name), Value::String(std::string("note of ") + name)};
            m_refs.push_back(m_table->Insert(r));
        }
        ExpectSound();
    }

    // Changes a page behind the table's back and commits it.
    template <typename Change>
    void Damage(uint32_t pageNo, Change change) {
        PageManager& pages = m_store->Pages();
        PageRef page = pages.ReadPage(pageNo);
        change(page->Data());
        pages.MarkDirty(page);
        pages.Commit();
    }

    bool FaultMentions(const std::string& text) {
        std::vector<std::string> faults = m_store->Check();
        return std::any_of(faults.begin(), faults.end(),
                           [&](const std::string& f) { return f.find(text) != std::string::npos; });
    }

    std::shared_ptr<StoredTable> m_table;
    std::vector<RecordRef> m_refs;
};

TEST_F(StoreCheckTest, FindsAStaleIndexKey) {
    const uint32_t root = static_cast<uint32_t>(m_table->Schema().indexes[0].rootPage);
    Damage(root, [](uint8_t* data) {
        // The root is the only leaf: change one character of the second key ("bravo" -> "brave").
        uint8_t* entry = data + BTreePage::kHeaderSize + 1 * (12 + 6);
        entry[1 + 4] = 'e';
    });
    EXPECT_TRUE(FaultMentions("stale key"));
}

TEST_F(StoreCheckTest, FindsARecordGoneFromItsPage) {
    Damage(m_refs[1].page, [&](uint8_t* data) { data[0] &= static_cast<uint8_t>(~(1u << m_refs[1].slot)); });
    EXPECT_TRUE(FaultMentions("record-page index says"));
    EXPECT_TRUE(FaultMentions("does not exist"));
    EXPECT_TRUE(FaultMentions("belongs to no record"));  // its memo is left without an owner
}

TEST_F(StoreCheckTest, FindsAPageThatBelongsToNothing) {
    PageManager& pages = m_store->Pages();
    PageRef lost = pages.AllocatePage(PageType::kTableRecord);
    pages.Commit();
    EXPECT_TRUE(FaultMentions("Page " + std::to_string(lost->number) + " is in use but belongs to nothing"));
}

TEST_F(StoreCheckTest, FindsAnIndexNodeWhoseEntryCountRunsPastThePage) {
    const uint32_t root = static_cast<uint32_t>(m_table->Schema().indexes[0].rootPage);
    Damage(root, [](uint8_t* data) {
        data[BTreePage::kLeafFlag] = 0;  // the only leaf now claims to be a node with 65535 children
        StoreLE<uint16_t>(data + BTreePage::kEntryCount, 0xFFFF);
    });
    EXPECT_TRUE(FaultMentions("index page " + std::to_string(root) + " holds more entries than fit"));
}

}  // namespace
}  // namespace quorvane
