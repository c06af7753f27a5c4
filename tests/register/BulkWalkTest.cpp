#include <gtest/gtest.h>

#include <stdexcept>

#include "register/BulkWalk.h"
#include "register/DataSetRegisterView.h"
#include "store/components/TABSTable.h"
#include "store/file/PageManager.h"
#include "store/file/Store.h"
#include "tests/support/register/RegisterStoreFixture.h"

namespace hadr {
namespace {

using quorvane::TABSTable;
using quorvane::TDataSet;

// prefix + text (a literal added to a temporary string trips a false -Wrestrict warning in g++ 12).
std::string Prefixed(const std::string& prefix, const std::string& text) {
    return prefix + text;
}

class BulkWalkTest : public test::RegisterStoreFixture {
protected:
    // Five records: sources A to E, stamps in current format, start dates one day apart.
    void AddFive() {
        const char* sources[] = {"A", "B", "C", "D", "E"};
        for (int i = 0; i < 5; ++i) {
            m_recnos.push_back(
                AddRecord({{"Source", sources[i]},
                           {"DayChkSq", Prefixed("0000", std::to_string(i + 1)) + "-PRIM-0" + std::to_string(i)},
                           {"REFERDATE", Prefixed("2/", std::to_string(10 + i)) + "/2008"}}));
        }
    }
    uint32_t Commits() { return m_data->RegisterData.GetStore().Pages().CommitCounter(); }

    TABSTable& View() { return m_data->RegisterTable; }
    std::vector<int> m_recnos;
};

const BulkPick kEvery = [](TDataSet&) { return true; };

struct OrderCase {
    const char* index;
    const char* field;
    const char* prefix;  // put in front of the old value: moves every record past the others
};

// The store moves an edited record to its new place in the order; a walk that edits as it goes then
// skips the records it jumped over.
TEST_F(BulkWalkTest, ChangesEveryRecordWhenTheOrderUsesTheFieldItSets) {
    const OrderCase cases[] = {
        {"Source", "Source", "Z"},       // ascending: each record jumps to the end
        {"DaySeq", "DayChkSq", "0"},     // descending: each record jumps to the end
        {"RDate", "Source", "Z"},        // Source is the order's last key field
        {"ReferDate", "DayChkSq", "0"},  // DayChkSq descending within the day
    };
    AddFive();
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.index);
        View().SetIndexName(c.index);
        const std::vector<std::string> before = Column(c.field);
        BulkWalkResult result = RunBulkWalk(View(), kEvery, [&](TDataSet& view, size_t) {
            view.FieldByName(c.field).SetAsString(Prefixed(c.prefix, view.FieldByName(c.field).AsString()));
            return true;
        });
        EXPECT_EQ(result.picked, 5u);
        EXPECT_EQ(result.changed, 5u);
        for (int recno : m_recnos) EXPECT_EQ(StoredText(recno, c.field).substr(0, 1), c.prefix) << recno;
        // Put the values back for the next order.
        RunBulkWalk(View(), kEvery, [&](TDataSet& view, size_t) {
            view.FieldByName(c.field).SetAsString(view.FieldByName(c.field).AsString().substr(1));
            return true;
        });
        std::vector<std::string> after = Column(c.field);
        EXPECT_EQ(after, before);
    }
}

// The fault the walk exists for, shown on the same data: editing while walking the Source order
// meets the first record, moves it to the end and finds nothing after it.
TEST_F(BulkWalkTest, AWalkThatEditsAsItGoesSkipsRecordsOnTheSameData) {
    AddFive();
    View().SetIndexName("Source");
    int edited = 0;
    for (View().First(); !View().Eof(); View().Next()) {
        View().Edit();
        View().FieldByName("Source").SetAsString(Prefixed("Z", View().FieldByName("Source").AsString()));
        View().Post();
        ++edited;
    }
    EXPECT_LT(edited, 5);
}

