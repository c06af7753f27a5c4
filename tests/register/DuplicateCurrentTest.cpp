/*
 * Tests DuplicateCurrent, which turns the current register record into a continuation record. It
 * reads the two-digit count at the end of the source's DayChkSq stamp and builds a new stamp from
 * the part before the first dash, the SEC marker and the count plus one. It then copies some
 * fields, clears or resets others, and writes a continuation header into MemHold. DuplicateSeries
 * is shared across calls and collects the subjects of a running series. The count is parsed before
 * anything is written, and a pending edit of the source is saved before the copy is appended.
 */
#include <gtest/gtest.h>

#include "register/DuplicateCurrent.h"
#include "register/TextPieces.h"
#include "store/components/TABSTable.h"
#include "tests/support/register/RegisterStoreFixture.h"

namespace hadr {
namespace {

using quorvane::TABSTable;

class DuplicateCurrentTest : public test::RegisterCommandsFixture {
protected:
    TABSTable& View() { return m_data->RegisterTable; }
    // Every field gets a non-default value, so the copy shows plainly which fields are carried
    // over, which are emptied, and which are reset.
    int AddPrimary(const std::string& stamp, const std::string& source = "Harbor",
                   const std::string& subject = "Vessel manifest") {
        return AddRecord({{"REFERRER", "Smith, Ann"},
                          {"REFERRERID", "A-17"},
                          {"REFERDATE", "2/21/2008"},
                          {"REFERSUB", subject},
                          {"AddRefer", "True"},
                          {"VITAL#", "Pending"},
                          {"ASSESSED", "DEA"},
                          {"DISPOS", "disposition"},
                          {"DISPNOTIFI", "2/23/2008"},
                          {"ReferrerEmail", "ann@example.org"},
                          {"DEANotified", "True"},
                          {"DEACaseAgent", "Port desk"},
                          {"SIGNI", "True"},
                          {"Source", source},
                          {"DayChkNo", "7"},
                          {"DayChkSq", stamp},
                          {"MemHold", "raw line 1\r\nraw line 2"}});
    }
    // Passes the fixture's series, so successive calls within a test extend one series.
    std::optional<Continuation> Duplicate() { return DuplicateCurrent(m_context, m_series); }

    // Kept between Duplicate calls in a test; assigning {} starts a new series.
    DuplicateSeries m_series;
};

// From 00123-PRIM-07, the last two characters 07 give 7, plus one is 8, written back as two digits
// after the prefix 00123 and SEC. dayCounter is separate from the stamp and only goes from 3 to 4.
TEST_F(DuplicateCurrentTest, MakesAContinuationWithTheNextCount) {
    AddPrimary("00123-PRIM-07");
    m_values.dayCounter = 3;
    std::optional<Continuation> made = Duplicate();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->stamp, "00123-SEC-08");
    EXPECT_EQ(made->dayCount, 8);
    const struct {
        const char* field;
        const char* text;
    } fields[] = {
        {"REFERRER", "Smith, Ann"},
        {"REFERRERID", "A-17"},
        {"REFERDATE", "2/21/2008"},
        {"REFERSUB", "New Subject"},
        {"AddRefer", "False"},
        {"VITAL#", "Pending"},
        {"ASSESSED", "DEA"},
        {"DISPOS", ""},
        {"DISPNOTIFI", "2/23/2008"},
        {"ReferrerEmail", "ann@example.org"},
        {"DEANotified", "False"},
        {"DEACaseAgent", "Port desk"},
        {"SIGNI", "False"},
        {"Source", "Harbor"},
        {"DayChkNo", "8"},
        {"DayChkSq", "00123-SEC-08"},
        {"MemHold", "[00123-SEC-08]  * CONTINUED from primary: Vessel manifest\n\r"},
        {"CheckThis", "True"},
        {"LibOut", ""},
        {"ImportIn", ""},
    };
    // REFERSUB becomes a fixed placeholder, DISPOS is emptied, and the three flags drop to False
    // while CheckThis is set. MemHold gets a header naming the new stamp and the primary's
    // subject.
    for (const auto& f : fields) EXPECT_EQ(StoredText(made->recno, f.field), f.text) << f.field;
    EXPECT_EQ(m_values.dayCounter, 4);              // one up in memory...
    EXPECT_EQ(Setting("AddRecCount"), "8");         // ...while the settings row gets the stamp's count
    EXPECT_EQ(Setting("AddRecDate"), "2/21/2008");  // the source record's start date
    EXPECT_EQ(View().FieldByName("RECNO").AsInteger(), made->recno);
    EXPECT_TRUE(m_series.running);
    EXPECT_TRUE(m_series.shown);
    // The base text is the subject, then "\n\r", two spaces, and the source's old MemHold.
    EXPECT_EQ(m_series.baseText, "Vessel manifest\n\r  raw line 1\r\nraw line 2");
    EXPECT_EQ(m_series.subjects, std::vector<std::string>{"Vessel manifest"});
    EXPECT_EQ(m_countsShown, std::vector<int>{2});
}

// Duplicating 00123-PRIM-07 gives 00123-SEC-08, duplicating that 00123-SEC-09; the series names the
// same primary throughout, taken from the first line of the base text.
TEST_F(DuplicateCurrentTest, ASeriesCountsOnFromTheCurrentRecord) {
    AddPrimary("00123-PRIM-07");
    ASSERT_TRUE(Duplicate());
    // The copy, now current, is left in edit with a new subject; the next Duplicate must save it
    // before copying.
    View().Edit();
    View().FieldByName("REFERSUB").SetAsString("Second page");
    std::optional<Continuation> second = Duplicate();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->stamp, "00123-SEC-09");
    EXPECT_EQ(StoredText(second->recno, "DayChkNo"), "9");
    // With two subjects in the series, the header ends in one more "\n" than the first copy's did.
    EXPECT_EQ(StoredText(second->recno, "MemHold"), "[00123-SEC-09]  * CONTINUED from primary: Vessel manifest\n\n\r");
    EXPECT_EQ(StoredText(second->recno - 1, "REFERSUB"), "Second page");  // the source was saved first
    EXPECT_EQ(Setting("AddRecCount"), "9");
    EXPECT_EQ(m_series.subjects, (std::vector<std::string>{"Vessel manifest", "Second page"}));
}

