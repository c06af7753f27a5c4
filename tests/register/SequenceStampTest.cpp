#include <gtest/gtest.h>

#include "register/DefaultSource.h"
#include "register/SequenceStamp.h"
#include "register/TextPieces.h"

namespace hadr {
namespace {

TEST(TextPiecesTest, PiecesClampToTheTextAndNeverThrow) {
    const struct {
        int64_t from, count;
        const char* expected;
    } pieces[] = {
        {1, 2, "ab"}, {0, 2, "ab"}, {-5, 1, "a"}, {2, 99, "bc"}, {3, 1, "c"},
        {4, 1, ""},   {99, 1, ""},  {2, 0, ""},   {2, -1, ""},
    };
    for (const auto& p : pieces) EXPECT_EQ(Characters("abc", p.from, p.count), p.expected) << p.from << "," << p.count;
    EXPECT_EQ(Characters("", 1, 1), "");
    EXPECT_EQ(LastCharacters("00123-PRIM-07", 2), "07");
    EXPECT_EQ(LastCharacters("7", 2), "7");
    EXPECT_EQ(LastCharacters("abc", 0), "");
    EXPECT_EQ(PositionOf("-", "00123-PRIM-07"), 6);
    EXPECT_EQ(PositionOf("-", "abc"), 0);
    EXPECT_EQ(PositionOf("", "abc"), 0);
    EXPECT_EQ(PadNumber(7, 2), "07");
    EXPECT_EQ(PadNumber(100, 2), "100");
    EXPECT_EQ(PadNumber(-5, 5), "-00005");
    EXPECT_EQ(PadNumber(123456, 5), "123456");
    EXPECT_EQ(PadText("7", 2), "07");
    EXPECT_EQ(PadText("", 2), "00");
    EXPECT_EQ(PadText("ab", 2), "ab");
    EXPECT_TRUE(AllDigits("0123"));
    EXPECT_FALSE(AllDigits(""));
    EXPECT_FALSE(AllDigits("-1"));
    EXPECT_FALSE(AllDigits(" 1"));
}

TEST(SequenceStampTest, CheckQueryStampIsRecnoPlusOneAndTheDayCount) {
    const struct {
        int32_t recno, count;
        const char* stamp;
    } cases[] = {
        {122, 7, "00123-PRIM-07"},  {0, 1, "00002-PRIM-01"},       {-3, 1, "00002-PRIM-01"},
        {1, 100, "00002-PRIM-100"}, {99999, 57, "100000-PRIM-57"}, {99998, 3, "99999-PRIM-03"},
    };
    for (const auto& c : cases) EXPECT_EQ(CheckQueryStamp(c.recno, c.count), c.stamp) << c.recno;
}

TEST(SequenceStampTest, CurrentFormatIncludesSixDigitNumbers) {
    const struct {
        const char* stamp;
        bool current;
    } cases[] = {
        {"00045-PRIM-03", true},
        {"00123-SEC-08", true},
        {"100000-PRIM-57", true},  // from RECNO 99,999 on
        {"1234567-SEC-100", true},
        {"00045-PRIM-", true},    // what Redo Stamp makes of an empty stamp: left the next
                                  // time
        {"00045-PRIM-ab", true},  // Change Seq writes the entry as typed
        {"ABCDE-XY", true},       // first "-" at 6: always left alone
        {"7-03", false},
        {"12345", false},
        {"", false},
        {"123-05", false},
        {"100000-XY-57", false},
        {"10000a-PRIM-57", false},
        {"100000PRIM-57", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsCurrentStamp(c.stamp), c.current) << c.stamp;
}

TEST(SequenceStampTest, StampCountIsTheLastTwoDigits) {
    EXPECT_EQ(StampCount("00123-PRIM-07"), 7);
    EXPECT_EQ(StampCount("00123-SEC-100"), 0);  // a count of 100 reads as 00
    EXPECT_EQ(StampCount("99"), 99);
    for (const char* refused : {"00123-PRIM-7x", "7", "", "00123-PRIM--1", "00123-PRIM- 7"}) {
        SCOPED_TRACE(refused);
        try {
            StampCount(refused);
            ADD_FAILURE() << "no error";
        } catch (const NumberConversionError& error) {
            EXPECT_EQ(error.what(), "'" + LastCharacters(refused, 2) + "' is not a valid integer value");
        }
    }
    EXPECT_EQ(StampNumberPart("00123-PRIM-07"), "00123");
    EXPECT_EQ(StampNumberPart("100000-SEC-01"), "100000");
    EXPECT_EQ(StampNumberPart("nodash07"), "");
}

TEST(SequenceStampTest, ChangeSeqStampTakesTheEntryAsTyped) {
    const struct {
        int32_t recno;
        bool secondary;
        const char* entry;
        const char* stamp;
    } cases[] = {
        {45, false, "7", "00045-PRIM-07"}, {45, true, "123", "00045-SEC-12"},    {45, false, "ab", "00045-PRIM-ab"},
        {45, false, "", "00045-PRIM-00"},  {123456, true, "3", "123456-SEC-03"}, {7, false, " 4", "00007-PRIM- 4"},
    };
    for (const auto& c : cases) EXPECT_EQ(ChangedStamp(c.recno, c.secondary, c.entry), c.stamp) << c.entry;
}

struct RestampStep {
    const char* stamp;
    int32_t recno;
    bool continued;
    const char* result;  // nullptr: left as it is
};

// Each table is a run of records in RDate order.
TEST(SequenceStampTest, RedoStampPlan) {
    const std::vector<std::vector<RestampStep>> runs = {
        // Current stamps are left; old ones take the RECNO, their count and their kind.
        {{"00045-PRIM-03", 45, false, nullptr},
         {"7-03", 46, false, "00046-PRIM-03"},
         {"8-04", 47, true, "00046-SEC-04"},
         {"9-05", 48, true, "00046-SEC-05"},
         {"10-06", 49, false, "00049-PRIM-10-06"},
         {"6", 50, true, "00049-SEC-6"}},
        // A six-digit stamp is current: the old rule took it for the old format and mangled it.
        {{"100000-PRIM-57", 99999, false, nullptr}, {"100001-SEC-58", 100000, true, nullptr}},
        // A continuation with no primary before it keeps its own number, and the next one follows it.
        {{"3-01", 3, true, "00003-SEC-01"}, {"4-02", 4, true, "00003-SEC-02"}},
        // Old stamps without "-" keep their last two characters.
        {{"12345", 12, false, "00012-PRIM-45"}, {"", 13, false, "00013-PRIM-"}},
    };
    for (size_t r = 0; r < runs.size(); ++r) {
        RestampPlan plan;
        for (const RestampStep& step : runs[r]) {
            SCOPED_TRACE(std::to_string(r) + ": " + step.stamp);
            bool asked = false;
            std::optional<std::string> result = plan.Next(step.stamp, step.recno, [&] {
                asked = true;
                return step.continued;
            });
            EXPECT_EQ(result.has_value(), step.result != nullptr);
            if (result && step.result) {
                EXPECT_EQ(*result, step.result);
            }
            EXPECT_EQ(asked, step.result != nullptr);  // raw data is read only for a stamp rewritten
        }
    }
    EXPECT_TRUE(MarksContinuation("[00123-SEC-08]  * CONTINUED from primary: x"));
    EXPECT_TRUE(MarksContinuation("continued"));
    EXPECT_FALSE(MarksContinuation("CONTINUE"));
}

TEST(DefaultSourceTest, FirstSourceComparisonOfTheFilterElseUnknown) {
    const struct {
        bool filtered;
        const char* filter;
        const char* source;
    } cases[] = {
        {true, "Source = 'Harbor'", "Harbor"},
        {true, "REFERRER = 'Smith' AND Source = 'Web'", "Web"},  // not "Smith' AND Source = 'Web"
        {true, "Source = 'Web' OR Source = 'Mail'", "Web"},
        {true, "Source = 'O''Brien'", "O'Brien"},
        {true, "Source = ''", ""},  // an empty source filter value
        {true, "source='lower'", "lower"},
        {true, "[Source] = 'Br'", "Br"},
        {true, "[Ledgra].[Source] = 'Q'", "Q"},
        {true, "REFERRER = 'Smith'", "UNK-07"},
        {true, "REFERSUB = 'Source = ''x'''", "UNK-07"},
        {true, "Source <> 'X'", "UNK-07"},
        {true, "Source Like 'W%'", "UNK-07"},
        {true, "DayChkSQ Like '%SOURCE%'", "UNK-07"},
        {true, "Source = 'unterminated", "UNK-07"},
        {true, "", "UNK-07"},
        {false, "Source = 'Harbor'", "UNK-07"},  // a filter text that is not in force
    };
    for (const auto& c : cases) EXPECT_EQ(DefaultSource(c.filtered, c.filter, "07"), c.source) << c.filter;
}

}  // namespace
}  // namespace hadr
