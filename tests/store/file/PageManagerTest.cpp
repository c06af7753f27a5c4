// The page manager: the layout of a new store, its header bytes, encryption and the check block, and
// opening: passwords, signatures, a store appended to another file, read-only detection, the header lock.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "store/crypto/Checksum.h"
#include "store/crypto/Encryption.h"
#include "store/file/InternalFile.h"
#include "store/file/TableList.h"
#include "tests/store/file/PageManagerTestFiles.h"

namespace quorvane::test {
namespace {

// Formats each byte as two upper-case hex digits, with a space before every byte but the first, so
// {0x1F, 0x00} gives "1F 00". buf holds the three characters plus the terminator.
std::string Hex(const uint8_t* bytes, size_t n) {
    std::string out;
    char buf[4];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", bytes[i]);
        out += buf;
    }
    return out;
}

using PageManagerTest = StoreFixture;

// A new store is the file header followed by six pages. Pages 0 to 4 are in use and page 5 is the
// empty tail of the first growth. The data size is the page size less the 40-byte page header that
// the cipher tests skip: 4096 - 40 = 4056.
TEST_F(PageManagerTest, NewStoreHoldsMapsDirectorySlotsAndEmptyTableList) {
    auto pm = CreateStore();
    EXPECT_EQ(pm->DataSize(), 4056u);
    EXPECT_EQ(pm->PageCount(), 6u);  // the first growth of an empty file
    EXPECT_EQ(pm->LastUsedPage(), 4);
    const PageType expected[] = {
        PageType::kPFS,       PageType::kEAM,  PageType::kFileSystemDirectory, PageType::kActiveSessionList,
        PageType::kTableList, PageType::kEmpty};
    for (uint32_t p = 0; p < 6; ++p) EXPECT_EQ(pm->ReadPage(p)->Type(), expected[p]) << "page " << p;
    const Catalogue catalogue = Catalogue::Load(*pm);
    EXPECT_EQ(catalogue.ConnectionSlotsPage(), 3u);
    EXPECT_EQ(catalogue.TableListPage(), 4u);
    EXPECT_EQ(catalogue.MaxConnections(), 500u);
    EXPECT_TRUE(TableList::Load(*pm, 4).Entries().empty());
    // The directory: kind 1 table list, kind 2 connection slots, 5 bytes each.
    EXPECT_EQ(TransactedFile::Read(*pm, 2, PageType::kFileSystemDirectory),
              (std::vector<uint8_t>{1, 4, 0, 0, 0, 2, 3, 0, 0, 0}));
    // A new store must pass both the pager's checks and the catalogue's checks with no faults.
    EXPECT_EQ(Faults(*pm), std::vector<std::string>{});
    // The header takes 380 bytes, and the six pages follow with no gap.
    EXPECT_EQ(Bytes().size(), 380u + 6 * 4096);

    // Dropping the manager closes the file, so the reopen below sees only what was written to it.
    pm.reset();
    auto reopened = OpenStore();
    EXPECT_EQ(reopened->PageCount(), 6u);
    EXPECT_EQ(Catalogue::Load(*reopened).MaxConnections(), 500u);
    EXPECT_EQ(Catalogue::Load(*reopened).TableListPage(), 4u);
    EXPECT_FALSE(reopened->NeedsRepair());
    EXPECT_FALSE(reopened->IsReadOnly());
    EXPECT_EQ(Faults(*reopened), std::vector<std::string>{});
}

// Header fields are little-endian. Bytes 30-33 hold the page count, 42 the state byte and 43 the
// encryption flag; the tests below patch each of these offsets.
TEST_F(PageManagerTest, HeaderBytesOfNewStore) {
    CreateStore();
    std::vector<uint8_t> bytes = Bytes();
    EXPECT_EQ(Hex(bytes.data(), 44),
              "51 55 4F 52 56 41 4E 45 44 41 54 41 42 41 53 45 "  // QUORVANEDATABASE
              "4C 00 "                                            // header size 76
              "85 EB 51 B8 1E 85 14 40 "                          // 5.13
              "00 10 08 00 "                                      // page size 4096, 8 pages per extent
              "06 00 00 00 04 00 00 00 01 00 00 00 "              // 6 pages, last used 4, one commit
              "02 00");                                           // closed correctly, plain
    // The rest of the 76-byte header is zero-filled.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 44, bytes.begin() + 76), std::vector<uint8_t>(32, 0));
    // Control block: size 280, cipher 0, zero check block and checksum for a plain store.
    EXPECT_EQ(Hex(bytes.data() + 76, 4), "18 01 00 00");
    // The control block runs from 76 to 356: 4 bytes of size and cipher, a 256-byte check block at
    // 80, its checksum at 336, and the rest of the 280 bytes.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 80, bytes.begin() + 356), std::vector<uint8_t>(276, 0));
    // Lock block of 20 bytes, then the next object number.
    EXPECT_EQ(Hex(bytes.data() + 356, 2), "14 00");
    // The lock block covers bytes 356 to 375, and the other-handle tests lock byte 360 inside it.
    EXPECT_EQ(Hex(bytes.data() + 376, 4), "00 00 00 00");
    // Page 0 at 380: mark, counter 1, PFS type, no next page.
    EXPECT_EQ(Hex(bytes.data() + 380, 14), "41 42 53 50 01 00 00 00 03 00 FF FF FF FF");
    // Pages 0-4 in use: the first PFS byte.
    EXPECT_EQ(bytes[380 + 40], 0x1F);
}

// Cipher 0 is in the list because a password alone marks the store encrypted, whatever cipher code
// is given.
TEST_F(PageManagerTest, CheckBlockDecryptsToItsChecksum) {
    for (uint8_t cipher : {0, 4, 6}) {
        SCOPED_TRACE(int(cipher));
        auto pm = CreateStore("secret", 4096, 8, cipher);
        EXPECT_TRUE(pm->IsEncrypted());
        std::vector<uint8_t> bytes = Bytes();
        EXPECT_EQ(bytes[43], 255);
        EXPECT_EQ(bytes[76 + 2], cipher);
        std::vector<uint8_t> check(bytes.begin() + 80, bytes.begin() + 336);
        uint32_t stored = LoadLE<uint32_t>(bytes.data() + 336);
        // The checksum is taken over the plain check block, so it only matches once the block has
        // been decrypted with the password.
        EXPECT_NE(StoreChecksum(check.data(), check.size()), stored);  // kept encrypted
        ASSERT_TRUE(DecryptData(cipher, check.data(), check.size(), "secret"));
        EXPECT_EQ(StoreChecksum(check.data(), check.size()), stored);
    }
}

// Each cipher code from 0 to 7 is tried. The page is filled with i*7 so that every data byte is
// known and nonzero across the page.
TEST_F(PageManagerTest, EveryCipherRoundTripsPages) {
    for (uint8_t cipher = 0; cipher <= 7; ++cipher) {
        SCOPED_TRACE(int(cipher));
        auto pm = CreateStore("pass word", 4096, 8, cipher);
        PageRef page = pm->AllocatePage(PageType::kTableRecord);
        for (uint32_t i = 0; i < page->DataSize(); ++i) page->Data()[i] = uint8_t(i * 7);
        const std::vector<uint8_t> plain = page->bytes;
        pm->Commit();
        pm.reset();

        auto reopened = OpenStore("pass word");
        EXPECT_EQ(reopened->CipherCode(), cipher);
        // In the raw page header, the checksum is at offset 14 and the cipher code at offset 20.
        // The checksum covers only the plain data from byte 40 on.
        std::vector<uint8_t> raw = reopened->ReadRawPage(page->number);
        EXPECT_EQ(raw[20], cipher);
        EXPECT_EQ(LoadLE<uint32_t>(raw.data() + 14), StoreChecksum(plain.data() + 40, plain.size() - 40));
        // The data bytes on disk differ from the plain ones, which shows that the page was written
        // encrypted.
        EXPECT_FALSE(std::equal(raw.begin() + 40, raw.end(), plain.begin() + 40));
        PageRef read = reopened->ReadPage(page->number);
        EXPECT_TRUE(std::equal(read->bytes.begin() + 40, read->bytes.end(), plain.begin() + 40));
    }
}

// These pages read the same raw and decoded, so they are written unencrypted even when a password
// is set.
TEST_F(PageManagerTest, MapAndDirectAccessPagesStayPlainInEncryptedStore) {
    auto pm = CreateStore("secret");
    for (uint32_t p : {0u, 1u, 3u}) {  // PFS, EAM, connection slots
        EXPECT_EQ(pm->ReadRawPage(p), pm->ReadPage(p)->bytes) << "page " << p;
    }
    EXPECT_NE(pm->ReadRawPage(2), pm->ReadPage(2)->bytes);  // the system directory is encrypted
    EXPECT_NE(pm->ReadRawPage(5), pm->ReadPage(5)->bytes);  // so is an empty page
}

TEST_F(PageManagerTest, WrongPasswordFailsBeforeAnyPageIsRead) {
    CreateStore("secret");
    for (const char* password : {"", "Secret", "secret "}) {
        SCOPED_TRACE(password);
        // Clearing the offsets limits the check to reads made by this one open attempt.
        m_fs.readOffsets.clear();
        std::string text;
        EXPECT_EQ(NativeCodeOf([&] { OpenStore(password); }, &text), native::kIncorrectPassword);
        EXPECT_EQ(text, "Cannot open database because incorrect password");
        // Each recorded read lies in the 380-byte header, so the password is rejected from the
        // check block before any page is touched.
        for (uint64_t offset : m_fs.readOffsets) EXPECT_LT(offset, 380u);
    }
    // Failed attempts leave the file openable with the right password.
    EXPECT_NO_THROW(OpenStore("secret"));
}

TEST_F(PageManagerTest, PlainStoreOpensWithAnyPassword) {
    CreateStore();
    for (const char* password : {"", "anything"}) {
        auto pm = OpenStore(password);
        EXPECT_FALSE(pm->IsEncrypted());
        EXPECT_EQ(pm->ReadPage(2)->Type(), PageType::kFileSystemDirectory);
    }
}

TEST_F(PageManagerTest, ChangedByteInEncryptedPageFailsItsChecksum) {
    auto pm = CreateStore("secret");
    PageRef page = pm->AllocatePage(PageType::kTableRecord);
    std::memcpy(page->Data(), "record bytes", 12);
    pm->Commit();
    uint32_t number = page->number;
    pm.reset();
    // This is byte 100 of the data area of the new page. The page is number 5, the first free page
    // after the four catalogue pages.
    uint64_t at = 380 + uint64_t(number) * 4096 + 40 + 100;
    std::vector<uint8_t> bytes = Bytes();
    // bytes was read before the write, so bytes[at] stays the original byte. The XOR flips its
    // lowest bit.
    PutFileBytes(*m_memory, m_path, at, {uint8_t(bytes[at] ^ 0x01)});

    auto reopened = OpenStore("secret");
    std::string text;
    EXPECT_EQ(NativeCodeOf([&] { reopened->ReadPage(number); }, &text), native::kDecryptPageError);
    EXPECT_EQ(text, "Decrypt page error. Check CRC failed. PageNo: 5");
    // A cipher code above 7 in the page header leaves the data as read: the checksum fails as well.
    PutFileBytes(*m_memory, m_path, at, {bytes[at]});
    PutFileBytes(*m_memory, m_path, 380 + uint64_t(number) * 4096 + 20, {9});
    auto again = OpenStore("secret");
    EXPECT_EQ(NativeCodeOf([&] { again->ReadPage(number); }), native::kDecryptPageError);
}

TEST_F(PageManagerTest, AlteredSignatureIsRefusedWithoutWriting) {
    CreateStore();
    PutFileBytes(*m_memory, m_path, 0, {'X'});
    // The file is captured after the damage, so the later comparison shows the failed open wrote
    // nothing.
    const std::vector<uint8_t> before = Bytes();
    std::string text;
    EXPECT_EQ(NativeCodeOf([&] { OpenStore(); }, &text), native::kInvalidFileFormat);
    EXPECT_EQ(text, "Invalid file format. Found signature: 'XUORVANEDATABASE', expected: 'QUORVANEDATABASE'");
    EXPECT_EQ(Bytes(), before);
}

// A file with no signature is an invalid file. A signature found with no header behind it is an
// invalid database. Neither case may change the file.
TEST_F(PageManagerTest, FilesThatAreNoStores) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int code;
    };
    std::vector<uint8_t> zeros(5000, 0);
    std::vector<uint8_t> text(20000, 'a');
    std::string sig = "QUORVANEDATABASE";
    std::vector<uint8_t> bareSignature(sig.begin(), sig.end());  // a signature with no header behind it
    const Case cases[] = {
        {"empty", {}, native::kInvalidFileFormat},
        {"zeros", zeros, native::kInvalidFileFormat},
        {"text", text, native::kInvalidFileFormat},
        {"bare signature", bareSignature, native::kInvalidDatabaseFormat},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteWholeFile(*m_memory, m_path, c.bytes);
        EXPECT_EQ(NativeCodeOf([&] { OpenStore(); }), c.code);
        EXPECT_EQ(Bytes(), c.bytes);
    }
}

