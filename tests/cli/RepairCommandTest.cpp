// hadr-cli repair and compact, run in-process on an in-memory file system.
#include <gtest/gtest.h>

#include "store/file/PageManager.h"
#include "tests/cli/RepairTestStore.h"

namespace hadr::cli::test {
namespace {

class RepairCommandTest : public MaintenanceCliTest {};

TEST_F(RepairCommandTest, RepairAndCompactRebuildTheStore) {
    for (const char* verb : {"repair", "compact"}) {
        SCOPED_TRACE(verb);
        MakeStore("pw", 4, 500);
        {
            // Most records go, leaving half-empty pages behind.
            std::shared_ptr<quorvane::Store> store = Open("pw");
            std::shared_ptr<quorvane::StoredTable> table = store->OpenTable("T");
            std::unique_ptr<quorvane::TableCursor> cursor = table->NewCursor(-1);
            std::vector<quorvane::RecordRef> refs;
            for (bool ok = cursor->First(); ok; ok = cursor->Next()) refs.push_back(cursor->Current());
            for (size_t i = 0; i < refs.size(); ++i)
                if (i % 5 != 0) table->Delete(refs[i]);
        }
        const size_t before = Bytes().size();
        const InProcessRun run = Run({verb, kStore, "--password", "pw"});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "The store was rebuilt.\n");
        EXPECT_EQ(run.err, "");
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
    for (uint32_t p = 0; p < store->Pages().PageCount(); ++p) {
        quorvane::Page raw;
        raw.bytes = store->Pages().ReadRawPage(p);
        if (raw.Type() == quorvane::PageType::kTableBlob) blobPage = p;
    }
    store.reset();
    ASSERT_NE(blobPage, 0u);
    std::vector<uint8_t> zeros(4096, 0);
    m_fs->Open(kStore, quorvane::OpenMode::kReadWrite)
        ->Write(quorvane::kPagesOffset + blobPage * 4096ull, zeros.data(), zeros.size());

    const InProcessRun run = Run({"repair", kStore}, "");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "Error copying table \"T\". Record #1, field 'Memo' was copied with Null value due to error: Cannot "
              "find blob field - Native error: 10424\n"
              "The store was rebuilt.\n");
    EXPECT_EQ(RecordCount(""), 1u);
}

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
        EXPECT_EQ(run.err.rfind(c.errStart, 0), 0u) << run.err;
        EXPECT_EQ(run.prompts, c.prompts);
        EXPECT_EQ(Bytes(), before);
        EXPECT_FALSE(m_fs->Exists(std::string(kStore) + ".tmp"));
    }
}

}  // namespace
}  // namespace hadr::cli::test