// 00123-SEC-100 reads only its last two characters, 00, so the count becomes 01. 99 plus one is
// written as 100. A longer prefix such as 100000 is kept whole, and a stamp with no dash gives an
// empty prefix. An empty Source is filled from the subject's first 12 characters.
TEST_F(DuplicateCurrentTest, StampCountsAndSources) {
    const struct {
        const char* stamp;
        const char* source;
        const char* subject;
        const char* newStamp;
        const char* newSource;
    } cases[] = {
        {"00123-SEC-100", "Web", "s", "00123-SEC-01", "Web"},  // a count of 100 reads as 00
        {"00123-PRIM-99", "Web", "s", "00123-SEC-100", "Web"},
        {"100000-PRIM-57", "Web", "s", "100000-SEC-58", "Web"},
        {"nodash-07", "", "A subject longer than twelve", "nodash-SEC-08", "A subject lo"},
        {"07", "", "", "-SEC-08", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stamp);
        // Each case starts a fresh series.
        m_series = {};
        AddPrimary(c.stamp, c.source, c.subject);
        std::optional<Continuation> made = Duplicate();
        ASSERT_TRUE(made);
        EXPECT_EQ(made->stamp, c.newStamp);
        EXPECT_EQ(StoredText(made->recno, "Source"), c.newSource);
        EXPECT_EQ(StoredText(made->recno - 1, "Source"), c.source);  // the source record keeps its own
    }
}

// With the record's subject empty, the third argument supplies the header's subject and, cut to 12
// characters, the Source.
TEST_F(DuplicateCurrentTest, AnEmptySubjectTakesTheSubjectField) {
    AddPrimary("00123-PRIM-07", "", "");
    std::optional<Continuation> made = DuplicateCurrent(m_context, m_series, "Typed subject");
    ASSERT_TRUE(made);
    EXPECT_EQ(StoredText(made->recno, "Source"), "Typed subjec");  // its first 12 characters
    EXPECT_EQ(StoredText(made->recno, "MemHold"), "[00123-SEC-08]  * CONTINUED from primary: Typed subject\n\r");
}

// The count is read before anything is written: no half-made copy keeping the source's stamp.
TEST_F(DuplicateCurrentTest, AStampWithoutATwoDigitCountIsRefusedBeforeAnythingIsWritten) {
    // None of these stamps ends in two digits. The error quotes the last two characters as
    // LastCharacters gives them, and the store count, counter, series flags and view state must
    // all be as before.
    for (const char* stamp : {"00123-PRIM-7x", "7", ""}) {
        SCOPED_TRACE(stamp);
        AddPrimary(stamp);
        const int before = StoredCount();
        m_values.dayCounter = 3;
        try {
            Duplicate();
            ADD_FAILURE() << "not refused";
        } catch (const NumberConversionError& error) {
            EXPECT_EQ(error.what(), "'" + LastCharacters(stamp, 2) + "' is not a valid integer value");
        }
        EXPECT_EQ(StoredCount(), before);
        EXPECT_EQ(m_values.dayCounter, 3);
        EXPECT_FALSE(m_series.running);
        EXPECT_FALSE(m_series.shown);
        EXPECT_EQ(View().State(), quorvane::dsBrowse);
    }
}

// With the filter hiding every record, no copy is made and the result is empty.
TEST_F(DuplicateCurrentTest, NothingOnAnEmptyView) {
    AddPrimary("00123-PRIM-07");
    Filter("Source = 'none'");
    EXPECT_FALSE(Duplicate());
    EXPECT_EQ(StoredCount(), 1);
}

// In a filtered view the copy is current when the filter shows it, else the view's first record is.
TEST_F(DuplicateCurrentTest, TheCopyIsCurrentWhenItIsInTheView) {
    AddPrimary("00122-PRIM-06", "Web");
    const int primary = AddPrimary("00123-PRIM-07");
    // RecSeq orders by RECNO descending.
    View().SetIndexName("RecSeq");
    // The copy keeps Source Harbor, so it passes this filter and becomes current.
    Filter("Source = 'Harbor'");
    GoTo(primary);
    std::optional<Continuation> made = Duplicate();
    EXPECT_EQ(View().FieldByName("RECNO").AsInteger(), made->recno);
    // The copy's SIGNI is False, so it is hidden. Both primaries pass, and the later primary comes
    // first in RecSeq.
    Filter("SIGNI = True");
    GoTo(primary);
    made = Duplicate();
    EXPECT_TRUE(View().Filtered());
    EXPECT_EQ(View().FieldByName("RECNO").AsInteger(), primary);  // the first in RECNO descending
}

}  // namespace
}  // namespace hadr
