/*
 * Checks FieldConversion. ToFieldValue turns a Value into the stored form for a field type and
 * size, it raises errors with exact messages for input that does not convert, and the ValueTo
 * functions read a value as another type. Cases sit in tables that are looped over, with each
 * case's name or message streamed into failure output.
 */
#include <gtest/gtest.h>

#include "store/common/Dates.h"
#include "store/common/Errors.h"
#include "store/components/FieldConversion.h"

namespace quorvane {
namespace {

TEST(FieldConversion, ToFieldValue) {
    // One day number serves the date cases both as a Date value and scaled by 86400000
    // milliseconds into DateTime values.
    int32_t day = DayNumberFromCivil(2008, 1, 31);
    struct Case {
        const char* name;
        Value in;
        TFieldType type;
        uint32_t size;
        Value out;
    };
    // Size matters only in the string cases: 5 cuts "abcdefgh" to "abcde", and ftMemo keeps all
    // 300 characters with size 0. Empty text becomes null for string, memo and integer fields. The
    // date-time case is 5000 ms past midnight, and converting it to a date drops that time.
    const Case cases[] = {
        {"empty string is null", Value::String(""), ftString, 10, Value::Null()},
        {"string cut to size", Value::String("abcdefgh"), ftString, 5, Value::String("abcde")},
        {"memo keeps its length", Value::String(std::string(300, 'x')), ftMemo, 0,
         Value::String(std::string(300, 'x'))},
        {"empty memo is null", Value::String(""), ftMemo, 0, Value::Null()},
        {"integer to text", Value::Integer(42), ftString, 10, Value::String("42")},
        {"boolean to text", Value::Boolean(true), ftString, 10, Value::String("True")},
        {"date to text", Value::Date(day), ftString, 20, Value::String("1/31/2008")},
        {"text to integer", Value::String(" 17 "), ftInteger, 0, Value::Integer(17)},
        {"empty text to integer is null", Value::String(""), ftInteger, 0, Value::Null()},
        {"float rounds half to even", Value::Float(2.5), ftInteger, 0, Value::Integer(2)},
        {"text to float", Value::String("2.75"), ftFloat, 0, Value::Float(2.75)},
        {"text to boolean", Value::String("false"), ftBoolean, 0, Value::Boolean(false)},
        {"integer to boolean", Value::Integer(5), ftBoolean, 0, Value::Boolean(true)},
        {"text to date", Value::String("1/31/2008"), ftDate, 0, Value::Date(day)},
        {"iso text to date", Value::String("2008-01-31"), ftDate, 0, Value::Date(day)},
        {"date-time to date", Value::DateTime(int64_t(day) * 86400000 + 5000), ftDate, 0, Value::Date(day)},
        {"date to date-time", Value::Date(day), ftDateTime, 0, Value::DateTime(int64_t(day) * 86400000)},
        {"null stays null", Value::Null(), ftInteger, 0, Value::Null()},
        {"smallint at its limit", Value::Integer(32767), ftSmallint, 0, Value::Integer(32767)},
    };
    // "F" is the field name that range errors quote.
    for (const Case& c : cases) EXPECT_EQ(ToFieldValue(c.in, c.type, c.size, "F"), c.out) << c.name;
}

TEST(FieldConversion, RefusesWhatDoesNotConvert) {
    struct Case {
        Value in;
        TFieldType type;
        const char* message;
    };
    // Range errors quote the value, the field and the type's bounds. 1 << 40 is 1099511627776,
    // beyond the 32-bit integer range.
    const Case cases[] = {
        {Value::String("abc"), ftInteger, "'abc' is not a valid integer value"},
        {Value::String("1.5x"), ftFloat, "'1.5x' is not a valid floating point value"},
        {Value::String("maybe"), ftBoolean, "'maybe' is not a valid boolean value"},
        {Value::String("2/30/2008"), ftDate, "'2/30/2008' is not a valid date"},
        {Value::Integer(70000), ftSmallint,
         "70000 is not a valid value for field 'F'. The allowed range is -32768 to 32767"},
        {Value::Integer(-1), ftWord, "-1 is not a valid value for field 'F'. The allowed range is 0 to 65535"},
        {Value::Integer(int64_t(1) << 40), ftInteger,
         "1099511627776 is not a valid value for field 'F'. The allowed range is -2147483648 to 2147483647"},
    };
    for (const Case& c : cases) {
        try {
            // ADD_FAILURE reports a conversion that returns instead of throwing.
            ToFieldValue(c.in, c.type, 0, "F");
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

TEST(FieldConversion, ReadingAsOtherTypes) {
    int32_t day = DayNumberFromCivil(2008, 2, 24);
    // Null reads as empty text, integer 0 and day 0 instead of failing, while text that is not a
    // number throws.
    EXPECT_EQ(ValueToText(Value::Null()), "");
    EXPECT_EQ(ValueToText(Value::Float(0.5)), "0.5");
    EXPECT_EQ(ValueToText(Value::Boolean(false)), "False");
    EXPECT_EQ(ValueToInteger(Value::String("-12")), -12);
    EXPECT_EQ(ValueToInteger(Value::Null()), 0);
    EXPECT_TRUE(ValueToBoolean(Value::String("TRUE")));
    EXPECT_EQ(ValueToDate(Value::String("2/24/2008")), day);
    EXPECT_EQ(ValueToDate(Value::Null()), 0);
    EXPECT_DOUBLE_EQ(ValueToFloat(Value::Integer(3)), 3.0);
    EXPECT_THROW(ValueToInteger(Value::String("x")), EDatabaseError);
}

}  // namespace
}  // namespace quorvane
