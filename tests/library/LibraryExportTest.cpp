// Export to a library: the preview's expression and saved state, "All" and "Selected" with their
// messages and log lines, "Delete After Export", and what a library record receives.
#include <gtest/gtest.h>

#include "library/LibraryExport.h"
#include "library/LibraryTexts.h"
#include "store/common/Dates.h"
#include "tests/library/LibraryFixture.h"

namespace hadr::test {
namespace {

using quorvane::DayNumberFromCivil;

TEST(CriteriaExpressionTest, TheLowestApplyingRowWins) {
    const int32_t from = DayNumberFromCivil(2008, 1, 1);
    const int32_t to = DayNumberFromCivil(2008, 1, 31);
    // Each case sets which date filters apply and a source text. start filters on REFERDATE and
    // end on DISPNOTIFI; when both are set, the DISPNOTIFI range is used. A source adds a LIKE
    // clause, which carries a leading space when it stands alone. A quote inside the source is
    // doubled, so O'Hare becomes O''Hare. With no date filter and an empty source there is no
    // expression at all.
    const struct {
        bool start, end;
        const char* source;
        const char* expression;  // nullptr: none
    } cases[] = {
        {false, false, "", nullptr},
        {false, false, "Web", " Source LIKE '%Web%'"},
        {true, false, "", "REFERDATE >='1/1/2008' and REFERDATE<='1/31/2008'"},
        {true, false, "Web", "REFERDATE >='1/1/2008' and REFERDATE<='1/31/2008' and Source LIKE '%Web%'"},
        {false, true, "", "DISPNOTIFI >='1/1/2008' and DISPNOTIFI<='1/31/2008'"},
        {true, true, "O'Hare", "DISPNOTIFI >='1/1/2008' and DISPNOTIFI<='1/31/2008' and Source LIKE '%O''Hare%'"},
    };
    for (const auto& c : cases) {
        // The braced list follows ExportCriteria's order: start, end, from, to, source. Day
        // numbers are written as month/day/year without leading zeros.
        const std::optional<std::string> expression = CriteriaExpression({c.start, c.end, from, to, c.source});
        if (!c.expression) {
            EXPECT_FALSE(expression);
        } else {
            EXPECT_EQ(expression.value_or("<none>"), c.expression);
        }
    }
}

class LibraryExportTest : public LibraryFixture {
protected:
    // Every export test begins with the template library chosen, so there is always a library to
    // export into.
    LibraryExportTest() { Choose(m_values.libraryTemplatePath); }
    // Appends a register record with a source, a start date and the export mark, and returns its
    // RECNO.
    int Add(const std::string& source, const std::string& start, bool libOut = false) {
        return AddRecord({{"Source", source}, {"REFERDATE", start}, {"LibOut", libOut ? "True" : "False"}});
    }
    // Reads each library record's Source through a private connection, so the data module's own
    // view does not affect the result.
    std::vector<std::string> LibrarySources() {
        std::vector<std::string> sources;
        for (const auto& row : StoreRecords(m_values.libraryTemplatePath, kLibraryPassword, {"Source"}))
            sources.push_back(row[0]);
        return sources;
    }
    // Finds the register record on a fresh table, so the view's filter and order cannot hide it.
    // Returns "<gone>" once the record has been deleted.
    std::string Stored(int recno, const std::string& field) {
        quorvane::TABSTable table;
        table.SetDatabaseName(kRegisterAlias);
        table.SetTableName("Ledgra");
        table.Open();
        const bool found = table.Locate("RECNO", {quorvane::Value::Integer(recno)});
        return found ? table.FieldByName(field).AsString() : "<gone>";
    }
    // Criteria for start dates in January 2008, optionally narrowed to a source.
    ExportCriteria StartDates(const std::string& source = "") {
        return {true, false, DayNumberFromCivil(2008, 1, 1), DayNumberFromCivil(2008, 1, 31), source};
    }
};

TEST_F(LibraryExportTest, AllExportsTheViewOnceAndRestoresTheRegister) {
    Add("Web", "1/5/2008");
    Add("Web", "1/6/2008");
    Add("Phone", "1/7/2008");
    Add("Web", "3/1/2008");
    // The register gets its own index and filter first, so the test can check that export restores
    // them.
    m_data->RegisterTable.SetIndexName("Source");
    m_data->RegisterTable.SetFilter("Source <> ''");
    m_data->RegisterTable.SetFiltered(true);

    // The preview replaces the register's filter with the criteria expression and switches to the
    // ReferDate index. The expression is also kept in m_state.
    ASSERT_TRUE(PreviewExport(m_context, StartDates("Web")));
    EXPECT_EQ(m_data->RegisterTable.Filter(),
              "REFERDATE >='1/1/2008' and REFERDATE<='1/31/2008' and Source LIKE '%Web%'");
    EXPECT_EQ(m_data->RegisterTable.IndexName(), "ReferDate");
    EXPECT_EQ(m_state.exportExpression, m_data->RegisterTable.Filter());
    // Of the four records, only the Web ones dated 1/5 and 1/6 fall in January 2008.
    EXPECT_EQ(ViewRecnos().size(), 2u);

    const ExportResult first = ExportAll(m_context, false);
    EXPECT_EQ(first.exported, 2u);
    EXPECT_EQ(m_ui.Messages().back(),
              "2 non-duplicate records (ALL) have been exported to " + m_values.libraryTemplatePath + " and marked.");
    // Only the two records in the previewed view reach the library.
    EXPECT_EQ(LibrarySources(), (std::vector<std::string>{"Web", "Web"}));
    // The register is back under its own filter and order.
    EXPECT_TRUE(m_data->RegisterTable.Filtered());
    EXPECT_EQ(m_data->RegisterTable.Filter(), "Source <> ''");
    EXPECT_EQ(m_data->RegisterTable.IndexName(), "Source");

    // This run sees the restored register rather than the preview, so it covers all four records
    // and copies only those still without the mark.
    const ExportResult second = ExportAll(m_context, false);
    EXPECT_EQ(second.exported, 2u);  // the two records never previewed now go
    const ExportResult third = ExportAll(m_context, false);
    // Every record now carries the mark, so nothing is copied, yet the message is still shown.
    EXPECT_EQ(third.exported, 0u);
    EXPECT_EQ(m_ui.Messages().back(),
              "0 non-duplicate records (ALL) have been exported to " + m_values.libraryTemplatePath + " and marked.");
    EXPECT_EQ(LibrarySources().size(), 4u);
    const std::vector<std::string> log = LogLines();
    // Each ExportAll writes one log line, even when nothing was exported.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], "2/24/2008 EXPORT ALL: 2 non-duplicate records (ALL) have been exported to " +
                          m_values.libraryTemplatePath + " and marked.");
}

TEST_F(LibraryExportTest, TheLogLinesAreWrittenAsTheProgramAlwaysWroteThem) {
    // With a time of day on the clock, the time follows the date in 12-hour form: 13:05:09 is
    // written 1:05:09 PM.
    m_clock.SetCivil(2008, 2, 24, 13, 5, 9);
    const int a = Add("Web", "1/5/2008");
    const int b = Add("Web", "1/6/2008");
    ExportSelected(m_context, RegisterRefs({a}), false);
    ExportSelected(m_context, RegisterRefs({b}), true);
    // a and b are already marked by the selected exports, so this run copies nothing.
    ExportAll(m_context, false);
    const std::string path = m_values.libraryTemplatePath;
    const std::vector<std::string> log = LogLines();
    ASSERT_EQ(log.size(), 3u);
    // The selected-and-marked line carries its timestamp twice before EXPORT LIBRARY, and the
    // format is pinned exactly.
    EXPECT_EQ(log[0],
              "2/24/2008 1:05:09 PM2/24/2008 1:05:09 PM EXPORT LIBRARY: 1 selected non-duplicate records have "
              "been exported to " +
                  path + " and marked.");
    // A selected export with deletion is logged as ALLEX-Deletions, and its message has no
    // "(ALL)".
    EXPECT_EQ(log[1], "2/24/2008 1:05:09 PM ALLEX-Deletions: 1 non-duplicate records have been exported to " + path +
                          " and deleted.");
    EXPECT_EQ(log[2], "2/24/2008 1:05:09 PM EXPORT ALL: 0 non-duplicate records (ALL) have been exported to " + path +
                          " and marked.");
}

TEST_F(LibraryExportTest, EmptyCriteriaAreRefusedAndASecondPreviewKeepsTheFirstSavedState) {
    Add("Web", "1/5/2008");
    m_data->RegisterTable.SetFilter("Source = 'Web'");
    m_data->RegisterTable.SetFiltered(true);
    // Empty criteria, with no date filter and no source, are refused, and the register keeps its
    // filter.
    EXPECT_FALSE(PreviewExport(m_context, {}));
    EXPECT_EQ(m_ui.Messages().back(), "Invalid Export Criteria Selected.");
    EXPECT_EQ(m_data->RegisterTable.Filter(), "Source = 'Web'");

    ASSERT_TRUE(PreviewExport(m_context, StartDates()));
    // A second preview must not replace the saved state with the first preview's filter. After the
    // export, the original "Source = 'Web'" filter and the empty index name come back.
    ASSERT_TRUE(PreviewExport(m_context, StartDates("Web")));
    ExportAll(m_context, false);
    EXPECT_EQ(m_data->RegisterTable.Filter(), "Source = 'Web'");
    EXPECT_TRUE(m_data->RegisterTable.Filtered());
    EXPECT_EQ(m_data->RegisterTable.IndexName(), "");
}

TEST_F(LibraryExportTest, SelectedExportsExactlyTheSelectedRowsWithoutMarks) {
    std::vector<int> recnos;
    // Eight records, S0 to S7; only S2 and S5 already carry the mark.
    for (int i = 0; i < 8; ++i) recnos.push_back(Add("S" + std::to_string(i), "1/1/2008", i == 2 || i == 5));
    // Five rows picked with gaps; two of them carry the mark already.
    const std::vector<int> picked = {recnos[0], recnos[2], recnos[3], recnos[5], recnos[7]};
    const ExportResult result = ExportSelected(m_context, RegisterRefs(picked), false);
    // Worked: five rows are picked, but S2 and S5 are marked, so 5 - 2 = 3 are exported.
    EXPECT_EQ(result.exported, 3u);
    EXPECT_EQ(m_ui.Messages().back(), "3 selected non-duplicate records have been exported to " +
                                          m_values.libraryTemplatePath + " and marked.");
    EXPECT_EQ(LibrarySources(), (std::vector<std::string>{"S0", "S3", "S7"}));
    // The exported records are now marked, while the unpicked ones stay unmarked.
    for (int i : {0, 3, 7}) EXPECT_EQ(Stored(recnos[i], "LibOut"), "True") << i;
    for (int i : {1, 4, 6}) EXPECT_EQ(Stored(recnos[i], "LibOut"), "False") << i;

    // An empty selection is refused with a message and exports nothing.
    EXPECT_EQ(ExportSelected(m_context, {}, false).exported, 0u);
    EXPECT_EQ(m_ui.Messages().back(), "No records have been selected for export.  Nothing done.");
}

TEST_F(LibraryExportTest, DeleteAfterExportDeletesOnlyWhatThisCommandCopied) {
    // Records imported from another installation arrive with the export mark; they are not copied and
    // must not be deleted.
    const int marked = Add("Web", "1/5/2008", true);
    const int fresh1 = Add("Web", "1/6/2008");
    const int fresh2 = Add("Web", "1/7/2008");
    const int other = Add("Phone", "1/8/2008");
    // The preview filters by source alone, with no date filter.
    ASSERT_TRUE(PreviewExport(m_context, {false, false, 0, 0, "Web"}));
    const ExportResult result = ExportAll(m_context, true);
    // Worked: three Web records match, and the one imported with the mark is skipped, so 2 are
    // exported and those same 2 are deleted. The Phone record lies outside the view.
    EXPECT_EQ(result.exported, 2u);
    EXPECT_EQ(result.deleted, 2u);
    EXPECT_EQ(m_ui.Messages().back(),
              "2 non-duplicate records (ALL) have been exported to " + m_values.libraryTemplatePath + " and deleted.");
    EXPECT_EQ(Stored(marked, "Source"), "Web");
    EXPECT_EQ(Stored(fresh1, "Source"), "<gone>");
    EXPECT_EQ(Stored(fresh2, "Source"), "<gone>");
    EXPECT_EQ(Stored(other, "Source"), "Phone");
    // Deletions after exporting all are logged as ALLEX-Deletions and keep "(ALL)".
    EXPECT_NE(LogLines().back().find(" ALLEX-Deletions: 2 non-duplicate records (ALL)"), std::string::npos);

    const int a = Add("Mail", "1/1/2008");
    const int b = Add("Mail", "1/2/2008", true);
    const int c = Add("Mail", "1/3/2008");
    // a is unmarked and b is marked, so only a is copied and deleted; c was not picked and stays.
    const ExportResult selected = ExportSelected(m_context, RegisterRefs({a, b}), true);
    EXPECT_EQ(selected.deleted, 1u);
    EXPECT_EQ(m_ui.Messages().back(),
              "1 non-duplicate records have been exported to " + m_values.libraryTemplatePath + " and deleted.");
    EXPECT_EQ(Stored(a, "Source"), "<gone>");
    EXPECT_EQ(Stored(b, "Source"), "Mail");
    EXPECT_EQ(Stored(c, "Source"), "Mail");
}

TEST_F(LibraryExportTest, UnderAnOrderOnTheMarkEveryRecordIsExportedOnce) {
    // The order moves each record as it is marked; a walk that marks as it goes skips records.
    m_data->RegisterData.StartTransaction();
    // All 2500 appends are committed in one transaction.
    for (int i = 0; i < 2500; ++i) Add("Bulk", "1/1/2008");
    m_data->RegisterData.Commit();
    // Ordering on LibOut means each record changes its position in the order as it is marked.
    m_data->RegisterTable.SetIndexName("LibOut");
    const ExportResult result = ExportAll(m_context, true);
    // Each of the 2500 records is exported and deleted exactly once: the library holds 2500 and
    // the register none.
    EXPECT_EQ(result.exported, 2500u);
    EXPECT_EQ(result.deleted, 2500u);
    EXPECT_EQ(StoreCount(m_values.libraryTemplatePath, kLibraryPassword), 2500);
    EXPECT_EQ(m_data->RegisterTable.RecordCount(), 0);
}

TEST_F(LibraryExportTest, ALibraryRecordReceivesEveryFieldButDupMarkAndItsOwnNumber) {
    const int recno = AddRecord({{"REFERRER", "Smith, Ann"},
                                 {"REFERRERID", "ID-7"},
                                 {"REFERDATE", "1/5/2008"},
                                 {"REFERSUB", "Subject"},
                                 {"AddRefer", "True"},
                                 {"VITAL#", "123456789012345678901234567890"},
                                 {"ASSESSED", "DEA"},
                                 {"DISPOS", "line one\r\nline two"},
                                 {"DISPNOTIFI", "2/1/2008"},
                                 {"ReferrerEmail", "ann.smith@example.org"},
                                 {"DEANotified", "True"},
                                 {"DEACaseAgent", "Agent"},
                                 {"SIGNI", "True"},
                                 {"Source", "Web"},
                                 {"DayChkNo", "7"},
                                 {"DayChkSq", "00012-PRIM-07-LONGER"},
                                 {"MemHold", std::string(5000, 'm')},
                                 {"CheckThis", "True"},
                                 {"ImportIn", "True"},
                                 {"DupMark", "*"}});
    ExportSelected(m_context, RegisterRefs({recno}), false);
    // Every field is read except DupMark and RECNO.
    const std::vector<std::string> fields = {"REFERRER",    "REFERRERID",   "REFERDATE", "REFERSUB",   "AddRefer",
                                             "VITAL#",      "ASSESSED",     "DISPOS",    "DISPNOTIFI", "ReferrerEmail",
                                             "DEANotified", "DEACaseAgent", "SIGNI",     "Source",     "DayChkNo",
                                             "DayChkSq",    "MemHold",      "CheckThis", "LibOut",     "ImportIn"};
    const auto rows = StoreRecords(m_values.libraryTemplatePath, kLibraryPassword, fields);
    ASSERT_EQ(rows.size(), 1u);
    // Worked: VITAL# keeps the first 20 of its 30 digits, and DayChkSq keeps only "00012-PRIM".
    // The CRLF in DISPOS and the 5000-character memo pass through unchanged.
    const std::vector<std::string> expected = {"Smith, Ann",
                                               "ID-7",
                                               "1/5/2008",
                                               "Subject",
                                               "True",
                                               "12345678901234567890",
                                               "DEA",
                                               "line one\r\nline two",
                                               "2/1/2008",
                                               "ann.smith@example.org",
                                               "True",
                                               "Agent",
                                               "True",
                                               "Web",
                                               "7",
                                               "00012-PRIM",
                                               std::string(5000, 'm'),
                                               "True",
                                               "False",
                                               "True"};
    EXPECT_EQ(rows[0], expected);
    EXPECT_EQ(Stored(recno, "LibOut"), "True");
}

TEST_F(LibraryExportTest, NoLibraryFileStopsThePreviewSilently) {
    // The library is closed and pointed at a file that does not exist.
    m_data->LibraryData.Close();
    m_data->LibraryData.SetDatabaseFileName(m_dir + "/GonedLibrary.abs");
    // The preview stops with no message and leaves the register unfiltered.
    EXPECT_FALSE(PreviewExport(m_context, StartDates()));
    EXPECT_TRUE(m_ui.Messages().empty());
    EXPECT_FALSE(m_data->RegisterTable.Filtered());
}

}  // namespace
}  // namespace hadr::test