TEST_F(PageManagerTest, ControlBlockOfWrongSizeIsInvalidFormat) {
    CreateStore();
    // These bytes give a control block size of 0x117, which is 279 instead of 280.
    PutFileBytes(*m_memory, m_path, 76, {0x17, 0x01});
    std::string text;
    EXPECT_EQ(NativeCodeOf([&] { OpenStore(); }, &text), native::kInvalidDatabaseFormat);
    EXPECT_EQ(text, "Invalid database format");
}

// Each case leaves a page count that the file's length cannot back.
TEST_F(PageManagerTest, PageCountPastTheEndOfTheFileIsInvalidFormat) {
    struct Case {
        const char* name;
        int64_t pageCountChange;
        size_t bytesCut;
    };
    const Case cases[] = {
        {"one page more than the file holds", 1, 0},
        {"a page count with its top byte damaged", 0xDE000000, 0},
        {"the file's last page cut off", 0, 4096},
        {"the file's last byte cut off", 0, 1},
    };
    // CreateStore recreates the file for each case, so every case starts from an undamaged store.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CreateStore();
        std::vector<uint8_t> bytes = Bytes();
        // The page count is at offset 30. The sum is cut back to 32 bits, so 6 + 0xDE000000 gives
        // 0xDE000006.
        StoreLE<uint32_t>(bytes.data() + 30, uint32_t(LoadLE<uint32_t>(bytes.data() + 30) + c.pageCountChange));
        // Cutting 4096 bytes leaves room for five pages under a count of six. Cutting 1 byte
        // leaves the last page short.
        bytes.resize(bytes.size() - c.bytesCut);
        WriteWholeFile(*m_memory, m_path, bytes);
        std::string text;
        EXPECT_EQ(NativeCodeOf([&] { OpenStore(); }, &text), native::kInvalidDatabaseFormat);
        EXPECT_EQ(text, "Invalid database format");
        EXPECT_EQ(Bytes(), bytes);
    }
}

