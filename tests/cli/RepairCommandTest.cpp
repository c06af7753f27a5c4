// hadr-cli repair and compact, run in-process on an in-memory file system.
#include <gtest/gtest.h>

#include "store/file/PageManager.h"
#include "store/file/Schema.h"
#include "store/platform/Collation.h"
#include "tests/cli/RepairTestStore.h"

namespace hadr::cli::test {
namespace {

// The empty subclass only gives these tests their suite name over the shared fixture.
class RepairCommandTest : public MaintenanceCliTest {};

TEST_F(RepairCommandTest, RepairAndCompactRebuildTheStore) {
    for (const char* verb : {"repair", "compact"}) {
        SCOPED_TRACE(verb);
        // Each verb gets a fresh store: 500 records under cipher code 4. The store is removed at
        // the end of the loop so the next verb starts over.
        MakeStore("pw", 4, 500);
        {
            // Most records go, leaving half-empty pages behind.
            std::shared_ptr<quorvane::Store> store = Open("pw");
            std::shared_ptr<quorvane::StoredTable> table = store->OpenTable("T");
            std::unique_ptr<quorvane::TableCursor> cursor = table->NewCursor(-1);
            std::vector<quorvane::RecordRef> refs;
            // References are collected first and deleted afterwards, so the cursor never walks a
            // table that is being changed.
            for (bool ok = cursor->First(); ok; ok = cursor->Next()) refs.push_back(cursor->Current());
            for (size_t i = 0; i < refs.size(); ++i)
                if (i % 5 != 0) table->Delete(refs[i]);
        }
        const size_t before = Bytes().size();
        const InProcessRun run = Run({verb, kStore, "--password", "pw"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "The store was rebuilt.\n");
        EXPECT_EQ(run.err, "");
        // Rebuilding must shrink the file, keep 100 records and cipher code 4, and leave no ".tmp"
        // file behind.
        EXPECT_LT(Bytes().size(), before);
        EXPECT_EQ(RecordCount("pw"), 100u);
        EXPECT_EQ(Open("pw")->CipherCode(), 4);
        EXPECT_FALSE(m_fs->Exists(std::string(kStore) + ".tmp"));
        m_fs->Remove(kStore);
    }
}

TEST_F(RepairCommandTest, LostFieldsArePrintedLineByLine) {
    MakeStore("", 0, 1);
    // The memo's blob page is destroyed.
    std::shared_ptr<quorvane::Store> store = Open("");
    uint32_t blobPage = 0;
    // The loop keeps the highest blob page it finds. A result of 0 stands for "none found".
    for (uint32_t p = 0; p < store->Pages().PageCount(); ++p) {
        quorvane::Page raw;
        raw.bytes = store->Pages().ReadRawPage(p);
        if (raw.Type() == quorvane::PageType::kTableBlob) blobPage = p;
    }
    store.reset();
    ASSERT_NE(blobPage, 0u);
    // The page is overwritten directly in the file at kPagesOffset + page * 4096. The ull keeps
    // that product from wrapping in 32 bits.
    std::vector<uint8_t> zeros(4096, 0);
    m_fs->Open(kStore, quorvane::OpenMode::kReadWrite)
        ->Write(quorvane::kPagesOffset + blobPage * 4096ull, zeros.data(), zeros.size());

    // The empty environment password matches the store's. The lost memo is reported, and the
    // record is still copied with a null Memo.
    const InProcessRun run = Run({"repair", kStore}, "");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "Error copying table \"T\". Record #1, field 'Memo' was copied with Null value due to error: Cannot "
              "find blob field - Native error: 10424\n"
              "The store was rebuilt.\n");
    EXPECT_EQ(RecordCount(""), 1u);
}

// In every case the file's bytes must stay identical and no ".tmp" may remain. The prompt may be
// used only when neither the flag nor the environment gives a password, and not at all for a
// missing file.
TEST_F(RepairCommandTest, RefusalsLeaveTheStoreAlone) {
    MakeStore("right", 0, 10);
    const std::string before = Bytes();
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::optional<std::string> prompted;
        const char* errStart;
        int prompts;
    };
    const Case cases[] = {
        {"wrong password",
         {"repair", kStore, "--password", "wrong"},
         std::nullopt,
         "Cannot open database because incorrect password - Native error: 30445",
         0},
        {"wrong password at the prompt",
         {"compact", kStore},
         "wrong",
         "Cannot open database because incorrect password",
         1},
        {"nothing typed at the prompt", {"repair", kStore}, std::nullopt, "No password given.", 1},
        {"missing file, asked nothing",
         {"repair", "/data/none.abs"},
         "right",
         "Database file '/data/none.abs' does not exist",
         0},
        {"no store named", {"repair"}, "right", "Usage: hadr-cli repair STORE", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const InProcessRun run = Run(c.args, std::nullopt, c.prompted);
        EXPECT_EQ(run.status, kExitRefused);
        // rfind(x, 0) == 0 means the message starts with errStart.
        EXPECT_EQ(run.err.rfind(c.errStart, 0), 0u) << run.err;
        EXPECT_EQ(run.prompts, c.prompts);
        EXPECT_EQ(Bytes(), before);
        EXPECT_FALSE(m_fs->Exists(std::string(kStore) + ".tmp"));
    }
}

// This comparison orders strings by bytes alone and ignores the third argument. While it is
// installed, the index is written in that order.
int ByteOrder(std::string_view a, std::string_view b, bool) {
    return a.compare(b);
}

// A store whose string index an older build wrote in byte order (as it did under a C locale): check
// names the misplaced entries, and repair rebuilds the index in the collation's order.
TEST_F(RepairCommandTest, AnIndexWrittenInByteOrderIsReportedAndRebuilt) {
    quorvane::Store::CreateFile(*m_fs, kStore, {});
    {
        const quorvane::ScopedTextComparisonForTesting byteOrder(ByteOrder);
        std::shared_ptr<quorvane::Store> store = Open("");
        quorvane::TableSchema schema;
        quorvane::FieldDef name;
        name.name = "Name";
        name.size = 20;
        schema.fields = {name};
        schema.indexes = {quorvane::MakeIndexDef("ByName", "Name"),
                          quorvane::MakeIndexDef("ByNameNoCase", "Name", {}, "Name")};
        store->CreateTable("T", schema);
        std::shared_ptr<quorvane::StoredTable> table = store->OpenTable("T");
        store->BeginTransaction();
        for (int i = 0; i < 200; ++i) {
            // Mixed case, a non-ASCII byte and an apostrophe make byte order and collation
            // disagree. The i % 7 suffix gives each of the 8 words 7 variants, for 1600 records in
            // all.
            for (const char* word : {"alpha", "Beta", "\xE9mile", "Zeta", "abc", "ABC", "O'Neil", "ONeil"}) {
                quorvane::Record record{quorvane::Value::String(word + std::to_string(i % 7))};
                table->Insert(record);
            }
        }
        store->Commit();
    }
    const InProcessRun before = Run({"check", kStore}, "");
    // check reports misplaced index entries with kExitFaults, and after repair it must report
    // none.
    EXPECT_EQ(before.status, kExitFaults);
    EXPECT_NE(before.out.find("Index integrity violated"), std::string::npos) << before.out;

    const InProcessRun repair = Run({"repair", kStore}, "");
    EXPECT_EQ(repair.status, kExitOk) << repair.err;
    EXPECT_EQ(repair.out, "The store was rebuilt.\n");
    const InProcessRun after = Run({"check", kStore}, "");
    EXPECT_EQ(after.status, kExitOk) << after.out;
    EXPECT_EQ(after.out, "No faults found.\n");

    // The rebuilt index delivers the collation's order.
    std::shared_ptr<quorvane::Store> store = Open("");
    std::shared_ptr<quorvane::StoredTable> table = store->OpenTable("T");
    // Every adjacent pair from this index cursor must be in order under CompareLocale with false
    // as its third argument.
    std::unique_ptr<quorvane::TableCursor> cursor = table->NewCursor(0);
    std::vector<std::string> names;
    for (bool ok = cursor->First(); ok; ok = cursor->Next()) names.push_back(table->Read(cursor->Current())[0].s);
    ASSERT_EQ(names.size(), 1600u);
    for (size_t i = 1; i < names.size(); ++i) ASSERT_LE(quorvane::CompareLocale(names[i - 1], names[i], false), 0) << i;
}

}  // namespace
}  // namespace hadr::cli::test
