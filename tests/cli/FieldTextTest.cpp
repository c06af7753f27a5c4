/*
 * Checks how CSV cell text and stored values convert into each other, for each field type the
 * command line handles. TextToValue parses a cell for a given field definition and ValueToText
 * writes a value back, so each round-trip case runs both in turn. Cells that do not fit must throw
 * FieldTextError. RequireTextForm decides whether a field type has a text form at all, and a null
 * value must come back as the empty cell. Field, Day and kHour only build the definitions, day
 * numbers and millisecond counts that the cases compare against.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/FieldText.h"
#include "store/common/Dates.h"

namespace hadr::cli {
namespace {

using quorvane::FieldDef;
using quorvane::FieldType;
using quorvane::Value;

// The name is fixed, and size matters only for string fields. There the limit counts store
// characters, not UTF-8 bytes.
FieldDef Field(FieldType type, uint32_t size = 0) {
    FieldDef field;
    field.name = "F";
    field.type = type;
    field.size = size;
    return field;
}

// Converts a civil date to the store's day number. A DateTime value is day number * 86400000 plus
// the milliseconds of the day.
int32_t Day(int y, int m, int d) {
    return quorvane::DayNumberFromCivil(y, m, d);
}
// Milliseconds per hour. Times are milliseconds since midnight, so 1:05:09 PM is 13*3600000 +
// 5*60000 + 9000 = 47109000.
constexpr int64_t kHour = 3600000;

struct Case {
    const char* what;
    FieldDef field;
    std::string text;     // as read from a cell
    Value value;          // what the store is given
    // Some cases write back text that differs from what was read. Leading zeros are dropped from
    // dates, booleans are capitalised, inner blanks around an integer go, an exponent float is
    // written out in full, a 24-hour time comes back in 12-hour form with seconds, and hex comes
    // back upper case.
    std::string written;  // as written back ("" = same as text)
};

// Text -> value -> text for every kind the command line writes.
TEST(FieldTextTest, CellsBecomeValuesAndBack) {
    // In the size-2 case, two UTF-8 characters of two bytes each fit, because each becomes one
    // stored byte. The memo case keeps both CRLF and LFCR line breaks unchanged.
    const std::vector<Case> cases = {
        {"ASCII text", Field(FieldType::kString, 50), "Harbor", Value::String("Harbor"), ""},
        {"e acute to one byte", Field(FieldType::kString, 50), "caf\xC3\xA9", Value::String("caf\xE9"), ""},
        {"euro sign to 0x80", Field(FieldType::kString, 10), "\xE2\x82\2545", Value::String("\2005"), ""},
        {"size counts store characters, not UTF-8 bytes", Field(FieldType::kString, 2), "\xC3\xA9\xC3\xA9",
         Value::String("\xE9\xE9"), ""},
        {"blanks of a text are kept", Field(FieldType::kString, 10), " a ", Value::String(" a "), ""},
        {"memo keeps its line breaks", Field(FieldType::kMemo), "one\r\ntwo\n\rthree",
         Value::String("one\r\ntwo\n\rthree"), ""},
        {"empty cell is null", Field(FieldType::kString, 10), "", Value::Null(), ""},
        {"empty date is null", Field(FieldType::kDate), "", Value::Null(), ""},
        {"date month first", Field(FieldType::kDate), "1/31/2008", Value::Date(Day(2008, 1, 31)), ""},
        {"date with leading zeros", Field(FieldType::kDate), "02/03/2021", Value::Date(Day(2021, 2, 3)), "2/3/2021"},
        {"leap day", Field(FieldType::kDate), "2/29/2024", Value::Date(Day(2024, 2, 29)), ""},
        {"True", Field(FieldType::kBoolean), "True", Value::Boolean(true), ""},
        {"false in lower case", Field(FieldType::kBoolean), "false", Value::Boolean(false), "False"},
        {"integer", Field(FieldType::kInteger), "-42", Value::Integer(-42), ""},
        {"integer with blanks", Field(FieldType::kInteger), " 42 ", Value::Integer(42), "42"},
        {"largest integer", Field(FieldType::kInteger), "2147483647", Value::Integer(2147483647), ""},
        {"auto-increment", Field(FieldType::kAutoInc), "1000", Value::Integer(1000), ""},
        {"large integer", Field(FieldType::kLargeInt), "-9000000000", Value::Integer(-9000000000LL), ""},
        {"float", Field(FieldType::kFloat), "0.1", Value::Float(0.1), ""},
        {"float in exponent form", Field(FieldType::kFloat), "1e3", Value::Float(1000), "1000"},
        {"time afternoon", Field(FieldType::kTime), "1:05:09 PM", Value::Time(13 * kHour + 5 * 60000 + 9000), ""},
        {"midnight", Field(FieldType::kTime), "12:00:00 AM", Value::Time(0), ""},
        {"noon", Field(FieldType::kTime), "12:00:00 PM", Value::Time(12 * kHour), ""},
        {"milliseconds", Field(FieldType::kTime), "9:00:00.250 AM", Value::Time(9 * kHour + 250), ""},
        {"24-hour clock", Field(FieldType::kTime), "23:15", Value::Time(23 * kHour + 15 * 60000), "11:15:00 PM"},
        {"date and time", Field(FieldType::kDateTime), "1/31/2008 1:05:09 PM",
         Value::DateTime(Day(2008, 1, 31) * 86400000LL + 13 * kHour + 5 * 60000 + 9000), ""},
        {"bytes in hex", Field(FieldType::kBlob), "00FF7a", Value::Bytes(std::string("\x00\xFF\x7A", 3)), "00FF7A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Value value = TextToValue(c.field, c.text);
        EXPECT_EQ(value, c.value);
        // An empty written field means the cell text must come back unchanged.
        EXPECT_EQ(ValueToText(c.field, value), c.written.empty() ? c.text : c.written);
    }
}

// Refused cells: longer than the size, not representable in Windows-1252, or broken UTF-8. Dates
// fail when not M/D/YYYY, on a day that does not exist, with a two-digit year or with trailing
// text. Booleans accept only the words. 2147483648 is one past the 32-bit maximum, and SmallInt
// and Byte have narrower ranges. The hour 13 cannot take PM, and minute 61 is out of range. Blob
// hex needs an even number of hex digits.
TEST(FieldTextTest, RefusesCellsThatDoNotFit) {
    const std::vector<std::pair<FieldDef, std::string>> cases = {
        {Field(FieldType::kString, 3), "abcd"},
        {Field(FieldType::kString, 50), "\xE6\x97\xA5\xE6\x9C\xAC"},  // outside Windows-1252
        {Field(FieldType::kString, 50), "bad \xC3 utf-8"},
        {Field(FieldType::kDate), "2008-01-31"},
        {Field(FieldType::kDate), "31/1/2008"},
        {Field(FieldType::kDate), "2/30/2008"},
        {Field(FieldType::kDate), "1/31/08"},
        {Field(FieldType::kDate), "1/31/2008x"},
        {Field(FieldType::kBoolean), "yes"},
        {Field(FieldType::kBoolean), "1"},
        {Field(FieldType::kInteger), "2147483648"},
        {Field(FieldType::kInteger), "12a"},
        {Field(FieldType::kInteger), "1.5"},
        {Field(FieldType::kSmallInt), "40000"},
        {Field(FieldType::kByte), "-1"},
        {Field(FieldType::kFloat), "abc"},
        {Field(FieldType::kTime), "13:00 PM"},
        {Field(FieldType::kTime), "10:61"},
        {Field(FieldType::kBlob), "ABC"},
        {Field(FieldType::kBlob), "ZZ"},
    };
    for (const auto& [field, text] : cases) {
        // The failure message names the field type and the text, since the cases carry no labels.
        EXPECT_THROW(TextToValue(field, text), FieldTextError) << quorvane::FieldTypeName(field.type) << " " << text;
    }
}

// Wide strings have no text form, while memos, although they are long text, do.
TEST(FieldTextTest, WideTextHasNoTextFormHere) {
    EXPECT_THROW(RequireTextForm(Field(FieldType::kWideString, 10)), FieldTextError);
    EXPECT_NO_THROW(RequireTextForm(Field(FieldType::kMemo)));
}

// This is the reverse of an empty cell becoming null: null writes as "" for each of these types,
// whatever the size.
TEST(FieldTextTest, NullIsTheEmptyCell) {
    for (FieldType type : {FieldType::kString, FieldType::kDate, FieldType::kBoolean, FieldType::kInteger}) {
        EXPECT_EQ(ValueToText(Field(type, 10), Value::Null()), "");
    }
}

}  // namespace
}  // namespace hadr::cli