TEST_F(PageManagerTest, StoreAppendedToAnotherFileIsFoundAndUsable) {
    CreateStore("secret");
    const std::vector<uint8_t> store = Bytes();
    // 9990 puts the signature across the end of the first 10000-byte window.
    for (size_t prefix : {size_t(1), size_t(9990), size_t(25000)}) {
        SCOPED_TRACE(prefix);
        std::vector<uint8_t> bytes(prefix, 'Q');
        bytes.insert(bytes.end(), store.begin(), store.end());
        WriteWholeFile(*m_memory, m_path, bytes);

        auto pm = OpenStore("secret");
        // The start offset is the prefix length, and page offsets in the store are taken from
        // there.
        EXPECT_EQ(pm->StartOffset(), prefix);
        EXPECT_EQ(pm->ReadPage(2)->Type(), PageType::kFileSystemDirectory);
        PageRef page = pm->AllocatePage(PageType::kTableBlob);
        std::memcpy(page->Data(), "appended", 8);
        pm->Commit();
        EXPECT_EQ(Faults(*pm), std::vector<std::string>{});
        pm.reset();

        std::vector<uint8_t> after = Bytes();
        // Committing through the appended store must leave the prefix bytes of the host file
        // unchanged.
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + prefix, after.begin()));  // the host file is kept
        auto reopened = OpenStore("secret");
        EXPECT_EQ(std::memcmp(reopened->ReadPage(page->number)->Data(), "appended", 8), 0);
    }
}