TEST_F(BulkWalkTest, PickAndChangeDecideWhatIsWritten) {
    AddFive();
    View().SetIndexName("RecSeq");
    const uint32_t before = Commits();
    BulkWalkResult result = RunBulkWalk(
        View(), [](TDataSet& view) { return view.FieldByName("Source").AsString() != "C"; },
        [](TDataSet& view, size_t index) {
            if (index == 1) return false;  // the second record picked is left as it was
            view.FieldByName("Source").SetAsString(Prefixed("x", std::to_string(index)));
            return true;
        });
    EXPECT_EQ(result.picked, 4u);
    EXPECT_EQ(result.changed, 3u);
    // RecSeq is RECNO descending: E, D, (C not picked), B, A.
    EXPECT_EQ(Column("Source"), (std::vector<std::string>{"x0", "D", "C", "x2", "x3"}));
    EXPECT_EQ(Commits() - before, 1u);  // three posts, one batch
    EXPECT_EQ(View().State(), quorvane::dsBrowse);
}

TEST_F(BulkWalkTest, CommitsInBatches) {
    for (int i = 0; i < 7; ++i) AddRecord({{"Source", "S"}});
    std::vector<uint32_t> seen;  // the commit counter as each record is changed
    const uint32_t before = Commits();
    BulkWalkOptions options;
    options.batch = 3;
    RunBulkWalk(
        View(), kEvery,
        [&](TDataSet& view, size_t) {
            EXPECT_TRUE(m_data->RegisterData.InTransaction());
            seen.push_back(Commits() - before);
            view.FieldByName("Source").SetAsString("T");
            return true;
        },
        options);
    EXPECT_EQ(seen, (std::vector<uint32_t>{0, 0, 0, 1, 1, 1, 2}));
    EXPECT_EQ(Commits() - before, 3u);
    EXPECT_FALSE(m_data->RegisterData.InTransaction());
}

TEST_F(BulkWalkTest, JoinsTheCallersTransaction) {
    AddFive();
    const uint32_t before = Commits();
    m_data->RegisterData.StartTransaction();
    BulkWalkOptions options;
    options.batch = 2;
    RunBulkWalk(
        View(), kEvery,
        [](TDataSet& view, size_t) {
            view.FieldByName("Source").SetAsString("T");
            return true;
        },
        options);
    EXPECT_TRUE(m_data->RegisterData.InTransaction());
    EXPECT_EQ(Commits(), before);
    m_data->RegisterData.Rollback();
    EXPECT_EQ(StoredText(m_recnos[0], "Source"), "A");
}

TEST_F(BulkWalkTest, WholeRegisterWalkSwitchesTheFilterOffAndBackOn) {
    AddFive();
    View().SetFilter("Source = 'B' OR Source = 'D'");
    View().SetFiltered(true);
    GoTo(m_recnos[3]);
    DataSetRegisterView register_(View());
    for (bool backOn : {true, false}) {
        SCOPED_TRACE(backOn);
        BulkWalkOptions options;
        options.wholeRegister = &register_;
        options.filterBackOn = [&](const RememberedFilter& filter) {
            EXPECT_TRUE(filter.filtered);
            EXPECT_EQ(filter.text, "Source = 'B' OR Source = 'D'");
            return backOn;
        };
        int seen = 0;
        BulkWalkResult result = RunBulkWalk(
            View(),
            [&](TDataSet&) {
                ++seen;
                return false;
            },
            {}, options);
        EXPECT_EQ(seen, 5);
        EXPECT_EQ(result.picked, 0u);
        EXPECT_EQ(View().Filtered(), backOn);
        EXPECT_EQ(View().Filter(), "Source = 'B' OR Source = 'D'");
        View().SetFiltered(true);
    }
}

TEST_F(BulkWalkTest, AViewWalkKeepsTheFilterAndReturnsToTheFormerRecord) {
    AddFive();
    View().SetFilter("Source <> 'C'");
    View().SetFiltered(true);
    GoTo(m_recnos[3]);
    BulkWalkResult result = RunBulkWalk(View(), kEvery, [](TDataSet& view, size_t) {
        // C would come into the view under this name: it is not in the walk.
        view.FieldByName("Source").SetAsString(view.FieldByName("Source").AsString() + "2");
        return true;
    });
    EXPECT_EQ(result.changed, 4u);
    EXPECT_TRUE(View().Filtered());
    EXPECT_EQ(View().FieldByName("RECNO").AsInteger(), m_recnos[3]);
    EXPECT_EQ(StoredText(m_recnos[2], "Source"), "C");
    EXPECT_FALSE(View().ControlsDisabled());
}

