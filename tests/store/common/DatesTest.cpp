/*
 * Checks the store's civil-date day numbers and the messages its exception types build: fixed
 * dates convert both ways, a sampled range round-trips, and each error type formats its text as
 * expected.
 */
#include <gtest/gtest.h>

#include "store/common/Dates.h"
#include "store/common/Errors.h"

namespace quorvane {
namespace {

TEST(DayNumbers, KnownDates) {
    struct Case {
        int y, m, d;
        int32_t dayNumber;
    };
    // Day 1 is 1 January of year 1 and 30 December 1899 is kDayNumberOffset, so 24 February 2008
    // lies 39502 days past that offset.
    const Case cases[] = {
        {1, 1, 1, 1},
        {1899, 12, 30, kDayNumberOffset},
        {1970, 1, 1, 719163},
        {2008, 2, 24, kDayNumberOffset + 39502},
        {2000, 2, 29, kDayNumberOffset + 36585},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DayNumberFromCivil(c.y, c.m, c.d), c.dayNumber) << c.y << "-" << c.m << "-" << c.d;
        CivilDate back = CivilFromDayNumber(c.dayNumber);
        EXPECT_EQ(back.year, c.y);
        EXPECT_EQ(back.month, c.m);
        EXPECT_EQ(back.day, c.d);
    }
}

TEST(DayNumbers, RoundTripOverCenturies) {
    // Steps of 997 days sample dates across the range; each must be a valid date and convert back
    // to the same number.
    for (int32_t n = 1; n < 3'652'059; n += 997) {
        CivilDate c = CivilFromDayNumber(n);
        ASSERT_TRUE(IsValidCivilDate(c.year, c.month, c.day)) << n;
        ASSERT_EQ(DayNumberFromCivil(c.year, c.month, c.day), n);
    }
    EXPECT_FALSE(IsValidCivilDate(1900, 2, 29));
    EXPECT_TRUE(IsValidCivilDate(2000, 2, 29));
}

TEST(Errors, NativeCodeIsFiveDigitsAfterTheText) {
    EABSException e(native::kIncorrectPassword, "Cannot open database because incorrect password");
    EXPECT_STREQ(e.what(), "Cannot open database because incorrect password - Native error: 30445");
    // Native codes print zero-padded to five digits, so 7 becomes 00007; an engine error built
    // without text gets its code's default message, and an empty component name drops the "name: "
    // prefix.
    EXPECT_EQ(EABSException(7, "x").what(), std::string("x - Native error: 00007"));
    EXPECT_STREQ(EABSEngineError(-12).what(), "Quorvane Engine Error # -12 Record is locked");
    EXPECT_STREQ(EABSEngineError(-8, "custom").what(), "Quorvane Engine Error # -8 custom");
    EXPECT_STREQ(EDatabaseError("RegisterData", "Database name missing").what(), "RegisterData: Database name missing");
    EXPECT_STREQ(EDatabaseError("", "Database name missing").what(), "Database name missing");
}

}  // namespace
}  // namespace quorvane