TEST_F(PageManagerTest, InterruptedCommitLeavesStateOneAndNeedsRepair) {
    CreateStore();
    // This is the state byte. A correct close writes 2, and 1 is the value an interrupted commit
    // leaves behind.
    PutFileBytes(*m_memory, m_path, 42, {1});
    auto pm = OpenStore();
    EXPECT_TRUE(pm->NeedsRepair());
    EXPECT_EQ(pm->StateByte(), 1);
}

TEST_F(PageManagerTest, OldVersionNeedsRepair) {
    CreateStore();
    std::vector<uint8_t> version(8);
    // Versions below 3.0 need repair, and 3.0 and above do not. The last value is the store's own
    // version, so the file ends as it started.
    const double kVersions[] = {2.99, 1.0, 3.0, 5.13};
    const bool kNeedsRepair[] = {true, true, false, false};
    for (int i = 0; i < 4; ++i) {
        StoreLE<double>(version.data(), kVersions[i]);
        // The version is stored as a little-endian double at offset 18.
        PutFileBytes(*m_memory, m_path, 18, version);
        EXPECT_EQ(OpenStore()->NeedsRepair(), kNeedsRepair[i]) << kVersions[i];
    }
}

TEST_F(PageManagerTest, ReadOnlyAttributeOpensReadOnlyAndNothingIsWritten) {
    CreateStore();
    const std::vector<uint8_t> before = Bytes();
    const uint64_t writesBefore = m_fs.writes;
    // With this flag, the wrapping file system refuses every non-read-only open and reports the
    // file as read-only. The page manager must therefore fall back to read-only rather than fail.
    m_fs.readOnlyAttribute = true;
    auto pm = OpenStore();
    EXPECT_TRUE(pm->IsReadOnly());
    EXPECT_TRUE(pm->GetFile().IsReadOnly());
    EXPECT_EQ(pm->ReadPage(4)->Type(), PageType::kTableList);
    EXPECT_EQ(NativeCodeOf([&] { pm->AllocatePage(PageType::kTableRecord); }), native::kStoreReadOnly);
    PageRef page = pm->ReadPage(5);
    page->Data()[0] = 42;
    EXPECT_EQ(NativeCodeOf([&] { pm->MarkDirty(page); }), native::kStoreReadOnly);
    EXPECT_EQ(pm->ReadPage(5)->Data()[0], 0);  // the change made in place is not kept
    EXPECT_EQ(NativeCodeOf([&] { pm->ReleasePage(4); }), native::kStoreReadOnly);
    // A read-only store still hands out an object number. The test checks only its range, because
    // the number may not be stored.
    uint32_t number = pm->NextObjectNumber();
    EXPECT_GE(number, 1u);
    EXPECT_LT(number, 10000u);
    // Commit on a read-only store succeeds, and the write counter below shows it writes nothing.
    pm->Commit();
    pm.reset();
    EXPECT_EQ(m_fs.writes, writesBefore);
    EXPECT_EQ(Bytes(), before);
}