TEST_F(BulkWalkTest, AFormerRecordThatLeftTheViewGivesTheFirst) {
    AddFive();
    View().SetIndexName("RecSeq");
    View().SetFilter("Source <> 'Gone'");
    View().SetFiltered(true);
    GoTo(m_recnos[1]);
    RunBulkWalk(
        View(), [](TDataSet& view) { return view.FieldByName("Source").AsString() == "B"; },
        [](TDataSet& view, size_t) {
            view.FieldByName("Source").SetAsString("Gone");
            return true;
        });
    EXPECT_EQ(View().FieldByName("RECNO").AsInteger(), m_recnos[4]);  // first in RECNO descending
}

// An error in the middle: display updates, the filter and the browse state come back; the records
// changed before it stay, those after it are untouched.
TEST_F(BulkWalkTest, AnErrorKeepsWhatWasDoneAndRestoresTheView) {
    for (int i = 0; i < 7; ++i) m_recnos.push_back(AddRecord({{"Source", Prefixed("S", std::to_string(i))}}));
    View().SetIndexName("RecSeq");
    View().SetFilter("Source <> 'none'");
    View().SetFiltered(true);
    DataSetRegisterView register_(View());
    BulkWalkOptions options;
    options.batch = 3;
    options.wholeRegister = &register_;
    options.filterBackOn = [](const RememberedFilter&) { return false; };  // errors put it back regardless
    EXPECT_THROW(RunBulkWalk(
                     View(), kEvery,
                     [](TDataSet& view, size_t index) {
                         if (index == 4) throw std::runtime_error("stop");
                         view.FieldByName("Source").SetAsString("T");
                         return true;
                     },
                     options),
                 std::runtime_error);
    EXPECT_FALSE(View().ControlsDisabled());
    EXPECT_TRUE(View().Filtered());
    EXPECT_EQ(View().State(), quorvane::dsBrowse);
    EXPECT_FALSE(m_data->RegisterData.InTransaction());
    // RecSeq walks from the highest RECNO: the last four were changed (three in the first batch).
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(StoredText(m_recnos[i], "Source"), i >= 3 ? "T" : Prefixed("S", std::to_string(i)));
}

TEST_F(BulkWalkTest, AnErrorWhilePickingChangesNothing) {
    AddFive();
    EXPECT_THROW(RunBulkWalk(
                     View(), [](TDataSet&) -> bool { throw std::runtime_error("pick"); },
                     [](TDataSet&, size_t) { return true; }),
                 std::runtime_error);
    EXPECT_FALSE(View().ControlsDisabled());
    EXPECT_EQ(Column("Source"), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
}

// A write that fails at a batch's commit loses that batch only; the earlier batch is on disk.
TEST_F(BulkWalkTest, AStoreFailureRollsBackTheBatchInProgressOnly) {
    for (int i = 0; i < 6; ++i) m_recnos.push_back(AddRecord({{"Source", "S"}}));
    View().SetIndexName("");
    BulkWalkOptions options;
    options.batch = 3;
    EXPECT_ANY_THROW(RunBulkWalk(
        View(), kEvery,
        [&](TDataSet& view, size_t index) {
            if (index == 5) m_fs->FailAt(quorvane::FileOperation::kWrite, 1);
            view.FieldByName("Source").SetAsString("T");
            return true;
        },
        options));
    m_fs->Disarm();
    EXPECT_FALSE(View().ControlsDisabled());
    EXPECT_EQ(View().State(), quorvane::dsBrowse);
    EXPECT_FALSE(m_data->RegisterData.InTransaction());
    for (int i = 0; i < 6; ++i) EXPECT_EQ(StoredText(m_recnos[i], "Source"), i < 3 ? "T" : "S") << i;
}

TEST_F(BulkWalkTest, AnEmptyViewChangesNothing) {
    BulkWalkResult result = RunBulkWalk(View(), kEvery, [](TDataSet&, size_t) { return true; });
    EXPECT_EQ(result.picked, 0u);
    EXPECT_FALSE(View().ControlsDisabled());
}

}  // namespace
}  // namespace hadr
