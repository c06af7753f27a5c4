// The bytes stores hold: a record with a field of every declared type, and an index key over every
// kind of column, written out byte by byte. Stores written before must read the same, so any change
// here is a change of the file format.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/file/IndexKey.h"
#include "store/file/RecordFormat.h"

namespace quorvane {
namespace {

FieldDef Field(FieldType type, uint32_t size = 0) {
    FieldDef f;
    f.name = std::string("F") + std::to_string(static_cast<int>(type));
    f.type = type;
    f.size = size;
    return f;
}

std::vector<uint8_t> Bytes(std::initializer_list<int> bytes) {
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void Append(std::vector<uint8_t>& out, std::initializer_list<int> bytes) {
    for (int byte : bytes) out.push_back(static_cast<uint8_t>(byte));
}

constexpr int64_t kMsPerDay = 86400000;

// One field per type code, in code order, with its value and the bytes a record holds for it.
struct TypeCase {
    FieldDef field;
    Value value;
    std::vector<uint8_t> bytes;
};

std::vector<TypeCase> EveryType() {
    return {
        {Field(FieldType::kString, 3), Value::String("ab"), Bytes({'a', 'b', 0, 0})},
        {Field(FieldType::kFixedChar, 3), Value::String("xyz"), Bytes({'x', 'y', 'z', 0})},
        // The euro sign, 0x80 in Windows-1252, as its UTF-16 code unit.
        {Field(FieldType::kWideString, 2), Value::String("\x80"), Bytes({0xAC, 0x20, 0, 0, 0, 0})},
        {Field(FieldType::kShortInt), Value::Integer(-2), Bytes({0xFE})},
        {Field(FieldType::kSmallInt), Value::Integer(-300), Bytes({0xD4, 0xFE})},
        {Field(FieldType::kInteger), Value::Integer(0x01020304), Bytes({4, 3, 2, 1})},
        {Field(FieldType::kLargeInt), Value::Integer(-1), Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})},
        {Field(FieldType::kByte), Value::Integer(200), Bytes({0xC8})},
        {Field(FieldType::kWord), Value::Integer(65535), Bytes({0xFF, 0xFF})},
        {Field(FieldType::kCardinal), Value::Integer(4000000000), Bytes({0x00, 0x28, 0x6B, 0xEE})},
        {Field(FieldType::kAutoInc), Value::Integer(7), Bytes({7, 0, 0, 0})},
        {Field(FieldType::kFloat), Value::Float(1.5), Bytes({0, 0, 0, 0, 0, 0, 0xF8, 0x3F})},
        {Field(FieldType::kCurrency), Value::Float(1.2345), Bytes({0x39, 0x30, 0, 0, 0, 0, 0, 0})},
        {Field(FieldType::kDate), Value::Date(730000), Bytes({0x90, 0x23, 0x0B, 0x00})},
        {Field(FieldType::kTime), Value::Time(3723000), Bytes({0xF8, 0xCE, 0x38, 0x00})},
        {Field(FieldType::kDateTime), Value::DateTime(730000 * kMsPerDay + 3723000),
         Bytes({0x90, 0x23, 0x0B, 0x00, 0xF8, 0xCE, 0x38, 0x00})},
        // A moment before day 0: day -1, the last millisecond of that day.
        {Field(FieldType::kTimestamp), Value::DateTime(-1), Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x5B, 0x26, 0x05})},
        {Field(FieldType::kBoolean), Value::Boolean(true), Bytes({1, 0})},
        {Field(FieldType::kBytes, 2), Value::Bytes(std::string("\x01\x02", 2)), Bytes({1, 2, 0})},
        {Field(FieldType::kVarBytes, 4), Value::Bytes("\xAA"), Bytes({1, 0, 0xAA, 0, 0})},
        // Blob and memo fields: a reference the blob store writes; null here.
        {Field(FieldType::kBlob), Value::Bytes("b"), Bytes({0, 0, 0, 0, 0, 0})},
        {Field(FieldType::kGraphic), Value::Bytes("g"), Bytes({0, 0, 0, 0, 0, 0})},
        {Field(FieldType::kMemo), Value::String("m"), Bytes({0, 0, 0, 0, 0, 0})},
        {Field(FieldType::kFormattedMemo), Value::String("f"), Bytes({0, 0, 0, 0, 0, 0})},
        {Field(FieldType::kWideMemo), Value::String("w"), Bytes({0, 0, 0, 0, 0, 0})},
        {Field(FieldType::kGuid, 3), Value::String("g"), Bytes({'g', 0, 0, 0})},
    };
}