TEST_F(PageManagerTest, ReadOnlyOptionNeverWrites) {
    CreateStore();
    const uint64_t writesBefore = m_fs.writes;
    auto pm = OpenStore({}, true);
    EXPECT_TRUE(pm->IsReadOnly());
    EXPECT_EQ(NativeCodeOf([&] { pm->TruncateFreeTail(); }), native::kStoreReadOnly);
    pm.reset();
    EXPECT_EQ(m_fs.writes, writesBefore);
}

TEST_F(PageManagerTest, HeaderLockHeldElsewhereMeansDatabaseIsLocked) {
    CreateStore();
    // This setting is global to PageManager. It is cut to 3 retries so the lock failure comes
    // quickly, and it is reset to 0 at the end so later tests do not inherit it.
    PageManager::SetLockRetriesForTesting(3);
    auto other = m_memory->Open(m_path, OpenMode::kReadWrite);
    // A second handle takes the header lock byte exclusively, standing in for another process
    // holding the store.
    ASSERT_TRUE(other->TryLockByte(360, true));
    std::string text;
    EXPECT_EQ(NativeCodeOf([&] { OpenStore(); }, &text), native::kDatabaseLocked);
    EXPECT_EQ(text, "Database is locked");
    other->UnlockByte(360);
    auto pm = OpenStore();

    // A writer that cannot take the lock for its first change.
    ASSERT_TRUE(other->TryLockByte(360, true));
    EXPECT_EQ(NativeCodeOf([&] { pm->AllocatePage(PageType::kTableRecord); }), native::kDatabaseLocked);
    // A failed first change must leave no pending changes, so the retry after the unlock starts
    // clean.
    EXPECT_FALSE(pm->HasChanges());
    other->UnlockByte(360);
    EXPECT_NO_THROW(pm->AllocatePage(PageType::kTableRecord));
    pm->Commit();
    PageManager::SetLockRetriesForTesting(0);
}

