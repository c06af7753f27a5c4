/*
 * Tests the detail commands on records made by RegisterCommandsFixture. It covers the defaults
 * built from the fixture clock, and Mark, which puts a disposition tag before DISPOS and sets the
 * DISPNOTIFI end date. It also covers Stamp, which sets that date to today, and the sequence
 * settings kept in the admin row. Bad input is refused before anything is written, leaving
 * records, settings and table state as they were.
 */
#include <gtest/gtest.h>

#include "core/DateText.h"
#include "register/DetailMarks.h"
#include "register/TextPieces.h"
#include "store/components/TABSTable.h"
#include "tests/support/register/RegisterStoreFixture.h"

namespace hadr {
namespace {

class DetailMarksTest : public test::RegisterCommandsFixture {
protected:
    // The register table the commands act on.
    quorvane::TABSTable& View() { return m_data->RegisterTable; }
};

// DispositionTag upper-cases the date code it wraps, whether the code comes from the clock or is
// given directly.
TEST_F(DetailMarksTest, TodaysDefaults) {
    const DetailDefaults defaults = TodaysDetailDefaults(m_clock, m_values.todayDateCode);
    EXPECT_EQ(defaults.endDate, "2/24/2008");
    EXPECT_EQ(defaults.dispositionTag, "[CHECK 24FEB08 NEGATIVE]");
    EXPECT_EQ(DispositionTag("11Dec08"), "[CHECK 11DEC08 NEGATIVE]");
}

TEST_F(DetailMarksTest, MarkPutsTheTagBeforeTheDispositionAndSetsTheEndDate) {
    const struct {
        const char* before;
        const char* after;
    } cases[] = {
        {"", "[CHECK 24FEB08 NEGATIVE]\r\n"},
        {"Earlier note", "[CHECK 24FEB08 NEGATIVE]\r\nEarlier note"},
    };
    // The tag and a CRLF go before whatever DISPOS held, and an empty disposition still gets the
    // CRLF.
    for (const auto& c : cases) {
        const int recno = AddRecord({{"DISPOS", c.before}});
        EXPECT_TRUE(Mark(m_context, "[CHECK 24FEB08 NEGATIVE]", "2/29/2008"));
        EXPECT_EQ(StoredText(recno, "DISPOS"), c.after);
        EXPECT_EQ(StoredText(recno, "DISPNOTIFI"), "2/29/2008");
    }
}

TEST_F(DetailMarksTest, MarkWithAnEndDateThatIsNoDateWritesNothing) {
    const int recno = AddRecord({{"DISPOS", "kept"}});
    // An empty value, an impossible day and plain text are all refused with a DateConversionError
    // that quotes the value. The view stays in browse state, so no edit is left open.
    for (const char* endDate : {"", "2/30/2008", "soon"}) {
        SCOPED_TRACE(endDate);
        try {
            Mark(m_context, "[TAG]", endDate);
            ADD_FAILURE() << "not refused";
        } catch (const DateConversionError& error) {
            EXPECT_EQ(error.what(), "'" + std::string(endDate) + "' is not a valid date");
        }
        EXPECT_EQ(View().State(), quorvane::dsBrowse);
        EXPECT_EQ(StoredText(recno, "DISPOS"), "kept");
    }
}

TEST_F(DetailMarksTest, StampSetsTheEndDateToToday) {
    const int recno = AddRecord({{"DISPNOTIFI", "1/1/2008"}});
    EXPECT_TRUE(Stamp(m_context));
    EXPECT_EQ(StoredText(recno, "DISPNOTIFI"), "2/24/2008");
}

// The filter hides the only record. Both commands report false, and no record is added.
TEST_F(DetailMarksTest, MarkAndStampDoNothingOnAnEmptyView) {
    AddRecord({{"Source", "Web"}});
    Filter("Source = 'none'");
    EXPECT_FALSE(Mark(m_context, "[TAG]", "2/24/2008"));
    EXPECT_FALSE(Stamp(m_context));
    EXPECT_EQ(StoredCount(), 1);
}

TEST_F(DetailMarksTest, SequenceSettingsTakeADateAndAWholeNumber) {
    SaveSequenceSettings(m_context, {"2/22/2008", "12"});
    EXPECT_EQ(Setting("AddRecDate"), "2/22/2008");
    EXPECT_EQ(Setting("AddRecCount"), "12");
    const SequenceSettings read = ReadSequenceSettings(m_context);
    EXPECT_EQ(read.date, "2/22/2008");
    EXPECT_EQ(read.count, "12");
    // Anything but a whole number would stop every later start-up.
    for (const char* count : {"", "1a", "-1", "1.5", " 3", "1234567890"}) {
        SCOPED_TRACE(count);
        EXPECT_THROW(SaveSequenceSettings(m_context, {"2/23/2008", count}), NumberConversionError);
    }
    // A bad date is refused as well, and the earlier saved values survive every refusal.
    EXPECT_THROW(SaveSequenceSettings(m_context, {"2/30/2008", "3"}), DateConversionError);
    EXPECT_EQ(Setting("AddRecDate"), "2/22/2008");
    EXPECT_EQ(Setting("AddRecCount"), "12");
    EXPECT_EQ(m_data->lcAdminD.State(), quorvane::dsBrowse);
}

}  // namespace
}  // namespace hadr
