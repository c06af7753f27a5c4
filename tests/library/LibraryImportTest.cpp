// Import from a library or another installation's register, the choice of what a picked file is, and
// the dictionary merge.
#include <gtest/gtest.h>

#include <filesystem>

#include "library/LibraryChoice.h"
#include "library/LibraryExport.h"
#include "library/LibraryImport.h"
#include "library/LibraryTexts.h"
#include "store/common/Dates.h"
#include "tests/library/LibraryFixture.h"

namespace hadr::test {
namespace {

using quorvane::DayNumberFromCivil;

class LibraryImportTest : public LibraryFixture {
protected:
    // Walks RegisterTable from First to Eof under whatever index and filter are set at the time,
    // and collects one field per record as text. The cursor is left at Eof, so callers that need a
    // current record must position it again.
    std::vector<std::string> RegisterColumn(const std::string& field) {
        std::vector<std::string> texts;
        quorvane::TABSTable& view = m_data->RegisterTable;
        for (view.First(); !view.Eof(); view.Next()) texts.push_back(view.FieldByName(field).AsString());
        return texts;
    }
    // The register's records in RECNO order, the given fields as texts.
    std::vector<std::vector<std::string>> RegisterRows(const std::vector<std::string>& fields) {
        quorvane::TABSTable& view = m_data->RegisterTable;
        // Switches the register to the RDate index before walking, and the index stays switched
        // after return. This lets both RegisterRows calls in the round trip compare rows in the
        // same order, whatever index was active before.
        view.SetIndexName("RDate");
        std::vector<std::vector<std::string>> rows;
        for (view.First(); !view.Eof(); view.Next()) {
            std::vector<std::string> row;
            for (const std::string& field : fields) row.push_back(view.FieldByName(field).AsString());
            rows.push_back(std::move(row));
        }
        return rows;
    }
    // Appends and posts one record with only the referrer and address set. The table must already
    // be open.
    void AddEmail(quorvane::TABSTable& table, const std::string& referrer, const std::string& address) {
        table.Append();
        table.FieldByName("REFERRER").SetAsString(referrer);
        table.FieldByName("ReferrerEmail").SetAsString(address);
        table.Post();
    }
    // Position and DocuCount are fixed at 3 and 2, so only Word, Source and TotalCount vary
    // between the words the merge test adds.
    void AddWord(quorvane::TABSTable& table, const std::string& word, const std::string& source, int total) {
        table.Append();
        table.FieldByName("Word").SetAsString(word);
        table.FieldByName("Source").SetAsString(source);
        table.FieldByName("Position").SetAsInteger(3);
        table.FieldByName("DocuCount").SetAsInteger(2);
        table.FieldByName("TotalCount").SetAsInteger(total);
        table.Post();
    }
};

// Twelve library records, dated 1/1 to 1/12/2008, are imported twice. The second ImportAll adds
// all twelve again, giving 24 rows rather than skipping the ones already imported. Each import
// writes one log line stamped with the pinned date.
TEST_F(LibraryImportTest, AllImportsTheWholeViewEachTime) {
    std::vector<FieldTexts> records;
    for (int i = 0; i < 12; ++i)
        records.push_back({{"Source", "Lib"}, {"REFERDATE", "1/" + std::to_string(i + 1) + "/2008"}});
    // Writes straight into the template library's store, so the register starts empty and only
    // imports fill it.
    AddStoreRecords(m_values.libraryTemplatePath, kLibraryPassword, records);
    // The library must be chosen first: ImportAll reads from the library the context was pointed
    // at.
    Choose(m_values.libraryTemplatePath);
    const ImportResult first = ImportAll(m_context);
    EXPECT_EQ(first.imported, 12u);
    EXPECT_EQ(m_ui.Messages().back(),
              "12 ALL records have been imported from " + m_values.libraryTemplatePath + " and marked.");
    ImportAll(m_context);
    EXPECT_EQ(m_data->RegisterTable.RecordCount(), 24);
    for (const std::string& flag : RegisterColumn("ImportIn")) EXPECT_EQ(flag, "True");
    const std::vector<std::string> log = LogLines();
    // One log line per ImportAll call, two in all.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "2/24/2008 ALI-Marked: 2/24/2008 ALI: 12 ALL records have been imported from " +
                          m_values.libraryTemplatePath + " and marked.");
}

TEST_F(LibraryImportTest, PreviewCriteriaFiltersTheLibraryAndSelectedTakesTheSelection) {
    AddStoreRecords(m_values.libraryTemplatePath, kLibraryPassword,
                    {{{"Source", "A"}, {"REFERDATE", "1/5/2008"}, {"DISPNOTIFI", "3/1/2008"}},
                     {{"Source", "B"}, {"REFERDATE", "1/6/2008"}, {"DISPNOTIFI", "1/20/2008"}},
                     {{"Source", "C"}, {"REFERDATE", "2/6/2008"}, {"DISPNOTIFI", "1/21/2008"}},
                     {{"Source", "D"}, {"REFERDATE", "1/7/2008"}, {"DISPNOTIFI", "1/22/2008"}}});
    // Opening the window lists the library's sources and sets the state's label to the library
    // path.
    const ImportLists lists = OpenImportWindow(m_context);
    EXPECT_EQ(lists.sources, (std::vector<std::string>{"A", "B", "C", "D"}));
    EXPECT_EQ(m_state.label, m_values.libraryTemplatePath);
    // With both dates ticked the end date decides.
    const std::optional<std::string> expression =
        PreviewImport(m_context, {true, true, DayNumberFromCivil(2008, 1, 1), DayNumberFromCivil(2008, 1, 31), ""});
    ASSERT_TRUE(expression);
    EXPECT_EQ(*expression, "DISPNOTIFI >='1/1/2008' and DISPNOTIFI<='1/31/2008'");
    EXPECT_EQ(m_data->LibraryTable.RecordCount(), 3);
    // The preview leaves the library on its ReferDate index, which sets the order the selection
    // loop below walks in.
    EXPECT_EQ(m_data->LibraryTable.IndexName(), "ReferDate");

    // The selection, in view order (the index sorts start dates descending), without the row between.
    std::vector<quorvane::RecordRef> selection;
    quorvane::TABSTable& library = m_data->LibraryTable;
    // In ReferDate order the view is C (2/6), D (1/7), B (1/6). Skipping D gives the selection C
    // then B.
    for (library.First(); !library.Eof(); library.Next()) {
        if (library.FieldByName("Source").AsString() != "D") selection.push_back(*library.GetBookmark());
    }
    // Imports exactly the bookmarked rows; D, though it is in the previewed view, is not brought
    // in.
    const ImportResult result = ImportSelected(m_context, selection);
    EXPECT_EQ(result.imported, 2u);
    EXPECT_EQ(m_ui.Messages().back(),
              "2 selected records have been imported to " + m_values.dataStorePath + " and marked.");
    // Under RecSeq the register reads B then C, the reverse of the selection order C, B.
    m_data->RegisterTable.SetIndexName("RecSeq");
    EXPECT_EQ(RegisterColumn("Source"), (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(LogLines().back(), "2/24/2008 ALI-Marked: " + result.message);

    // ShowAllImport drops the preview filter, so all four library records are visible again.
    ShowAllImport(m_context);
    EXPECT_EQ(m_data->LibraryTable.RecordCount(), 4);
    // An empty selection still reports its result, with a count of zero.
    EXPECT_EQ(ImportSelected(m_context, {}).imported, 0u);
    EXPECT_EQ(m_ui.Messages().back(),
              "0 selected records have been imported to " + m_values.dataStorePath + " and marked.");
}

// The other installation's dictionary is a dictionary pick. Its store, a library-named file and
// any other .abs file are sources. A non-.abs file and ExDictOld.abs are refused, and so are this
// installation's own dictionary and data store, even when named through "/./".
TEST_F(LibraryImportTest, APickedFileIsADictionaryASourceOrRefused) {
    const std::string other = Install("other");
    quorvane::FileSystem& fs = quorvane::FileSystem::Default();
    const struct {
        std::string path;
        ImportPick pick;
    } cases[] = {
        {other + "/ExDict.abs", ImportPick::kDictionary},     {other + "/LedgroD.abs", ImportPick::kSource},
        {other + "/LedgroDLIBRARY.abs", ImportPick::kSource}, {other + "/Notes.abs", ImportPick::kSource},
        {other + "/Notes.txt", ImportPick::kRefused},         {other + "/ExDictOld.abs", ImportPick::kRefused},
        {m_values.dictionaryPath, ImportPick::kRefused},      {m_values.dataStorePath, ImportPick::kRefused},
        {m_dir + "/./LedgroD.abs", ImportPick::kRefused},
    };
    // Streaming the path names the failing case in the test output.
    for (const auto& c : cases) EXPECT_EQ(ClassifyImportPick(m_values, fs, c.path), c.pick) << c.path;
    // Picking this installation's own data store in the browser returns false and shows the
    // message below, spelled as the code spells it.
    EXPECT_FALSE(ChooseImportFromBrowser(m_context, m_values.dataStorePath));
    EXPECT_EQ(m_ui.Messages().back(), "No Libary File Selected.");
}

TEST_F(LibraryImportTest, ARoundTripThroughALibraryKeepsEveryField) {
    // Eighteen fields, compared as text, in RDate order.
    const std::vector<std::string> fields = {"REFERRER",    "REFERRERID",   "REFERDATE", "REFERSUB",   "AddRefer",
                                             "VITAL#",      "ASSESSED",     "DISPOS",    "DISPNOTIFI", "ReferrerEmail",
                                             "DEANotified", "DEACaseAgent", "SIGNI",     "Source",     "DayChkNo",
                                             "DayChkSq",    "MemHold",      "CheckThis"};
    // The values cover a byte above 127, a CR/LF pair, a 70000-character memo, booleans and a
    // numeric text, so the export and import must carry each kind unchanged. The second record has
    // most fields empty.
    AddRecord({{"REFERRER", "Smith, Ann"},
               {"REFERRERID", "ID-7"},
               {"REFERDATE", "1/5/2008"},
               {"REFERSUB", "Subject \xE9"},
               {"AddRefer", "True"},
               {"VITAL#", "Response"},
               {"ASSESSED", "DEA"},
               {"DISPOS", "one\r\ntwo"},
               {"DISPNOTIFI", "2/1/2008"},
               {"ReferrerEmail", "ann@example.org"},
               {"DEANotified", "True"},
               {"DEACaseAgent", "Agent"},
               {"SIGNI", "False"},
               {"Source", "Web"},
               {"DayChkNo", "7"},
               {"DayChkSq", "00012-PRIM"},
               {"MemHold", std::string(70000, 'q')},
               {"CheckThis", "True"}});
    AddRecord({{"REFERRER", "Doe, Jan"}, {"REFERDATE", "1/6/2008"}, {"Source", "Phone"}});
    const auto before = RegisterRows(fields);
    Choose(m_values.libraryTemplatePath);
    ExportAll(m_context, false);

    // Another installation imports the library.
    const std::string other = Install("other", "Other-Pass");
    // The first installation's module is destroyed before a new one is built over the other
    // installation's files.
    TDataModule1* ours = m_data.release();
    delete ours;
    m_data = std::make_unique<TDataModule1>();
    // m_context was built over the destroyed module, so the rest of the test uses a context of its
    // own over the new one.
    LibraryContext context{*m_data, m_values, m_clock, m_ui, m_state};
    // The run-time values and both databases are pointed at the other installation before
    // ConnectHKDatabases opens them.
    m_values.dataStorePath = m_values.configurationPath = other + "/LedgroD.abs";
    m_values.dictionaryPath = other + "/ExDict.abs";
    m_values.logPath = other + "/HKActHistory.HKL";
    m_data->RegisterData.SetDatabaseFileName(m_values.dataStorePath);
    m_data->ExternalDict.SetDatabaseFileName(m_values.dictionaryPath);
    m_data->RegisterData.SetPassword("Other-Pass");
    m_data->ExternalDict.SetPassword("Other-Pass");
    m_data->ConnectHKDatabases();
    // The prompt is answered with the library's password, not the other installation's own.
    m_ui.AnswerNextPrompt(kLibraryPassword);
    ASSERT_TRUE(ChooseImportFromBrowser(context, m_values.libraryTemplatePath));
    EXPECT_EQ(ImportAll(context).imported, 2u);
    // The imported rows equal the exported ones field for field. The library markers come out as
    // LibOut False, ImportIn True and DupMark empty.
    EXPECT_EQ(RegisterRows(fields), before);
    for (const auto& row : RegisterRows({"LibOut", "ImportIn", "DupMark"}))
        EXPECT_EQ(row, (std::vector<std::string>{"False", "True", ""}));
}

TEST_F(LibraryImportTest, TheDictionaryMergeTakesNewAddressesAndWordsOnce) {
    const std::string other = Install("other", "Other-Pass");
    {
        // Fills the other dictionary through a database of its own, closed at the end of the block
        // before the merge opens the file.
        quorvane::TABSDatabase database;
        database.SetDatabaseName("OtherDict");
        database.SetDatabaseFileName(other + "/ExDict.abs");
        database.SetPassword("Other-Pass");
        database.Open();
        quorvane::TABSTable emails, words;
        emails.SetDatabaseName("OtherDict");
        emails.SetTableName("EMail");
        emails.Open();
        AddEmail(emails, "Smith, Ann", "ann.smith@example.org");  // new
        AddEmail(emails, "Ann Smith", "ann@smith.example");       // no comma: no surname
        AddEmail(emails, "Jones, Bo", "bo@example.org");          // surname not in the address
        AddEmail(emails, "Brown, Cy", "CY.BROWN@EXAMPLE.ORG");    // already here in other letters
        AddEmail(emails, "Smith, Ann", "ANN.SMITH@example.org");  // a second time in the other list
        AddEmail(emails, "", "x@example.org");
        words.SetDatabaseName("OtherDict");
        words.SetTableName("WordList");
        words.Open();
        AddWord(words, "alpha", "web", 5);   // already here as ALPHA / Web
        AddWord(words, "alpha", "mail", 6);  // new: another source
        AddWord(words, "beta", "web", 7);    // new
        words.Close();
        emails.Close();
        database.Close();
    }
    // This installation already holds Brown, Cy (lower case) and the word ALPHA from Web.
    AddEmail(m_data->EMailTable, "Brown, Cy", "cy.brown@example.org");
    AddWord(m_data->WordTAB, "ALPHA", "Web", 1);

    // Set beforehand to check that the merge's password prompt does not overwrite it.
    m_values.lastEnteredPassword = "kept";
    m_ui.AnswerNextPrompt("Other-Pass");
    const std::optional<int> added = MergeDictionary(m_context, other + "/ExDict.abs");
    ASSERT_TRUE(added);
    // Only the first Smith, Ann address is added. The second Smith, Ann differs from it only in
    // case, "Ann Smith" has no comma, Bo's surname is not in his address, Brown is already present
    // in other letters, and the last entry has no referrer. Words: ALPHA/Web matches alpha/web,
    // while alpha/mail and beta/web are new, so 1 + 2 = 3.
    EXPECT_EQ(*added, 1);
    EXPECT_EQ(m_ui.PromptLines().back(), " Program Access PASSWORD: " + other + "/ExDict.abs");
    EXPECT_EQ(m_ui.ProgressTexts().back(), "SYNCHRONIZE EMAIL List With " + other + "/ExDict.abs");
    EXPECT_EQ(m_ui.Messages().back(), "Email synchronization: 1 email records added.");
    // The library password takes what was typed at the prompt.
    EXPECT_EQ(m_values.libraryPassword, "Other-Pass");
    EXPECT_EQ(m_values.lastEnteredPassword, "kept");
    // The merge leaves its temporary connection closed.
    EXPECT_FALSE(m_data->ExternalTEMP.Connected());
    EXPECT_EQ(m_data->EMailTable.RecordCount(), 2);
    EXPECT_TRUE(m_data->EMailTable.Locate("ReferrerEmail", {quorvane::Value::String("ann.smith@example.org")}));
    EXPECT_EQ(m_data->WordTAB.RecordCount(), 3);
    EXPECT_TRUE(
        m_data->WordTAB.Locate("Word;Source", {quorvane::Value::String("beta"), quorvane::Value::String("web")}));
    // Locate left the cursor on beta/web, whose TotalCount of 7 came over from the other list.
    EXPECT_EQ(m_data->WordTAB.FieldByName("TotalCount").AsInteger(), 7);

    // This installation's own dictionary is refused, whatever path names it.
    EXPECT_FALSE(MergeDictionary(m_context, m_dir + "/./ExDict.abs"));
    // A refused merge shows the same message as a refused import pick.
    EXPECT_EQ(m_ui.Messages().back(), "No Libary File Selected.");
}

}  // namespace
}  // namespace hadr::test