TEST_F(PageManagerTest, ExclusiveOpenKeepsOthersOut) {
    CreateStore();
    PageManager::OpenOptions options;
    options.exclusive = true;
    auto pm = PageManager::Open(m_fs, m_path, options);
    EXPECT_FALSE(pm->IsReadOnly());
    std::string text;
    // While the exclusive handle is open, a second open fails at file level rather than at the
    // lock byte.
    EXPECT_EQ(NativeCodeOf([&] { OpenStore(); }, &text), native::kFileOpen);
    EXPECT_NE(text.find("Error code: 32"), std::string::npos) << text;
    pm.reset();
    EXPECT_NO_THROW(OpenStore());
}

TEST_F(PageManagerTest, NextObjectNumberCountsInTheFile) {
    auto pm = CreateStore();
    EXPECT_EQ(pm->NextObjectNumber(), 1u);
    EXPECT_EQ(pm->NextObjectNumber(), 2u);
    pm.reset();
    // Bytes 376-379 hold the last number handed out, so the reopened store continues from 3.
    EXPECT_EQ(LoadLE<uint32_t>(Bytes().data() + 376), 2u);
    EXPECT_EQ(OpenStore()->NextObjectNumber(), 3u);

    PageManager::SetLockRetriesForTesting(2);
    auto other = m_memory->Open(m_path, OpenMode::kReadWrite);
    ASSERT_TRUE(other->TryLockByte(376, true));
    std::string text;
    // An exclusive lock on byte 376 blocks reading and advancing the counter, although the open
    // itself succeeds.
    EXPECT_EQ(NativeCodeOf([&] { OpenStore()->NextObjectNumber(); }, &text), native::kNextObjectIdLocked);
    EXPECT_EQ(text, "Cannot get NextObjectID. File area is Locked.");
    PageManager::SetLockRetriesForTesting(0);
}

TEST_F(PageManagerTest, CreateRefusesUnusableGeometry) {
    // A 64-byte page cannot hold the layout, and extents of zero pages are refused as well.
    EXPECT_EQ(NativeCodeOf([&] { CreateStore({}, 64); }), native::kInvalidDatabaseFormat);
    EXPECT_EQ(NativeCodeOf([&] { CreateStore({}, 4096, 0); }), native::kInvalidDatabaseFormat);
}

// On disk: a file without write permission opens read only, whoever runs the test.
TEST(PageManagerDiskTest, ReadOnlyFileOnDiskOpensReadOnly) {
    // The process id is put in the directory name so that concurrent runs do not share the file.
    auto dir = std::filesystem::temp_directory_path() / ("h3-pages-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string path = (dir / "store.abs").string();
    FileSystem& fs = FileSystem::Default();
    {
        PageManager::CreateOptions options;
        options.password.password = "disk";
        auto pm = CreateStoreFile(fs, path, options);
        PageRef page = pm->AllocatePage(PageType::kTableRecord);
        std::memcpy(page->Data(), "on disk", 7);
        pm->Commit();
    }
    ::chmod(path.c_str(), 0444);
    {
        PageManager::OpenOptions options;
        options.password.password = "disk";
        auto pm = PageManager::Open(fs, path, options);
        EXPECT_TRUE(pm->IsReadOnly());
        // Page 5 is the first page allocated after the catalogue, so it holds the record written
        // above.
        EXPECT_EQ(std::memcmp(pm->ReadPage(5)->Data(), "on disk", 7), 0);
        EXPECT_THROW(pm->AllocatePage(PageType::kTableRecord), EABSException);
    }
    ::chmod(path.c_str(), 0644);
    {
        PageManager::OpenOptions options;
        options.password.password = "disk";
        auto pm = PageManager::Open(fs, path, options);
        EXPECT_FALSE(pm->IsReadOnly());
        // After write permission is restored, the file opens writable and shows no faults from the
        // read-only session.
        EXPECT_EQ(StoreFileFaults(*pm), std::vector<std::string>{});
    }
    // The temporary directory is removed only when the test reaches this line.
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace quorvane::test
