// The word lists over real stores: "Get Word List" (GenerateWordList) with its temporary list and
// listing file, and the word list window's commands: Store, Store All, joining, deletes and filters.
#include <gtest/gtest.h>

#include <random>

#include "analysis/WordList.h"
#include "analysis/WordListManager.h"
#include "tests/analysis/AnalysisStoreFixture.h"

namespace hadr::test {
namespace {

// The listing file GenerateWordList writes into the analysis folder; FileText gives "<missing>"
// for it when no listing was written.
const std::string kListing = std::string(kAnalysisFolder) + "/WordExt.txt";
// Column order for whole permanent rows, so a row read with it holds Position at [2], DocuCount at
// [3] and TotalCount at [4].
const std::vector<std::string> kWordFields = {"Word", "Source", "Position", "DocuCount", "TotalCount"};

class WordListTest : public AnalysisStoreFixture {
protected:
    // Temporary() is the "WordListTEMP" table and Permanent() the "WordList" table: AddRow and
    // ReadTable reach them by those names, the commands through these objects.
    quorvane::TABSTable& Temporary() { return m_data->WORDTABTemp; }
    quorvane::TABSTable& Permanent() { return m_data->WordTAB; }

    // Adds the record and locates it in RegisterTable so that it is the current register row when
    // GenerateWordList runs.
    WordListResult Generate(const FieldTexts& record) {
        const int recno = AddRecord(record);
        EXPECT_TRUE(m_data->RegisterTable.Locate("RECNO", {quorvane::Value::Integer(recno)}));
        return GenerateWordList(*m_data, m_values.dataFolder, *m_fs, m_ui);
    }
    // Temporary rows with these words (Position 1, 2, ...) under one source.
    void TemporaryWords(const std::vector<std::string>& words, const std::string& source = "Harbor") {
        // Positions count from 1 on every call, so two calls give two rows at Position 1.
        int position = 0;
        for (const std::string& word : words)
            AddRow("WordListTEMP", {{"Word", word}, {"Source", source}, {"Position", std::to_string(++position)}});
        // Refresh makes the table see rows that AddRow wrote around it; First puts the cursor on
        // the first row, where a Store with no anchor begins its walk.
        Temporary().Refresh();
        Temporary().First();
    }
    void PermanentWord(const std::string& word, const std::string& source) {
        // Rows put here have empty DocuCount and TotalCount; the random test reads those as 0.
        AddRow("WordList", {{"Word", word}, {"Source", source}, {"Position", "1"}});
        Permanent().Refresh();
    }
    std::vector<std::string> Words(quorvane::TABSTable& list) {
        // Reads through the table object, so the words come filtered and in its index order,
        // unlike ReadTable, which gives every stored row.
        std::vector<std::string> words;
        for (const auto& row : Read(list, {"Word"})) words.push_back(row[0]);
        return words;
    }
    // RecNo of the first temporary row holding the word; a missing word fails the test and gives
    // 0.
    int RecNoOf(const std::string& word) {
        for (const auto& row : Read(Temporary(), {"Word", "RecNo"}))
            if (row[0] == word) return std::stoi(row[1]);
        ADD_FAILURE() << word;
        return 0;
    }
    // The count comes first in the message, e.g. Added(2) is "2" followed by kWordsAddedMessage.
    std::string Added(int n) { return std::to_string(n) + kWordsAddedMessage; }
};

// ---- Get Word List ----

TEST_F(WordListTest, SourcesThatRefuseTheCommand) {
    struct SourceCase {
        std::string source;
        bool refused;
    };
    // The cases pin the rule one by one: "new" in any case is refused, but "News" and " new" (a
    // leading space) are not; "unk" and "Unknown" are both refused.
    const std::vector<SourceCase> cases = {{"", true},        {"new", true},     {"NEW", true},
                                           {"Unknown", true}, {"JUNK", true},    {"unk", true},
                                           {"News", false},   {"Harbor", false}, {" new", false}};
    for (const SourceCase& c : cases) EXPECT_EQ(SourceRefusesWordList(c.source), c.refused) << c.source;
    // A row already in the temporary list shows that a refused source leaves the list as it was.
    TemporaryWords({"kept"});
    const WordListResult result = Generate({{"Source", "Unknown"}, {"MemHold", "plenty of raw data words here"}});
    EXPECT_FALSE(result.extracted);
    EXPECT_EQ(m_ui.Messages(),
              std::vector<std::string>{"No SOURCE entered.  You must have a source for the word list."});
    EXPECT_EQ(Words(Temporary()), std::vector<std::string>{"kept"});
    // A refused source writes no listing at all.
    EXPECT_EQ(FileText(kListing), "<missing>");
}

TEST_F(WordListTest, ShortRawDataDoesNothingWithoutAMessage) {
    TemporaryWords({"kept"});
    // Raw data of ten characters extracts nothing and, unlike a refused source, shows no message.
    EXPECT_FALSE(Generate({{"Source", "Harbor"}, {"MemHold", "ten chars!"}}).extracted);
    EXPECT_TRUE(m_ui.Messages().empty());
    EXPECT_EQ(Words(Temporary()), std::vector<std::string>{"kept"});
}

TEST_F(WordListTest, TheWordsReplaceTheTemporaryListAndTheListingIsWritten) {
    TemporaryWords({"old"});
    const WordListResult result =
        Generate({{"Source", "Dock Watch"},
                  {"MemHold", "Subject: Johnson reported that the shipment, arrived early at Dock 7 near here"}});
    EXPECT_TRUE(result.extracted);
    EXPECT_EQ(result.words, 7);
    EXPECT_EQ(Read(Temporary(), {"Word", "Position", "Source", "DocuCount", "TotalCount"}),
              (Rows{{"Subject: Johnson", "1", "Dock Watch", "", ""},
                    {"reported", "2", "Dock Watch", "", ""},
                    {"that", "3", "Dock Watch", "", ""},
                    {"shipment", "5", "Dock Watch", "", ""},
                    {"arrived", "6", "Dock Watch", "", ""},
                    {"early", "7", "Dock Watch", "", ""},
                    {"Dock", "9", "Dock Watch", "", ""}}));
    // Each word line pads the word to 21 characters before its number, e.g. "reported" (8) plus 13
    // spaces, and ends in CRLF.
    EXPECT_EQ(FileText(kListing),
              "Subject: Johnson     1\r\nreported             2\r\nthat                 3\r\n"
              "shipment             4\r\narrived              5\r\nearly                6\r\n"
              "Dock                 7\r\n7 near here   8\r\n");
    // The command leaves the temporary table's controls enabled and no transaction open on the
    // dictionary.
    EXPECT_FALSE(Temporary().ControlsDisabled());
    EXPECT_FALSE(m_data->ExternalDict.InTransaction());
}

TEST_F(WordListTest, AListingIsUtf8) {
    // \xE9 is a Latin-1 "é" in the raw data; the listing holds it as the UTF-8 pair C3 A9.
    Generate({{"Source", "Harbor"}, {"MemHold", "Caf\xE9 r\xE9sum\xE9 words and more words at the end"}});
    EXPECT_EQ(FileText(kListing).substr(0, 6), "Caf\xC3\xA9 ");
}

// ---- storing ----

TEST_F(WordListTest, StoringTheSameWordTwiceAddsItOnce) {
    TemporaryWords({"alpha", "beta"});
    EXPECT_EQ(StoreAllWords(Temporary(), Permanent(), m_ui), 2);
    // The second run finds both words already stored under the same source, adds none, and still
    // shows its message, with a count of 0.
    EXPECT_EQ(StoreAllWords(Temporary(), Permanent(), m_ui), 0);
    EXPECT_EQ(m_ui.Messages(), (std::vector<std::string>{Added(2), Added(0)}));
    EXPECT_EQ(Words(Permanent()).size(), 2u);
}

TEST_F(WordListTest, AWordThreeOtherSourcesHoldCountsFour) {
    // Worked count: "alpha" is held by A, B and C, none of them Harbor, so the new Harbor row gets
    // 3 + 1 = 4; "new" is held nowhere and gets 1.
    for (const char* source : {"A", "B", "C"}) PermanentWord("alpha", source);
    PermanentWord("other", "Harbor");
    TemporaryWords({"alpha", "new"});
    // The Word index changes only the walk; ReadTable reads rows in stored order, so the two new
    // rows follow the four put here, at [4] and [5].
    Permanent().SetIndexName("Word");
    StoreAllWords(Temporary(), Permanent(), m_ui);
    // "Store All" files the count in DocuCount and the temporary TotalCount (empty: 0) in TotalCount.
    EXPECT_EQ(ReadTable("WordList", kWordFields)[4], (std::vector<std::string>{"alpha", "Harbor", "1", "4", "0"}));
    EXPECT_EQ(ReadTable("WordList", kWordFields)[5], (std::vector<std::string>{"new", "Harbor", "2", "1", "0"}));
}

// Store mirrors Store All: here 1 + 1 = 2 goes to TotalCount and DocuCount gets 0.
TEST_F(WordListTest, StoreFilesTheCountInTotalCount) {
    PermanentWord("alpha", "A");
    TemporaryWords({"alpha"});
    const int recno = RecNoOf("alpha");
    EXPECT_EQ(StoreSelectedWords(Temporary(), Permanent(), {{recno}, std::nullopt}, m_ui), 1);
    EXPECT_EQ(ReadTable("WordList", kWordFields)[1], (std::vector<std::string>{"alpha", "Harbor", "1", "0", "2"}));
    EXPECT_EQ(m_ui.Messages(), std::vector<std::string>{Added(1)});
}

// The filter shows only "gamma": alpha/Other is not counted (DocuCount 1, not 2) and beta/Harbor
// is not seen as a duplicate, so both words are added, at rows [3] and [4].
TEST_F(WordListTest, AFilteredPermanentListIsAllTheTestSees) {
    PermanentWord("alpha", "Other");  // hidden: does not count for a
    PermanentWord("beta", "Harbor");  // hidden duplicate: not found
    PermanentWord("gamma", "Shown");
    Permanent().SetFilter("Source = 'Shown'");
    Permanent().SetFiltered(true);
    TemporaryWords({"alpha", "beta"});
    EXPECT_EQ(StoreAllWords(Temporary(), Permanent(), m_ui), 2);
    const Rows rows = ReadTable("WordList", {"Word", "Source", "DocuCount"});
    EXPECT_EQ(rows[3], (std::vector<std::string>{"alpha", "Harbor", "1"}));
    EXPECT_EQ(rows[4], (std::vector<std::string>{"beta", "Harbor", "1"}));
}

// Trace: alpha/Harbor finds nothing and gets 1; alpha/Dock sees that row and gets 2, then drops
// out of the filter; the second alpha/Harbor is a visible duplicate and is skipped; alpha/Ferry
// sees only the Harbor row and gets 2. That is 3 added.
TEST_F(WordListTest, AWordAddedUnderTheFilterCountsForTheNextOne) {
    Permanent().SetFilter("Source = 'Harbor'");
    Permanent().SetFiltered(true);
    TemporaryWords({"alpha"}, "Harbor");
    TemporaryWords({"alpha"}, "Dock");  // hidden by the filter once added
    TemporaryWords({"alpha"}, "Harbor");
    TemporaryWords({"alpha"}, "Ferry");
    EXPECT_EQ(StoreAllWords(Temporary(), Permanent(), m_ui), 3);
    EXPECT_EQ(ReadTable("WordList", {"Source", "DocuCount"}), (Rows{{"Harbor", "1"}, {"Dock", "2"}, {"Ferry", "2"}}));
}

TEST_F(WordListTest, StoreWalksFromTheAnchorOverTheSelectedRows) {
    TemporaryWords({"w1", "w2", "w3", "w4", "w5", "w6", "w7", "w8", "w9"});
    // Rows 5 to 8 selected with Shift from row 5.
    const WordSelection range{{RecNoOf("w5"), RecNoOf("w6"), RecNoOf("w7"), RecNoOf("w8")}, RecNoOf("w5")};
    EXPECT_EQ(StoreSelectedWords(Temporary(), Permanent(), range, m_ui), 4);
    EXPECT_EQ(Words(Permanent()), (std::vector<std::string>{"w5", "w6", "w7", "w8"}));
}

TEST_F(WordListTest, SelectedRowsAboveTheAnchorAreLeftOut) {
    TemporaryWords({"w1", "w2", "w3", "w4", "w5"});
    // Selected from row 4 up to row 2: the anchor is row 4, so only row 4 is stored.
    const WordSelection upwards{{RecNoOf("w2"), RecNoOf("w3"), RecNoOf("w4")}, RecNoOf("w4")};
    EXPECT_EQ(StoreSelectedWords(Temporary(), Permanent(), upwards, m_ui), 1);
    EXPECT_EQ(Words(Permanent()), std::vector<std::string>{"w4"});
    // Without an anchor the walk starts at the current row.
    Temporary().First();
    Temporary().Next();
    Temporary().Next();  // w3
    // The walk starts at w3: w1 lies above it, w4 is not selected, and w5 is stored.
    EXPECT_EQ(StoreSelectedWords(Temporary(), Permanent(), {{RecNoOf("w1"), RecNoOf("w5")}, std::nullopt}, m_ui), 1);
    EXPECT_EQ(Words(Permanent()), (std::vector<std::string>{"w4", "w5"}));
}

TEST_F(WordListTest, NothingSelectedDoesNothing) {
    TemporaryWords({"w1"});
    // An empty selection stores nothing and shows no message, not even a count of 0.
    EXPECT_EQ(StoreSelectedWords(Temporary(), Permanent(), {}, m_ui), 0);
    EXPECT_TRUE(m_ui.Messages().empty());
    AddRow("WordListTEMP", {});
    // Emptying the table, which also clears the row TemporaryWords left, makes Store All run over
    // an empty list, which likewise shows nothing.
    m_data->WORDTABTemp.Close();
    m_data->WORDTABTemp.EmptyTable();
    m_data->WORDTABTemp.Open();
    EXPECT_EQ(StoreAllWords(Temporary(), Permanent(), m_ui), 0);
    EXPECT_TRUE(m_ui.Messages().empty());
}

TEST_F(WordListTest, ManyWordsAreStoredInBatches) {
    std::vector<std::string> words;
    // Enough rows for the store to run through several batches; afterwards every row is stored and
    // no transaction is left open.
    for (int i = 0; i < 2300; ++i) words.push_back("word" + std::to_string(i));
    TemporaryWords(words);
    EXPECT_EQ(StoreAllWords(Temporary(), Permanent(), m_ui), 2300);
    EXPECT_EQ(Words(Permanent()).size(), 2300u);
    EXPECT_FALSE(m_data->ExternalDict.InTransaction());
}

// ---- joining ----

TEST_F(WordListTest, ConcatNextTwoJoinsThreeWords) {
    TemporaryWords({"New", "York", "City", "today"});
    // The current row takes the next two words, joined with single spaces, and keeps its own
    // Position 1; the joined rows are deleted and "today" keeps Position 4.
    EXPECT_TRUE(ConcatNextWords(Temporary(), 2));
    EXPECT_EQ(Read(Temporary(), {"Word", "Position", "Source"}),
              (Rows{{"New York City", "1", "Harbor"}, {"today", "4", "Harbor"}}));
}

// Under the Word index the "next" row is the next one in index order: "able" joins "baker" (stored
// last), not "mike" (stored after it), and the deleted row must be "baker".
TEST_F(WordListTest, ConcatNextOneUnderTheWordOrderDeletesTheRightRow) {
    TemporaryWords({"zeta", "able", "mike", "baker"});
    Temporary().SetIndexName("Word");  // able, baker, mike, zeta
    Temporary().First();
    EXPECT_TRUE(ConcatNextWords(Temporary(), 1));  // "able baker" still sorts before "mike"
    EXPECT_EQ(Words(Temporary()), (std::vector<std::string>{"able baker", "mike", "zeta"}));
    Temporary().First();
    Temporary().Next();  // mike
    EXPECT_TRUE(ConcatNextWords(Temporary(), 1));
    EXPECT_EQ(Words(Temporary()), (std::vector<std::string>{"able baker", "mike zeta"}));
}

// With fewer following rows than asked for (none after the last row, one after "two" when two are
// asked) the call refuses, changes no row and leaves the cursor where it was.
TEST_F(WordListTest, ConcatWithoutEnoughFollowingRowsDoesNothing) {
    TemporaryWords({"one", "two", "three"});
    Temporary().Last();
    EXPECT_FALSE(ConcatNextWords(Temporary(), 1));
    Temporary().First();
    Temporary().Next();
    EXPECT_FALSE(ConcatNextWords(Temporary(), 2));
    EXPECT_EQ(Words(Temporary()), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(Temporary().FieldByName("Word").AsString(), "two");
}

TEST_F(WordListTest, APhraseOfFortyCharactersIsRefused) {
    TemporaryWords({std::string(20, 'a'), std::string(19, 'b'), std::string(18, 'c'), "d"});
    // A joined phrase of 40 characters is refused and one of 38 is accepted, so the four rows
    // become three.
    EXPECT_FALSE(ConcatNextWords(Temporary(), 1));  // 20 + 1 + 19 = 40
    Temporary().First();
    Temporary().Next();
    EXPECT_TRUE(ConcatNextWords(Temporary(), 1));  // 19 + 1 + 18 = 38
    EXPECT_EQ(Words(Temporary()).size(), 3u);
}

// ---- deletes and filters ----

TEST_F(WordListTest, DeleteWordIsRefusedAtTheStartMark) {
    // The first row is refused; the second can be deleted.
    TemporaryWords({"one", "two", "three"});
    Temporary().First();
    EXPECT_FALSE(DeleteCurrentWord(Temporary()));
    Temporary().Next();
    EXPECT_TRUE(DeleteCurrentWord(Temporary()));
    EXPECT_EQ(Words(Temporary()), (std::vector<std::string>{"one", "three"}));
}

TEST_F(WordListTest, DeleteSourceDeletesEveryRowOfTheCurrentSource) {
    // The cursor is on the first row, so its source "A" is deleted: the three rows that match it
    // exactly, not "A b" or "B"; the cursor then stands at RecNo 1.
    for (const char* source : {"A", "B", "A", "A b", "A"}) PermanentWord("w", source);
    Permanent().First();
    EXPECT_EQ(DeleteWordSource(Permanent()), 3);
    EXPECT_EQ(ReadTable("WordList", {"Source"}), (Rows{{"B"}, {"A b"}}));
    EXPECT_EQ(Permanent().RecNo(), 1);
}

// In a filter text every single quote is doubled. The word filter names the field as WORD, and the
// source filter replaces it.
TEST_F(WordListTest, FiltersAltClickAndTitles) {
    PermanentWord("O'Hara", "Harbor's");
    PermanentWord("beta", "Dock");
    Permanent().First();
    EXPECT_TRUE(FilterThisWord(Permanent()));
    EXPECT_EQ(Permanent().Filter(), "WORD = 'O''Hara'");
    EXPECT_EQ(Words(Permanent()), std::vector<std::string>{"O'Hara"});
    EXPECT_TRUE(FilterWordSource(Permanent()));
    EXPECT_EQ(Permanent().Filter(), "Source = 'Harbor''s'");
    EXPECT_TRUE(Permanent().Filtered());
    ClearWordFilter(Permanent());
    EXPECT_FALSE(Permanent().Filtered());
    EXPECT_EQ(Permanent().Filter(), "");
    // "beta" sorting before "O'Hara" shows that the Word index does not follow raw byte order,
    // where 'O' comes before 'b'. The title for DocuCount is refused and the Position index stays.
    EXPECT_TRUE(OrderWordsByTitle(Permanent(), "Word"));
    EXPECT_EQ(Words(Permanent()), (std::vector<std::string>{"beta", "O'Hara"}));
    EXPECT_TRUE(OrderWordsByTitle(Permanent(), "Position"));
    EXPECT_FALSE(OrderWordsByTitle(Permanent(), "DocuCount"));
    EXPECT_EQ(Permanent().IndexName(), "Position");
}

// ---- the duplicate test against the walk it replaces ----

// What storing does, row by row, as a walk of the permanent list as filtered for every word: a row
// with the word and the source ends the walk as a duplicate; before that the rows with the word count.
struct ModelRow {
    std::string word, source;
    int docu = 0, total = 0;
};

void ModelStore(std::vector<ModelRow>& permanent, const std::vector<ModelRow>& temporary,
                const std::string& shownSource, bool all) {
    for (const ModelRow& t : temporary) {
        int count = 0;
        bool duplicate = false;
        for (const ModelRow& p : permanent) {
            // Rows outside the filter neither count nor end the walk.
            if (!shownSource.empty() && p.source != shownSource) continue;
            // Words are compared exactly, so "alpha" and "Alpha" count as different words.
            if (p.word == t.word && p.source == t.source) {
                duplicate = true;
                break;
            }
            if (p.word == t.word) ++count;
        }
        if (duplicate) continue;
        // New rows are appended, so a word added in this call is seen by the later words of the
        // same call.
        permanent.push_back({t.word, t.source, all ? 1 + count : 0, all ? 0 : 1 + count});
    }
}

TEST_F(WordListTest, StoringMatchesTheWalkOfTheFilteredListOnRandomLists) {
    std::mt19937 random(20261213);
    const std::vector<std::string> words = {"alpha", "Alpha", "beta", "gamma", "delta"};
    const std::vector<std::string> sources = {"S1", "S2", "S3"};
    auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
    for (int round = 0; round < 12; ++round) {
        // Every round starts from two empty, unfiltered tables.
        for (quorvane::TABSTable* list : {&Temporary(), &Permanent()}) {
            list->SetFiltered(false);
            list->Close();
            list->EmptyTable();
            list->Open();
        }
        std::vector<ModelRow> permanent, temporary;
        for (int i = static_cast<int>(random() % 12); i > 0; --i) {
            permanent.push_back({pick(words), pick(sources)});
            PermanentWord(permanent.back().word, permanent.back().source);
        }
        for (int i = 1 + static_cast<int>(random() % 12); i > 0; --i) temporary.push_back({pick(words), pick(sources)});
        int position = 0;
        for (const ModelRow& t : temporary)
            AddRow("WordListTEMP", {{"Word", t.word}, {"Source", t.source}, {"Position", std::to_string(++position)}});
        // Reopening lets both tables see the rows that AddRow and PermanentWord wrote around them.
        Temporary().Close();
        Temporary().Open();
        Permanent().Close();
        Permanent().Open();
        // Half the rounds filter the permanent list by one source.
        const std::string shown = random() % 2 ? pick(sources) : "";
        if (!shown.empty()) {
            Permanent().SetFilter("Source = '" + shown + "'");
            Permanent().SetFiltered(true);
        }
        const bool all = random() % 2;
        if (all) {
            StoreAllWords(Temporary(), Permanent(), m_ui);
        } else {
            // Every row is selected with no anchor and the cursor on the first row, so the walk
            // covers the whole list in order, as Store All does.
            WordSelection everything;
            for (const auto& row : Read(Temporary(), {"RecNo"})) everything.recNos.push_back(std::stoi(row[0]));
            Temporary().First();
            StoreSelectedWords(Temporary(), Permanent(), everything, m_ui);
        }
        ModelStore(permanent, temporary, shown, all);
        Rows expected;
        for (const ModelRow& p : permanent)
            expected.push_back({p.word, p.source, std::to_string(p.docu), std::to_string(p.total)});
        Rows stored = ReadTable("WordList", {"Word", "Source", "DocuCount", "TotalCount"});
        for (size_t i = 0; i < stored.size() && i < expected.size(); ++i) {
            // Rows put there by the test itself have empty counts.
            if (stored[i][2].empty()) stored[i][2] = "0";
            if (stored[i][3].empty()) stored[i][3] = "0";
        }
        EXPECT_EQ(stored, expected) << "round " << round << (all ? " Store All" : " Store") << " shown '" << shown
                                    << "'";
    }
}

}  // namespace
}  // namespace hadr::test
