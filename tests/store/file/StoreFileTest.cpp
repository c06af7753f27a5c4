// The table layer against the store file itself: record pages carry the table's number, the file
// shrinks when many records go, and damage to an encrypted record page is reported, never read.
#include <gtest/gtest.h>

#include "store/common/Bytes.h"
#include "store/common/Errors.h"
#include "store/file/Page.h"
#include "store/file/PageManager.h"
#include "tests/store/file/StoreTestSupport.h"

namespace quorvane {
namespace {

using tabletest::MakeField;
using tabletest::StoreFileFixture;

// The schema has a 96-character string and an auto-increment field, each with its own index.
TableSchema Wide() {
    TableSchema s;
    s.fields = {MakeField("Text", FieldType::kString, 96), MakeField("N", FieldType::kAutoInc)};
    s.indexes = {MakeIndexDef("N", "N"), MakeIndexDef("Text", "Text")};
    return s;
}

// Opens the file anew on each call, so the size seen is the one left by the latest commit or
// truncation.
uint64_t FileSize(FileSystem& fs, const std::string& path) {
    return fs.Open(path, OpenMode::kReadOnly)->Size();
}

class StoreFileTest : public StoreFileFixture {
protected:
    StoreFileTest() : StoreFileFixture("file test") {}
};

TEST_F(StoreFileTest, RecordPagesHoldFortyRecordsOfAHundredBytes) {
    TableSchema s;
    s.fields = {MakeField("Text", FieldType::kString, 98)};  // 1 bitmap byte + 99 = 100 bytes a record
    m_store->CreateTable("T", s);
    auto table = m_store->OpenTable("T");
    std::vector<RecordRef> refs;
    m_store->BeginTransaction();
    // Forty of these 100-byte records fill a page: slots 0 to 39 share the first page, and record
    // 40 must start a new one.
    for (int i = 0; i < 41; ++i) {
        Record r{Value::String("record " + std::to_string(i))};
        refs.push_back(table->Insert(r));
    }
    m_store->Commit();
    EXPECT_EQ(refs[39].page, refs[0].page);
    EXPECT_EQ(refs[39].slot, 39);
    EXPECT_NE(refs[40].page, refs[0].page);
    PageRef page = m_store->Pages().ReadPage(refs[0].page);
    EXPECT_EQ(page->Type(), PageType::kTableRecord);
    // A record page names the table it belongs to.
    EXPECT_EQ(page->TableNumber(), table->TableNumber());
    // Deleting the last record of a page gives the page back.
    table->Delete(refs[40]);
    EXPECT_FALSE(m_store->Pages().IsPageInUse(refs[40].page));
}

TEST_F(StoreFileTest, DeletingManyRecordsShrinksTheFile) {
    m_store->CreateTable("W", Wide());
    auto table = m_store->OpenTable("W");
    const uint64_t empty = FileSize(*m_fs, m_path);
    std::vector<RecordRef> refs;
    m_store->BeginTransaction();
    for (int i = 0; i < 6000; ++i) {
        // Each text is 90 copies of one letter followed by the record number. For example, i = 27
        // gives 90 'b' then "27".
        Record r{Value::String(std::string(90, static_cast<char>('a' + i % 26)) + std::to_string(i))};
        refs.push_back(table->Insert(r));
    }
    m_store->Commit();
    const uint64_t full = FileSize(*m_fs, m_path);
    // Guards the rest of the test: the inserts must have grown the file by more than 200 pages of
    // 4096 bytes.
    ASSERT_GT(full, empty + 200 * 4096);
    m_store->BeginTransaction();
    for (const auto& ref : refs) table->Delete(ref);
    m_store->Commit();
    const uint64_t after = FileSize(*m_fs, m_path);
    // Deleting every record must already halve the file at commit. TruncateFreeTail may shrink it
    // further but never grow it, and the result must end within 64 pages of the empty table's
    // size.
    EXPECT_LT(after, full / 2);
    m_store->TruncateFreeTail();
    EXPECT_LE(FileSize(*m_fs, m_path), after);
    EXPECT_LT(FileSize(*m_fs, m_path), empty + 64 * 4096);
    ExpectSound();
}

TEST_F(StoreFileTest, ADamagedEncryptedRecordPageIsReportedOnReading) {
    m_store->CreateTable("W", Wide());
    auto table = m_store->OpenTable("W");
    Record r{Value::String("secret text")};
    RecordRef ref = table->Insert(r);
    const uint32_t pageSize = m_store->PageSize();
    // Both handles are released before the raw write, so the damage is made to the file itself.
    table.reset();
    m_store.reset();
    {
        auto file = m_fs->Open(m_path, OpenMode::kReadWrite);
        // The page area starts at kPagesOffset; past the page's header by 20 bytes lands inside
        // the record data of the page holding ref. Flipping its low bit damages one encrypted
        // byte.
        const uint64_t at = kPagesOffset + uint64_t(ref.page) * pageSize + kPageHeaderSize + 20;
        uint8_t byte = 0;
        file->Read(at, &byte, 1);
        byte ^= 0x01;
        file->Write(at, &byte, 1);
    }
    m_store = Open();
    try {
        // The damaged page must throw kDecryptPageError rather than return altered data, and Check
        // must report it as well.
        m_store->OpenTable("W")->Read(ref);
        FAIL() << "a damaged page was read";
    } catch (const EABSException& e) {
        EXPECT_EQ(e.NativeCode(), native::kDecryptPageError);
    }
    std::vector<std::string> faults = m_store->Check();
    EXPECT_FALSE(faults.empty());
}

// A code above 7 names no cipher: such a store would be flagged encrypted and hold plain pages.
TEST(StoreCreateTest, CipherCodesAboveSevenAreRefusedAndMakeNoFile) {
    auto fs = NewMemoryFileSystem();
    // Codes 0 and 7 are the accepted bounds, and 8, 9 and 255 lie above them. Each code is tried
    // with a password and with an empty one.
    for (const int code : {0, 7, 8, 9, 255}) {
        for (const char* password : {"secret", ""}) {
            SCOPED_TRACE(std::to_string(code) + (*password ? " encrypted" : " plain"));
            // Each code and password pair gets its own path, e.g. code 8 with "secret" gives
            // "/c8e.abs".
            const std::string path = "/c" + std::to_string(code) + (*password ? "e" : "p") + ".abs";
            StoreCreateOptions options;
            options.password = {password, static_cast<uint8_t>(code)};
            if (code <= 7) {
                Store::CreateFile(*fs, path, options);
                StoreOpenOptions open;
                open.password.password = password;
                // For accepted codes the store is encrypted exactly when the password is
                // non-empty, so any code with no password yields a plain store.
                EXPECT_EQ(Store::Open(*fs, path, open)->IsEncrypted(), *password != '\0');
                continue;
            }
            try {
                Store::CreateFile(*fs, path, options);
                ADD_FAILURE() << "created";
            } catch (const EABSException& e) {
                EXPECT_EQ(e.NativeCode(), native::kInvalidCipherCode);
                EXPECT_EQ(e.Text(), "Invalid cipher code " + std::to_string(code) + ". Cipher codes are 0 to 7");
            }
            // A refused create must leave no file at all.
            EXPECT_FALSE(fs->Exists(path));
        }
    }
}

}  // namespace
}  // namespace quorvane
