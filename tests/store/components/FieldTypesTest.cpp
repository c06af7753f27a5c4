// The framework's field types map one to one onto the engine's and hold what the engine's types hold.
#include <gtest/gtest.h>

#include "store/common/Errors.h"
#include "store/components/FieldTypes.h"

namespace quorvane {
namespace {

// Walks every code from ftString to ftGuid, which requires the codes to be contiguous. Each must
// go to an engine type and back unchanged and must have a facts entry naming that engine type.
TEST(FieldTypesTest, EachFrameworkTypeIsAnEngineType) {
    for (int code = ftString; code <= ftGuid; ++code) {
        const auto type = static_cast<TFieldType>(code);
        const FieldType engine = FieldTypeOf(type);
        EXPECT_EQ(FrameworkTypeOf(engine), type) << FieldTypeName(engine);
        ASSERT_NE(FindFieldTypeFacts(type), nullptr);
        EXPECT_EQ(FindFieldTypeFacts(type)->type, engine);
    }
    EXPECT_EQ(FieldTypeOf(ftLongWord), FieldType::kCardinal);
    EXPECT_EQ(FieldTypeOf(ftFmtMemo), FieldType::kFormattedMemo);
    // ftUnknown has no engine type and throws, and the engine codes 0 and 27 map back to
    // ftUnknown.
    EXPECT_THROW(FieldTypeOf(ftUnknown), EABSException);
    EXPECT_EQ(FrameworkTypeOf(static_cast<FieldType>(0)), ftUnknown);
    EXPECT_EQ(FrameworkTypeOf(static_cast<FieldType>(27)), ftUnknown);
}

TEST(FieldTypesTest, KindsBlobsAndSizes) {
    struct Case {
        TFieldType type;
        Value::Kind kind;
        bool blob;
        bool sized;
    };
    // Memo and blob types count as blobs and carry no size. String, Guid and VarBytes are sized.
    // ftUnknown has the null kind.
    const Case cases[] = {
        {ftString, Value::Kind::kString, false, true},       {ftGuid, Value::Kind::kString, false, true},
        {ftMemo, Value::Kind::kString, true, false},         {ftWideMemo, Value::Kind::kString, true, false},
        {ftBlob, Value::Kind::kBytes, true, false},          {ftVarBytes, Value::Kind::kBytes, false, true},
        {ftLongWord, Value::Kind::kInteger, false, false},   {ftCurrency, Value::Kind::kFloat, false, false},
        {ftTimeStamp, Value::Kind::kDateTime, false, false}, {ftBoolean, Value::Kind::kBoolean, false, false},
        {ftUnknown, Value::Kind::kNull, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_EQ(ValueKindOf(c.type), c.kind);
        EXPECT_EQ(IsBlobType(c.type), c.blob);
        EXPECT_EQ(IsSizedType(c.type), c.sized);
    }
}

}  // namespace
}  // namespace quorvane
