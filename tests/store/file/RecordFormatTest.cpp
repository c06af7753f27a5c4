// The stored form of records: every storage type, nulls, empty strings, values cut to size, and the
// exact byte layout of the null bitmap and the fields.
#include <gtest/gtest.h>

#include <vector>

#include "store/common/Bytes.h"
#include "store/common/Errors.h"
#include "store/file/RecordFormat.h"

namespace quorvane {
namespace {

// Size stays 0 for types whose width does not depend on it.
FieldDef Field(const std::string& name, FieldType type, uint32_t size = 0) {
    FieldDef f;
    f.name = name;
    f.type = type;
    f.size = size;
    return f;
}

// One case of a round trip: the field under test and the value expected after normalisation and
// after the stored bytes are decoded.
struct RoundTripCase {
    const char* label;
    FieldDef field;
    Value in;
    Value expected;  // as it reads back
};

class RecordRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

// The field is placed between two integer fields, so that an encoding wider than its slot would
// corrupt a neighbour.
TEST_P(RecordRoundTrip, ReadsBackTheNormalisedValue) {
    const auto& c = GetParam();
    RecordFormat format({Field("lead", FieldType::kInteger), c.field, Field("tail", FieldType::kSmallInt)});
    Record normalised = format.Normalize({Value::Integer(-7), c.in, Value::Integer(321)});
    EXPECT_EQ(normalised[1], c.expected);
    // The buffer is pre-filled with 0xCC so that any byte Encode fails to write shows up in the
    // decoded value.
    std::vector<uint8_t> stored(format.Width(), 0xCC);
    format.Encode(normalised, stored.data());
    Record back = format.Decode(stored.data());
    EXPECT_EQ(back[1], c.expected);
    // Neighbours are not disturbed by the field's width.
    EXPECT_EQ(back[0], Value::Integer(-7));
    EXPECT_EQ(back[2], Value::Integer(321));
    EXPECT_EQ(format.IsNull(stored.data(), 1), c.expected.IsNull());
}

// Milliseconds in a day: 24 * 60 * 60 * 1000.
const int64_t kMsPerDay = 86400000;

// Each label becomes part of the test name, so labels must be unique and use only letters, digits
// and underscores. A string field keeps at most size bytes and stops at the first zero byte, and
// an empty result reads back as null. Conversions are shown by these cases: -3.9 truncates to -3,
// 12.345678 rounds to four decimals, a DateTime loses its part of the day when stored as a Date,
// and Date 12 becomes DateTime 12 * 86400000.
INSTANTIATE_TEST_SUITE_P(
    EveryStorageType, RecordRoundTrip,
    ::testing::Values(
        RoundTripCase{"string", Field("s", FieldType::kString, 10), Value::String("hello"), Value::String("hello")},
        RoundTripCase{"string_full", Field("s", FieldType::kString, 5), Value::String("abcde"), Value::String("abcde")},
        RoundTripCase{"string_cut", Field("s", FieldType::kString, 5), Value::String("abcdefgh"),
                      Value::String("abcde")},
        RoundTripCase{"string_empty_is_null", Field("s", FieldType::kString, 5), Value::String(""), Value::Null()},
        RoundTripCase{"string_zero_first_is_null", Field("s", FieldType::kString, 5),
                      Value::String(std::string("\0ab", 3)), Value::Null()},
        RoundTripCase{"string_cut_at_zero", Field("s", FieldType::kString, 9), Value::String(std::string("ab\0cd", 5)),
                      Value::String("ab")},
        RoundTripCase{"string_high_bytes", Field("s", FieldType::kString, 9), Value::String("\x80\xE9\xFF"),
                      Value::String("\x80\xE9\xFF")},
        RoundTripCase{"string_from_integer", Field("s", FieldType::kString, 9), Value::Integer(-42),
                      Value::String("-42")},
        RoundTripCase{"char", Field("c", FieldType::kFixedChar, 4), Value::String("xyz12"), Value::String("xyz1")},
        RoundTripCase{"wide", Field("w", FieldType::kWideString, 6), Value::String("\x80uro\x9F!x"),
                      Value::String("\x80uro\x9F!")},
        RoundTripCase{"wide_empty_is_null", Field("w", FieldType::kWideString, 6), Value::String(""), Value::Null()},
        RoundTripCase{"shortint", Field("i", FieldType::kShortInt), Value::Integer(-128), Value::Integer(-128)},
        RoundTripCase{"smallint", Field("i", FieldType::kSmallInt), Value::Integer(-32768), Value::Integer(-32768)},
        RoundTripCase{"integer", Field("i", FieldType::kInteger), Value::Integer(INT32_MIN), Value::Integer(INT32_MIN)},
        RoundTripCase{"integer_from_text", Field("i", FieldType::kInteger), Value::String("123"), Value::Integer(123)},
        RoundTripCase{"integer_from_float", Field("i", FieldType::kInteger), Value::Float(-3.9), Value::Integer(-3)},
        RoundTripCase{"largeint", Field("i", FieldType::kLargeInt), Value::Integer(INT64_MIN + 1),
                      Value::Integer(INT64_MIN + 1)},
        RoundTripCase{"byte", Field("i", FieldType::kByte), Value::Integer(255), Value::Integer(255)},
        RoundTripCase{"word", Field("i", FieldType::kWord), Value::Integer(65535), Value::Integer(65535)},
        RoundTripCase{"cardinal", Field("i", FieldType::kCardinal), Value::Integer(4294967295LL),
                      Value::Integer(4294967295LL)},
        RoundTripCase{"autoinc", Field("a", FieldType::kAutoInc), Value::Integer(77), Value::Integer(77)},
        RoundTripCase{"float", Field("f", FieldType::kFloat), Value::Float(-1.0 / 3), Value::Float(-1.0 / 3)},
        RoundTripCase{"float_from_integer", Field("f", FieldType::kFloat), Value::Integer(5), Value::Float(5)},
        RoundTripCase{"currency", Field("m", FieldType::kCurrency), Value::Float(12.345678), Value::Float(12.3457)},
        RoundTripCase{"date", Field("d", FieldType::kDate), Value::Date(733000), Value::Date(733000)},
        RoundTripCase{"date_from_datetime", Field("d", FieldType::kDate), Value::DateTime(733000 * kMsPerDay + 5000),
                      Value::Date(733000)},
        RoundTripCase{"time", Field("t", FieldType::kTime), Value::Time(86399999), Value::Time(86399999)},
        RoundTripCase{"datetime", Field("t", FieldType::kDateTime), Value::DateTime(733000 * kMsPerDay + 4321),
                      Value::DateTime(733000 * kMsPerDay + 4321)},
        RoundTripCase{"datetime_from_date", Field("t", FieldType::kDateTime), Value::Date(12),
                      Value::DateTime(12 * kMsPerDay)},
        RoundTripCase{"timestamp", Field("t", FieldType::kTimestamp), Value::DateTime(kMsPerDay - 1),
                      Value::DateTime(kMsPerDay - 1)},
        RoundTripCase{"boolean_true", Field("b", FieldType::kBoolean), Value::Boolean(true), Value::Boolean(true)},
        RoundTripCase{"boolean_false_is_not_null", Field("b", FieldType::kBoolean), Value::Boolean(false),
                      Value::Boolean(false)},
        RoundTripCase{"boolean_from_integer", Field("b", FieldType::kBoolean), Value::Integer(-1),
                      Value::Boolean(true)},
        RoundTripCase{"bytes_padded", Field("x", FieldType::kBytes, 4), Value::Bytes("ab"),
                      Value::Bytes(std::string("ab\0\0", 4))},
        RoundTripCase{"varbytes", Field("x", FieldType::kVarBytes, 6), Value::Bytes(std::string("a\0b", 3)),
                      Value::Bytes(std::string("a\0b", 3))},
        RoundTripCase{"varbytes_cut", Field("x", FieldType::kVarBytes, 3), Value::Bytes("abcdef"), Value::Bytes("ab")},
        RoundTripCase{"guid", Field("g", FieldType::kGuid, 38), Value::String("{00000000-0000-0000-0000-000000000000}"),
                      Value::String("{00000000-0000-0000-0000-000000000000}")},
        RoundTripCase{"null", Field("i", FieldType::kInteger), Value::Null(), Value::Null()}),
    [](const auto& test) { return std::string(test.param.label); });

// Strings and byte fields take size + 1 bytes. A wide string takes 2 * (size + 1), so 5 gives 12.
// Booleans take 2 bytes, and each blob kind takes 6: a 4-byte number plus a 2-byte signed value.
TEST(RecordFormat, WidthsFollowTheStorageTable) {
    struct Case {
        FieldType type;
        uint32_t size;
        uint32_t width;
    };
    const Case cases[] = {
        {FieldType::kString, 50, 51}, {FieldType::kFixedChar, 3, 4}, {FieldType::kWideString, 5, 12},
        {FieldType::kShortInt, 0, 1}, {FieldType::kSmallInt, 0, 2},  {FieldType::kInteger, 0, 4},
        {FieldType::kLargeInt, 0, 8}, {FieldType::kByte, 0, 1},      {FieldType::kWord, 0, 2},
        {FieldType::kCardinal, 0, 4}, {FieldType::kAutoInc, 0, 4},   {FieldType::kFloat, 0, 8},
        {FieldType::kCurrency, 0, 8}, {FieldType::kDate, 0, 4},      {FieldType::kTime, 0, 4},
        {FieldType::kDateTime, 0, 8}, {FieldType::kTimestamp, 0, 8}, {FieldType::kBoolean, 0, 2},
        {FieldType::kBytes, 7, 8},    {FieldType::kVarBytes, 7, 8},  {FieldType::kBlob, 0, 6},
        {FieldType::kGraphic, 0, 6},  {FieldType::kMemo, 0, 6},      {FieldType::kFormattedMemo, 0, 6},
        {FieldType::kWideMemo, 0, 6},
    };
    for (const auto& c : cases) EXPECT_EQ(Field("f", c.type, c.size).Width(), c.width) << FieldTypeName(c.type);
}

// Nine fields need ceil(9/8) = 2 bitmap bytes. The 3-character string takes 4 bytes after the
// eight 2-byte booleans, so it starts at offset 2 + 16 = 18.
TEST(RecordFormat, LayoutIsBitmapThenFieldsWithoutGaps) {
    // Nine fields: a two-byte bitmap; bit i of byte i/8 marks field i null.
    std::vector<FieldDef> fields;
    for (int i = 0; i < 8; ++i) fields.push_back(Field("b" + std::to_string(i), FieldType::kBoolean));
    fields.push_back(Field("s", FieldType::kString, 3));
    RecordFormat format(fields);
    ASSERT_EQ(format.NullBitmapSize(), 2u);
    ASSERT_EQ(format.Width(), 2u + 8 * 2 + 4);
    Record r(9);
    r[1] = Value::Boolean(true);
    r[8] = Value::String("abc");
    std::vector<uint8_t> stored(format.Width());
    format.Encode(format.Normalize(r), stored.data());
    // Only field 1 is set among fields 0-7, so bit 1 is clear: 0xFF with 0x02 removed gives 0xFD.
    EXPECT_EQ(stored[0], 0xFD);  // every boolean null except field 1
    EXPECT_EQ(stored[1], 0x00);  // field 8 present
    // Field 1's value sits at offset 2 + 2 and stores true as 1.
    EXPECT_EQ(LoadLE<uint16_t>(&stored[2 + 2]), 1);
    EXPECT_EQ(LoadLE<uint16_t>(&stored[2]), 0);  // a null field's bytes are zero
    // The three characters are followed by a zero byte inside the 4-byte slot.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&stored[18]), 4), std::string("abc\0", 4));
}

// Two fields give a 1-byte bitmap, so the date is at offset 1 and the date-time at 5. The
// date-time's millisecond part follows its day part at offset 9.
TEST(RecordFormat, DateIsDayNumberAndDateTimeIsDayThenMilliseconds) {
    RecordFormat format({Field("d", FieldType::kDate), Field("t", FieldType::kDateTime)});
    std::vector<uint8_t> stored(format.Width());
    format.Encode({Value::Date(693594), Value::DateTime(693595 * kMsPerDay + 1234)}, stored.data());
    EXPECT_EQ(LoadLE<int32_t>(&stored[1]), 693594);
    EXPECT_EQ(LoadLE<int32_t>(&stored[5]), 693595);
    EXPECT_EQ(LoadLE<int32_t>(&stored[9]), 1234);
}

// A memo slot is 6 bytes. Its reference is a 32-bit number at offset 1 and a 16-bit signed value
// at offset 5.
TEST(RecordFormat, BlobFieldsHoldAReference) {
    RecordFormat format({Field("m", FieldType::kMemo), Field("i", FieldType::kInteger)});
    std::vector<uint8_t> stored(format.Width());
    format.Encode(format.Normalize({Value::String("text"), Value::Integer(1)}), stored.data());
    EXPECT_TRUE(format.IsNull(stored.data(), 0));  // written by the blob store, not the codec
    EXPECT_FALSE(format.GetBlobRef(stored.data(), 0).has_value());
    format.SetBlobRef(stored.data(), 0, BlobRef{1234567, -1});
    ASSERT_TRUE(format.GetBlobRef(stored.data(), 0).has_value());
    EXPECT_EQ(*format.GetBlobRef(stored.data(), 0), (BlobRef{1234567, -1}));
    EXPECT_EQ(LoadLE<uint32_t>(&stored[1]), 1234567u);
    EXPECT_EQ(LoadLE<int16_t>(&stored[5]), -1);
    // Setting the reference must not touch the integer field stored after the 6-byte slot.
    EXPECT_EQ(format.Decode(stored.data())[1], Value::Integer(1));
}

// A memo of size 0 is not cut, even at 100000 characters. A blob turns text into bytes.
TEST(RecordFormat, MemoNormalisesLikeAString) {
    EXPECT_EQ(NormalizeValue(Field("m", FieldType::kMemo), Value::String("")), Value::Null());
    EXPECT_EQ(NormalizeValue(Field("m", FieldType::kMemo), Value::String(std::string(100000, 'x'))),
              Value::String(std::string(100000, 'x')));
    EXPECT_EQ(NormalizeValue(Field("b", FieldType::kBlob), Value::String("ab")), Value::Bytes("ab"));
}

// Each case is out of range or of a kind the field type does not accept. Examples: 128 is one
// above the largest short int, 1 << 31 is one above the largest integer, and -1 is below the
// lowest word.
TEST(RecordFormat, RefusesValuesTheFieldCannotHold) {
    struct Case {
        FieldDef field;
        Value value;
    };
    const Case cases[] = {
        {Field("i", FieldType::kShortInt), Value::Integer(128)},
        {Field("i", FieldType::kWord), Value::Integer(-1)},
        {Field("i", FieldType::kInteger), Value::Integer(int64_t{1} << 31)},
        {Field("i", FieldType::kInteger), Value::String("12x")},
        {Field("i", FieldType::kInteger), Value::Date(5)},
        {Field("d", FieldType::kDate), Value::String("1/1/2008")},
        {Field("b", FieldType::kBoolean), Value::String("true")},
        {Field("f", FieldType::kFloat), Value::Boolean(true)},
        {Field("s", FieldType::kString, 5), Value::Float(1.5)},
    };
    for (const auto& c : cases) {
        try {
            NormalizeValue(c.field, c.value);
            // Reached only if the value was accepted, which fails the test.
            ADD_FAILURE() << "accepted a value for " << c.field.name << " " << FieldTypeName(c.field.type);
        } catch (const EABSException& e) {
            EXPECT_EQ(e.NativeCode(), native::kInvalidFieldValue);
        }
    }
    RecordFormat format({Field("i", FieldType::kInteger)});
    // A record with more values than the format has fields is refused, while a record with fewer
    // is padded with nulls.
    EXPECT_THROW(format.Normalize({Value::Integer(1), Value::Integer(2)}), EABSException);
    EXPECT_EQ(format.Normalize({}).size(), 1u);  // missing values are null
}

}  // namespace
}  // namespace quorvane
