// Blob and memo fields through the table: small blobs sharing pages, large ones on pages of their own,
// compressed fields, updates between sizes, and pages given back when blobs go.
#include <gtest/gtest.h>

#include <random>

#include "store/common/Bytes.h"
#include "store/crypto/Compression.h"
#include "store/file/PageManager.h"
#include "tests/store/file/StoreTestSupport.h"

namespace quorvane {
namespace {

using tabletest::MakeField;
using tabletest::StoreFileFixture;

// Field positions in the order the schema below lists them; Row and the tests index records with
// these.
enum { kId, kMemo, kPacked, kBinary };

std::string Text(size_t n, uint32_t seed) {
    std::mt19937 random(seed);
    std::string s(n, ' ');
    for (auto& c : s) c = static_cast<char>('a' + random() % 26);
    return s;
}

class BlobStoreTest : public StoreFileFixture {
protected:
    // The fixture opens its store with this password; the table has an integer id, two memos and a
    // binary blob.
    BlobStoreTest() : StoreFileFixture("blob password") {
        TableSchema s;
        s.fields = {MakeField("Id", FieldType::kInteger), MakeField("Memo", FieldType::kMemo),
                    MakeField("Packed", FieldType::kMemo), MakeField("Binary", FieldType::kBlob)};
        // Only Packed compresses: zlib mode 1, blocks of 10000 bytes.
        s.fields[kPacked].blobCompression = kCompressZlib;
        s.fields[kPacked].blobCompressionMode = 1;
        s.fields[kPacked].blobBlockSize = 10000;
        m_store->CreateTable("B", s);
        m_table = m_store->OpenTable("B");
    }

    // An empty string leaves that field unset, so Row(8, {}) has only its id.
    static Record Row(int id, std::string memo, std::string packed = {}, std::string binary = {}) {
        Record r(4);
        r[kId] = Value::Integer(id);
        if (!memo.empty()) r[kMemo] = Value::String(std::move(memo));
        if (!packed.empty()) r[kPacked] = Value::String(std::move(packed));
        if (!binary.empty()) r[kBinary] = Value::Bytes(std::move(binary));
        return r;
    }

    // Counts in-use pages by testing every page number below the page count.
    uint32_t UsedPages() {
        uint32_t used = 0;
        PageManager& pages = m_store->Pages();
        for (uint32_t p = 0; p < pages.PageCount(); ++p) used += pages.IsPageInUse(p) ? 1 : 0;
        return used;
    }

    std::shared_ptr<StoredTable> m_table;
};

TEST_F(BlobStoreTest, EverySizeReadsBackAfterReopen) {
    const std::vector<Record> rows = {
        Row(1, "short memo"),
        Row(2, Text(4000, 1)),                 // still fits a shared page
        Row(3, Text(4100, 2)),                 // pages of its own
        Row(4, Text(300000, 3)),               // many pages
        Row(5, {}, std::string(250000, 'z')),  // compresses to a shared page
        Row(6, {}, Text(60000, 4)),            // compressed, yet pages of its own
        Row(7, {}, {}, std::string("\0\1\2\0", 4)),
        Row(8, {}),  // all null
    };
    std::vector<RecordRef> refs;
    // refs[i] belongs to rows[i], so each row can be compared after the reopen.
    for (Record r : rows) refs.push_back(m_table->Insert(r));
    // The table handle is dropped before Reopen and opened again afterwards, so every read goes
    // through the reopened store.
    m_table.reset();
    Reopen();
    m_table = m_store->OpenTable("B");
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(m_table->Read(refs[i]), rows[i]) << i;
    ExpectSound();
}

TEST_F(BlobStoreTest, UpdatesMoveBlobsBetweenSizesWithoutLeaking) {
    // Pages in use with an empty table; once the record is deleted the count must fall back to
    // this.
    const uint32_t emptyTable = UsedPages();
    Record r = Row(1, "small");
    RecordRef ref = m_table->Insert(r);
    // Each step sets the memo and the packed field together; {"", ""} leaves both null, and the
    // repeated step rewrites identical contents.
    const std::vector<std::pair<std::string, std::string>> steps = {
        {Text(20000, 1), "p"},
        {"tiny", Text(30000, 2)},
        {"", ""},
        {Text(5000, 3), std::string(100000, 'q')},
        {Text(5000, 3), std::string(100000, 'q')},  // unchanged
        {"x", "y"},
    };
    for (const auto& [memo, packed] : steps) {
        Record next = Row(1, memo, packed);
        m_table->Update(ref, next);
        EXPECT_EQ(m_table->Read(ref), next);
        ExpectSound();
    }
    m_table->Delete(ref);
    EXPECT_EQ(UsedPages(), emptyTable);  // every blob and record page went back
    ExpectSound();
}

TEST_F(BlobStoreTest, AnUnchangedBlobStaysWhereItIs) {
    Record r = Row(1, Text(9000, 7));
    RecordRef ref = m_table->Insert(r);
    // Only the id changes: the update must take exactly one commit and leave the page count as it
    // was, so the unchanged 9000-byte memo is not written again.
    const uint32_t counter = m_store->Pages().CommitCounter();
    const uint32_t pages = UsedPages();
    r[kId] = Value::Integer(2);
    m_table->Update(ref, r);
    EXPECT_EQ(m_store->Pages().CommitCounter(), counter + 1);
    EXPECT_EQ(UsedPages(), pages);
    EXPECT_EQ(m_table->Read(ref), r);
}

TEST_F(BlobStoreTest, DeletingManyBlobsGivesTheirPagesBack) {
    const uint32_t emptyTable = UsedPages();
    std::vector<RecordRef> refs;
    m_store->BeginTransaction();
    // Memo lengths run from 50 to 6049 bytes (50 + (i * 37) % 6000), so some share pages and some
    // get their own; every third record, i % 3 == 0, also has a 2000-byte packed field.
    for (int i = 0; i < 400; ++i) {
        Record r = Row(i, Text(static_cast<size_t>(50 + (i * 37) % 6000), static_cast<uint32_t>(i)),
                       i % 3 ? std::string() : Text(2000, static_cast<uint32_t>(i)));
        refs.push_back(m_table->Insert(r));
    }
    m_store->Commit();
    EXPECT_GT(UsedPages(), emptyTable + 100);
    // Every other record first: shared pages keep their other blobs, and their free space is right.
    m_store->BeginTransaction();
    // The even records go first, leaving shared pages half full, and ExpectSound then checks their
    // free space.
    for (size_t i = 0; i < refs.size(); i += 2) m_table->Delete(refs[i]);
    m_store->Commit();
    ExpectSound();
    m_store->BeginTransaction();
    for (size_t i = 1; i < refs.size(); i += 2) m_table->Delete(refs[i]);
    m_store->Commit();
    // With the odd records gone too, every blob and record page has been given back.
    EXPECT_EQ(UsedPages(), emptyTable);
    ExpectSound();
}

}  // namespace
}  // namespace quorvane
