// The grid adapter over a dataset: rows fetched in chunks without disturbing the current record,
// silence between DisableControls and EnableControls, edits reaching the row on show, and Qt's own
// model checks across opening, changing and closing the dataset.
#include <gtest/gtest-spi.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "tests/support/store/ComponentsFixture.h"
#include "tests/support/ui/FailOnQtWarnings.h"
#include "tests/support/ui/QtTestApplication.h"
#include "ui/DataSetTableModel.h"

namespace hadr::ui {
namespace {

using quorvane::TABSTable;

// Each test gets the Qt application and an empty People table in database Db, which People then
// fills and opens through the given index.
class DataSetTableModelTest : public quorvane::test::ComponentsFixture {
protected:
    DataSetTableModelTest() {
        test::TestApplication();
        Database("Db");
        CreatePeople("Db");
    }

    // Persons "P0000".."P(n-1)" with ages 0..n-1 and Active on even ages.
    TABSTable& People(int count, const std::string& index = "ByName") {
        // Names are zero-padded, so i = 7 gives "P0007" and ByName order matches insertion order:
        // row i holds person i. First leaves record 1 current.
        TABSTable& table = Table("Db", "People", index);
        for (int i = 0; i < count; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "P%04d", i);
            AddPerson(table, name, i, std::nullopt, i % 2 == 0);
        }
        table.First();
        return table;
    }

