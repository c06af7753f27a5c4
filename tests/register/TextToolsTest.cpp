/*
 * Tests the register's text tools at two levels: the string rules WithoutBlankLines, FormatName
 * and FormatPhoneNumber against case tables, and the commands that apply them through
 * RegisterCommandsFixture's register in memory. The command tests add records with AddRecord, may
 * filter the view, run a command on m_context and read values back with StoredText. They therefore
 * see what reached the store rather than the edit buffer. They also fix which commands leave the
 * view browsing or editing, whether a register-wide walk keeps the view's filter, the pick-list
 * refresh count, and the messages recorded by ScriptedUserInterface.
 */
#include <gtest/gtest.h>

#include "core/DateText.h"
#include "register/TextTools.h"
#include "store/components/TABSTable.h"
#include "tests/support/core/ScriptedUserInterface.h"
#include "tests/support/register/RegisterStoreFixture.h"

namespace hadr {
namespace {

TEST(TextToolsRulesTest, DeleteBlankLines) {
    // Each CRLF CRLF pair becomes a space and one CRLF, so a run of three line breaks leaves two
    // spaces; bare LF runs and empty text come back unchanged.
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"a\r\n\r\nb", "a \r\nb"},
        {"\r\n\r\nstarts with a blank line", " \r\nstarts with a blank line"},
        {"line one\r\n\r\nline two\r\n\r\n\r\nline three", "line one \r\nline two  \r\nline three"},
        // A step that starts from 19 characters or fewer is the last.
        {"a\r\n\r\nb\r\n\r\nc", "a \r\nb\r\n\r\nc"},
        {"no blank lines\r\nhere", "no blank lines\r\nhere"},
        {"", ""},
        {"\n\n\n", "\n\n\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(WithoutBlankLines(c.before), c.after) << c.before;
}

TEST(TextToolsRulesTest, FormatName) {
    // Only the first line is used, with surrounding and repeated spaces dropped; a lone word is
    // returned as is, and an empty first line gives an empty name even when later lines hold text.
    // Upper-casing also covers the accented Windows-1252 letters in the expected result.
    const struct {
        const char* clipboard;
        const char* name;
    } cases[] = {
        {"john smith", "SMITH, john"},
        {"Mary Ann Van Dyke", "VAN DYKE, Mary Ann"},
        {"Mary Ann smith", "SMITH, Mary Ann"},
        {"Cher", "Cher"},
        {"a b c d e f", "c d, e f a"},  // four splits: w2 is left out, nothing upper-cased
        {"a b c d e", "c d, e a"},
        {"john smith\r\n", "SMITH, john"},  // clipboard text usually ends in a line break
        {"  john   smith \r\nsecond line", "SMITH, john"},
        {"jos\xe9 garc\xed"
         "a",
         "GARC\xcd"
         "A, jos\xe9"},  // Windows-1252 letters
        {"", ""},
        {"\r\nname on the second line", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatName(c.clipboard), c.name) << c.clipboard;
}

TEST(TextToolsRulesTest, FormatPhoneNumber) {
    // Digits are taken from the selection ignoring spaces and punctuation, the area code's digits
    // go in front, and each "(" of the format takes the next digit. Ten digits, or seven with an
    // area code, fill the default format; nine, eleven or none give no result, and seven without
    // an area code fill it as far as they reach.
    const struct {
        const char* selected;
        const char* areaCode;
        const char* format;
        const char* result;  // nullptr: changes nothing
    } cases[] = {
        {"5551234567", "", kDefaultPhoneFormat, "555-123-4567"},
        {" (555) 123 4567 ", "", kDefaultPhoneFormat, "555-123-4567"},
        {"123-4567", "555", kDefaultPhoneFormat, "555-123-4567"},
        {"123-4567", "(555)", kDefaultPhoneFormat, "555-123-4567"},
        {"123-4567", "", kDefaultPhoneFormat, "123-456-7"},
        {"5551234567", "", "((( (((-((((", "555 123-4567"},
        {"5551234567", "", "(((", "5551234567"},  // digits the format has no place for stay at the end
        {"555123456", "", kDefaultPhoneFormat, nullptr},
        {"call me", "", kDefaultPhoneFormat, nullptr},
        {"15551234567", "", kDefaultPhoneFormat, nullptr},
    };
    for (const auto& c : cases) {
        std::optional<std::string> result = FormatPhoneNumber(c.selected, c.areaCode, c.format);
        EXPECT_EQ(result.has_value(), c.result != nullptr) << c.selected;
        if (result && c.result) {
            EXPECT_EQ(*result, c.result) << c.selected;
        }
    }
}

// View is the register table the commands act on; m_ui records the messages and captions
// ClearSource shows.
class TextToolsTest : public test::RegisterCommandsFixture {
protected:
    quorvane::TABSTable& View() { return m_data->RegisterTable; }
    test::ScriptedUserInterface m_ui;
};

TEST_F(TextToolsTest, DeleteTabsAndBlankLinesCleanTheDisposition) {
    const int recno = AddRecord({{"DISPOS", "\ttabbed\tline\r\n\r\nnext"}});
    // Both commands return true when the view has a record, and each leaves the view browsing, so
    // its change is already posted when StoredText reads it.
    EXPECT_TRUE(DeleteTabs(m_context));
    EXPECT_EQ(StoredText(recno, "DISPOS"), " tabbed line\r\n\r\nnext");
    EXPECT_TRUE(DeleteBlankLines(m_context));
    EXPECT_EQ(StoredText(recno, "DISPOS"), " tabbed line \r\nnext");
    EXPECT_EQ(View().State(), quorvane::dsBrowse);
}

TEST_F(TextToolsTest, DeleteTabsSavesTheRecordFirst) {
    const int recno = AddRecord({{"DISPOS", "a\tb"}});
    // An unposted edit of the subject is in the buffer when DeleteTabs runs; both the typed
    // subject and the tab change end up stored.
    View().Edit();
    View().FieldByName("REFERSUB").SetAsString("typed");
    EXPECT_TRUE(DeleteTabs(m_context));
    EXPECT_EQ(StoredText(recno, "REFERSUB"), "typed");
    EXPECT_EQ(StoredText(recno, "DISPOS"), "a b");
}

TEST_F(TextToolsTest, PastesGoIntoTheSubjectAndLeaveItInEditing) {
    const int recno = AddRecord({{"REFERSUB", "Check"}});
    // The name goes before the existing subject and the date after it; each paste returns the text
    // it pasted and leaves the record in edit, which is why the test posts at the end.
    EXPECT_EQ(PasteNameFormatSubject(m_context, TextClipboard("john smith\r\n")), "SMITH, john");
    EXPECT_EQ(View().State(), quorvane::dsEdit);
    EXPECT_EQ(View().FieldByName("REFERSUB").AsString(), "SMITH, john Check");
    EXPECT_EQ(PasteDateFormatSubject(m_context, TextClipboard("December 11, 2008")), "12/11/2008");
    EXPECT_EQ(View().FieldByName("REFERSUB").AsString(), "SMITH, john Check 12/11/2008");
    // The date paste also fills the month name and compact date values the fixture collects.
    EXPECT_EQ(m_values.monthName, "December");
    EXPECT_EQ(m_values.compactDate, "12112008");
    View().Post();
    EXPECT_EQ(StoredText(recno, "REFERSUB"), "SMITH, john Check 12/11/2008");
}

TEST_F(TextToolsTest, ADateTheParserRefusesChangesNothing) {
    AddRecord({{"REFERSUB", "Check"}});
    // The parser rejects this form although the two-digit day parses above; the throw comes before
    // any edit, so the record stays browsing and unchanged.
    EXPECT_THROW(PasteDateFormatSubject(m_context, TextClipboard("December 1, 2008")), DateConversionError);
    EXPECT_EQ(View().State(), quorvane::dsBrowse);
    EXPECT_EQ(View().FieldByName("REFERSUB").AsString(), "Check");
}

TEST_F(TextToolsTest, NothingIsEditedOnAnEmptyView) {
    AddRecord({{"DISPOS", "a\tb"}, {"Source", "Web"}});
    // A filter matching nothing leaves no current record: every command returns false and none
    // appends or edits one.
    Filter("Source = 'none'");
    EXPECT_FALSE(DeleteTabs(m_context));
    EXPECT_FALSE(DeleteBlankLines(m_context));
    EXPECT_FALSE(PasteNameFormatSubject(m_context, TextClipboard("john smith")));
    EXPECT_FALSE(PasteDateFormatSubject(m_context, TextClipboard("1/5/2008")));
    EXPECT_EQ(StoredCount(), 1);
    EXPECT_EQ(View().State(), quorvane::dsBrowse);
}

TEST_F(TextToolsTest, ClearSourceReplacesTheExactCodeInTheWholeRegister) {
    const char* sources[] = {"Web", "web", "Mail", "Web", "Web "};
    std::vector<int> recnos;
    for (const char* source : sources) recnos.push_back(AddRecord({{"Source", source}}));
    Filter("Source = 'Mail'");
    // The walk covers the whole register despite the Mail filter and matches the code exactly:
    // "web" and "Web " keep their value, so two records change.
    BulkWalkResult result = ClearSource(m_context, m_ui, "Web", "Net");
    EXPECT_EQ(result.changed, 2u);
    const char* expected[] = {"Net", "web", "Mail", "Net", "Web "};
    for (size_t i = 0; i < recnos.size(); ++i) EXPECT_EQ(StoredText(recnos[i], "Source"), expected[i]) << i;
    // The filter is put back afterwards, and the source pick list is refreshed once.
    EXPECT_TRUE(View().Filtered());
    EXPECT_EQ(View().Filter(), "Source = 'Mail'");
    EXPECT_EQ(m_pickListRefreshes, 1);
    EXPECT_EQ(m_ui.Messages(), std::vector<std::string>{"Records cleared of source code "});
    EXPECT_EQ(m_ui.MessageCaptions(), std::vector<std::string>{"Source clode cleared"});

    // Without a replacement the source is emptied.
    ClearSource(m_context, m_ui, "Net", "");
    EXPECT_EQ(StoredText(recnos[0], "Source"), "");
}

// The filter stays off when its upper-case text occurs within the upper-case code.
TEST_F(TextToolsTest, ClearSourceLeavesOffAFilterItsCodeContains) {
    AddRecord({{"Source", "Web"}, {"SIGNI", "True"}});
    Filter("SIGNI");
    // Upper-cased, "SIGNIFICANT" contains the filter text "SIGNI", so the filter is left off after
    // the walk.
    ClearSource(m_context, m_ui, "Significant", "x");
    EXPECT_FALSE(View().Filtered());
}

TEST_F(TextToolsTest, ClearSourceWithAnEmptyCodeOnlyRefreshesAndTellsSo) {
    const int recno = AddRecord({{"Source", ""}});
    // No record is touched: an empty stored source is not replaced even when the code given is
    // empty too.
    BulkWalkResult result = ClearSource(m_context, m_ui, "", "Net");
    EXPECT_EQ(result.changed, 0u);
    EXPECT_EQ(StoredText(recno, "Source"), "");
    EXPECT_EQ(m_pickListRefreshes, 1);
    EXPECT_EQ(m_ui.Messages().size(), 1u);
}

TEST_F(TextToolsTest, FillSourceFillsEmptySourcesOfTheView) {
    const int a = AddRecord({{"REFERRER", "Smith"}});
    const int b = AddRecord({{"REFERRER", "Smith"}, {"Source", "Kept"}});
    const int c = AddRecord({{"REFERRER", "Jones"}});
    Filter("REFERRER = 'Smith'");
    // Unlike ClearSource this walks only the filtered view and fills only empty sources: a is
    // filled, b keeps its value, and c lies outside the filter.
    BulkWalkResult result = FillSource(m_context, "Tip Line");
    EXPECT_EQ(result.changed, 1u);
    EXPECT_EQ(StoredText(a, "Source"), "Tip Line");
    EXPECT_EQ(StoredText(b, "Source"), "Kept");
    EXPECT_EQ(StoredText(c, "Source"), "");
    EXPECT_TRUE(View().Filtered());
    EXPECT_EQ(m_pickListRefreshes, 1);
    // An empty fill text changes nothing, leaving c's source empty.
    EXPECT_EQ(FillSource(m_context, "").changed, 0u);
    EXPECT_EQ(StoredText(c, "Source"), "");
}

// Filling a view filtered on the empty source empties the view; every record is still filled.
TEST_F(TextToolsTest, FillSourceInAViewOfEmptySources) {
    std::vector<int> recnos;
    for (int i = 0; i < 4; ++i) recnos.push_back(AddRecord({{"REFERRER", "R"}}));
    // Ordering by the Source index makes each filled record drop out of both the order and the
    // filter while the walk runs; the count of four shows none is skipped.
    View().SetIndexName("Source");
    Filter("Source = ''");
    EXPECT_EQ(FillSource(m_context, "Filled").changed, 4u);
    for (int recno : recnos) EXPECT_EQ(StoredText(recno, "Source"), "Filled");
}

}  // namespace
}  // namespace hadr
