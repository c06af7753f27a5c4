// Derived rows written in batches: a commit every batch of rows, none of the caller's transaction, and
// the rows posted before an error kept.
#include <gtest/gtest.h>

#include "analysis/RowBatches.h"
#include "tests/analysis/AnalysisStoreFixture.h"

namespace hadr::test {
namespace {

class RowBatchesTest : public AnalysisStoreFixture {
protected:
    void Write(RowBatches& batches, const std::string& word) {
        batches.Writing();
        m_data->WordTAB.Append();
        m_data->WordTAB.FieldByName("Word").SetAsString(word);
        m_data->WordTAB.Post();
        batches.Wrote();
    }
    size_t Stored() { return ReadTable("WordList", {"Word"}).size(); }
};

TEST_F(RowBatchesTest, EveryFullBatchIsCommitted) {
    quorvane::TABSDatabase& dictionary = m_data->ExternalDict;
    RowBatches batches(dictionary, 3);
    std::vector<bool> open;
    for (int i = 0; i < 7; ++i) {
        Write(batches, "w" + std::to_string(i));
        open.push_back(dictionary.InTransaction());
    }
    // Rows 3 and 6 fill a batch: committed at once; the seventh waits for Finish.
    EXPECT_EQ(open, (std::vector<bool>{true, true, false, true, true, false, true}));
    batches.Finish();
    EXPECT_FALSE(dictionary.InTransaction());
    EXPECT_EQ(Stored(), 7u);
}

TEST_F(RowBatchesTest, ACallersTransactionIsJoinedAndLeftOpen) {
    quorvane::TABSDatabase& dictionary = m_data->ExternalDict;
    dictionary.StartTransaction();
    {
        RowBatches batches(dictionary, 2);
        for (int i = 0; i < 5; ++i) Write(batches, "w" + std::to_string(i));
        batches.Finish();
        EXPECT_TRUE(dictionary.InTransaction());
    }
    EXPECT_TRUE(dictionary.InTransaction());
    dictionary.Rollback();
    m_data->WordTAB.Close();
    m_data->WordTAB.Open();
    EXPECT_EQ(Stored(), 0u);
}

TEST_F(RowBatchesTest, RowsPostedBeforeAnErrorStay) {
    try {
        RowBatches batches(m_data->ExternalDict, 10);
        Write(batches, "kept1");
        Write(batches, "kept2");
        throw std::runtime_error("stopped");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(m_data->ExternalDict.InTransaction());
    EXPECT_EQ(Stored(), 2u);
}

}  // namespace
}  // namespace hadr::test