    static QString Text(const DataSetTableModel& model, int row, int column) {
        return model.data(model.index(row, column)).toString();
    }
};

TEST_F(DataSetTableModelTest, OpensWithoutReadingAndFetchesOneChunkPerShownRegion) {
    TABSTable& table = People(1000);
    DataSetTableModel model;
    // The row count comes from the dataset without reading any record, so no chunk is fetched yet.
    model.SetDataSet(&table, {{"Name", "Name"}, {"Age", "Age"}});
    EXPECT_EQ(model.rowCount(), 1000);
    EXPECT_EQ(model.ChunksFetched(), 0);

    struct Case {
        int row;
        int chunksAfter;
    };
    // Counts accumulate: 500 fetches a chunk, 501 lies in it, 0 and 999 each need their own, 512 a
    // fourth, and 511 is already covered.
    const Case cases[] = {{500, 1}, {501, 1}, {0, 2}, {999, 3}, {512, 4}, {511, 4}};
    for (const Case& c : cases) {
        char expected[16];
        std::snprintf(expected, sizeof expected, "P%04d", c.row);
        EXPECT_EQ(Text(model, c.row, 0), QString(expected)) << "row " << c.row;
        EXPECT_EQ(model.ChunksFetched(), c.chunksAfter) << "row " << c.row;
    }
    // The grid's reading leaves the user's record where it was.
    EXPECT_EQ(table.RecNo(), 1);
    // RecNo is 1-based: record 1 is row 0, P0000, where First put it before the fetches.
    EXPECT_EQ(table.FieldByName("Name").AsString(), "P0000");
}

TEST_F(DataSetTableModelTest, FetchingKeepsAMiddleCurrentRecordAndDoesNotResetOtherGrids) {
    TABSTable& table = People(300);
    // SetRecNo is 1-based, so record 150 is row 149, as CurrentRow reports below; fetching rows
    // 299 and 0 must leave it there.
    table.SetRecNo(150);
    DataSetTableModel model;
    model.SetDataSet(&table, {{"Name", {}}});
    DataSetTableModel other;
    other.SetDataSet(&table, {{"Name", {}}});
    // A second model on the same dataset: fetching through the first must not reach it as a reset.
    QSignalSpy otherResets(&other, &QAbstractItemModel::modelReset);

    EXPECT_EQ(Text(model, 299, 0), "P0299");
    EXPECT_EQ(Text(model, 0, 0), "P0000");
    EXPECT_EQ(table.RecNo(), 150);
    EXPECT_EQ(model.CurrentRow(), 149);
    EXPECT_EQ(otherResets.count(), 0);
}

TEST_F(DataSetTableModelTest, ShowsBooleansAsCheckStatesAndNumbersRows) {
    TABSTable& table = People(3);
    DataSetTableModel model;
    model.SetDataSet(&table, {{"Name", "Who"}, {"Active", "On"}});
    // The row number column goes first, so the fields shift to columns 1 and 2 and columnCount
    // becomes 3.
    model.SetRowNumberColumn(true);
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "No.");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Who");
    // kFieldNameRole gives the field behind the column, not its title "On".
    EXPECT_EQ(model.headerData(2, Qt::Horizontal, DataSetTableModel::kFieldNameRole).toString(), "Active");
    EXPECT_EQ(model.data(model.index(2, 0)).toInt(), 3);
    // Row 0 has age 0, so Active is true; row 1 has age 1, so false. A boolean column gives check
    // states and no display text.
    EXPECT_EQ(model.data(model.index(0, 2), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(model.data(model.index(1, 2), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_FALSE(model.data(model.index(1, 2), Qt::DisplayRole).isValid());
}

TEST_F(DataSetTableModelTest, UnknownColumnsAreLeftOutAndNoColumnsMeansEveryField) {
    TABSTable& table = People(2);
    DataSetTableModel model;
    // "Nope" is no field of People and is dropped, leaving Age as the only column.
    model.SetDataSet(&table, {{"Nope", {}}, {"Age", {}}});
    ASSERT_EQ(model.columnCount(), 1);
    EXPECT_EQ(model.FieldNameAt(0), "Age");
    model.SetDataSet(&table);
    EXPECT_EQ(model.columnCount(), table.FieldCount());
}

TEST_F(DataSetTableModelTest, StaysQuietWhileControlsAreDisabled) {
    TABSTable& table = People(10);
    DataSetTableModel model;
    model.SetDataSet(&table, {{"Name", {}}});
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

    table.DisableControls();
    // Two records added while controls are disabled; both names sort before "P0000" in ByName.
    AddPerson(table, "A-first", 99);
    AddPerson(table, "A-second", 98);
    EXPECT_EQ(model.rowCount(), 10);
    // A repaint during the bulk operation must not move the dataset under it.
    int before = model.ChunksFetched();
    model.data(model.index(5, 0));
    EXPECT_EQ(model.ChunksFetched(), before);
    EXPECT_EQ(resets.count(), 0);

    table.EnableControls();
    // EnableControls brings one reset for both additions, after which the count is 12 and A-first
    // leads.
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(model.rowCount(), 12);
    EXPECT_EQ(Text(model, 0, 0), "A-first");
}

TEST_F(DataSetTableModelTest, AnEditShowsInItsRowAndNoFetchPostsIt) {
    TABSTable& table = People(200);
    table.SetRecNo(3);
    DataSetTableModel model;
    model.SetDataSet(&table, {{"Name", {}}});
    EXPECT_EQ(Text(model, 2, 0), "P0002");
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

    // The dataset stays in edit state; the change reaches row 2 through dataChanged while still
    // unposted.
    table.Edit();
    table.FieldByName("Name").SetAsString("P0002x");
    EXPECT_GE(changes.count(), 1);
    EXPECT_EQ(Text(model, 2, 0), "P0002x");
    // Rows not yet read stay empty rather than posting the edit by moving the dataset.
    EXPECT_FALSE(model.data(model.index(150, 0)).isValid());
    EXPECT_EQ(table.State(), quorvane::dsEdit);
    table.Cancel();
    EXPECT_EQ(Text(model, 2, 0), "P0002");
}

TEST_F(DataSetTableModelTest, FollowsTheCurrentRecordAndMovesItOnRequest) {
    TABSTable& table = People(100);
    DataSetTableModel model;
    model.SetDataSet(&table, {{"Name", {}}});
    QSignalSpy moves(&model, &DataSetTableModel::CurrentRowChanged);
    // From record 1, MoveBy(5) reaches row 5; MoveToRow then moves the dataset itself, and each
    // change emits CurrentRowChanged once, two in all.
    table.MoveBy(5);
    EXPECT_EQ(model.CurrentRow(), 5);
    model.MoveToRow(70);
    EXPECT_EQ(table.FieldByName("Name").AsString(), "P0070");
    EXPECT_EQ(model.CurrentRow(), 70);
    EXPECT_EQ(moves.count(), 2);
}

TEST_F(DataSetTableModelTest, PassesQtModelChecksThroughOpenChangeReorderAndClose) {
    TABSTable& table = People(150);
    DataSetTableModel model;
    // The trap comes before the tester, so the checks the tester runs at construction and on later
    // signals already fail the test.
    test::FailOnQtWarnings failOnWarnings;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    model.SetDataSet(&table, {{"Name", {}}, {"Age", {}}, {"Active", {}}});
    model.SetRowNumberColumn(true);
    // Reads every 37th row so several chunks are cached before the dataset changes under them.
    for (int row = 0; row < model.rowCount(); row += 37) model.data(model.index(row, 1));

    AddPerson(table, "Zed", 1);
    EXPECT_EQ(model.rowCount(), 151);
    // Column 1 is Name because the row number takes column 0; under ByIdDesc the test expects Zed,
    // added last, first.
    table.SetIndexName("ByIdDesc");
    table.First();
    EXPECT_EQ(Text(model, 0, 1), "Zed");
    table.Delete();
    EXPECT_EQ(model.rowCount(), 150);
    table.Close();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 4);  // the requested columns stay as titles
    table.Open();
    EXPECT_EQ(model.rowCount(), 150);
}

// The order's positions are read while the event loop is idle; records added and taken between the
// slices leave every jump where a walk would land.
TEST_F(DataSetTableModelTest, ReadsPositionsWhileIdleAndJumpsRightAfterChangesBetweenSlices) {
    TABSTable& table = People(3000);
    DataSetTableModel model;
    model.SetDataSet(&table, {{"Name", {}}});
    // Reading starts with SetDataSet and runs in slices on event-loop turns, with changes made
    // between slices.
    EXPECT_TRUE(model.PreparingPositions());
    QCoreApplication::processEvents();
    AddPerson(table, "P0500a", 1);
    QCoreApplication::processEvents();
    table.First();
    // With P0000 gone and P0500a after P0500, row 498 holds P0499 and row 500 P0500a; the total is
    // back to 3000.
    table.Delete();  // P0000
    // Turns are capped so a reading that never ends fails the test instead of hanging it.
    for (int turn = 0; turn < 10000 && model.PreparingPositions(); ++turn) QCoreApplication::processEvents();
    EXPECT_FALSE(model.PreparingPositions());

    struct Jump {
        int row;
        const char* name;
    };
    for (const Jump& jump : {Jump{0, "P0001"}, Jump{498, "P0499"}, Jump{499, "P0500"}, Jump{500, "P0500a"},
                             Jump{501, "P0501"}, Jump{2999, "P2999"}, Jump{1700, "P1700"}}) {
        model.MoveToRow(jump.row);
        EXPECT_EQ(table.FieldByName("Name").AsString(), jump.name) << jump.row;
        EXPECT_EQ(table.RecNo(), jump.row + 1);
    }
    // A filtered view has no positions to read: the reading stops at the first turn.
    table.SetFilter("Age < 10");
    table.SetFiltered(true);
    for (int turn = 0; turn < 3 && model.PreparingPositions(); ++turn) QCoreApplication::processEvents();
    EXPECT_FALSE(model.PreparingPositions());
}

// The model checks fail a test: a model answering a check state Qt does not know is caught.
TEST(ModelCheckTest, ABrokenModelFailsTheTest) {
    test::TestApplication();
    class BrokenModel : public QAbstractTableModel {
    public:
        int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 2; }
        int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 1; }
        QVariant data(const QModelIndex&, int role) const override {
            // 5 is no Qt::CheckState value, which QAbstractItemModelTester reports as a
            // qt.modeltest warning.
            return role == Qt::CheckStateRole ? QVariant(5) : QVariant();
        }
    };
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        BrokenModel model;
        test::FailOnQtWarnings failOnWarnings;
        // The tester checks the model at construction, while the trap is installed.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    ASSERT_GE(failures.size(), 1);
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("qt.modeltest"), std::string::npos)
        << failures.GetTestPartResult(0).message();
}

}  // namespace
}  // namespace hadr::ui