TEST(StoredBytesTest, ARecordWithEveryType) {
    const std::vector<TypeCase> cases = EveryType();
    std::vector<FieldDef> fields;
    Record record;
    // Null bitmap: the five blob fields (20..24) are written null.
    std::vector<uint8_t> expected = Bytes({0x00, 0x00, 0xF0, 0x01});
    for (const TypeCase& c : cases) {
        fields.push_back(c.field);
        record.push_back(c.value);
        for (uint8_t byte : c.bytes) expected.push_back(byte);
    }
    const RecordFormat format(fields);
    ASSERT_EQ(format.Width(), expected.size());
    const Record normalised = format.Normalize(record);
    std::vector<uint8_t> stored(format.Width(), 0xCC);
    format.Encode(normalised, stored.data());
    EXPECT_EQ(stored, expected);

    const Record read = format.Decode(stored.data());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(FieldTypeName(cases[i].field.type));
        if (format.IsBlob(i)) {
            EXPECT_TRUE(read[i].IsNull());
        } else {
            EXPECT_EQ(read[i], normalised[i]);
        }
    }
}

TEST(StoredBytesTest, AnIndexKeyOverEveryKindOfColumn) {
    const RecordFormat format({Field(FieldType::kString, 3), Field(FieldType::kWideString, 2),
                               Field(FieldType::kSmallInt), Field(FieldType::kBoolean), Field(FieldType::kCardinal),
                               Field(FieldType::kTimestamp), Field(FieldType::kVarBytes, 4)});
    IndexDef index = MakeIndexDef("All", "F1;F3;F5;F18;F10;F17;F20");
    index.columns[0].maxIndexedSize = 2;  // the string column keeps two characters and a "cut" byte
    const IndexKey key(format, index);

    std::vector<uint8_t> stored(format.Width());
    format.Encode(format.Normalize({Value::String("abc"), Value::String("\x80"), Value::Integer(-300),
                                    Value::Boolean(true), Value::Null(), Value::DateTime(-1), Value::Bytes("\xAA")}),
                  stored.data());
    std::vector<uint8_t> built(key.Length(), 0xCC);
    key.Build(stored.data(), built.data());

    // Each column: a null byte (0 value, 1 null), then the field's bytes.
    std::vector<uint8_t> expected;
    Append(expected, {0, 'a', 'b', 0, 1});
    Append(expected, {0, 0xAC, 0x20, 0, 0, 0, 0});
    Append(expected, {0, 0xD4, 0xFE});
    Append(expected, {0, 1, 0});
    Append(expected, {1, 0, 0, 0, 0});
    Append(expected, {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x5B, 0x26, 0x05});
    Append(expected, {0, 1, 0, 0xAA, 0, 0});
    EXPECT_EQ(built, expected);

    // A search key of the first two columns marks the others absent (2), their bytes zero.
    key.Build(stored.data(), built.data(), 2);
    std::vector<uint8_t> search;
    Append(search, {0, 'a', 'b', 0, 1, 0, 0xAC, 0x20, 0, 0, 0, 0});
    Append(search, {2, 0, 0, 2, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0});
    EXPECT_EQ(built, search);
}

}  // namespace
}  // namespace quorvane
