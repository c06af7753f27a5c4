#include "store/components/FieldTypes.h"

#include <iterator>

#include "store/common/Errors.h"

namespace quorvane {

namespace {

struct TypeRow {
    TFieldType framework;
    FieldType engine;
    Value::Kind kind;
    bool blob;
    bool sized;
};

constexpr TypeRow kTypes[] = {
    {ftString, FieldType::kString, Value::Kind::kString, false, true},
    {ftFixedChar, FieldType::kFixedChar, Value::Kind::kString, false, true},
    {ftWideString, FieldType::kWideString, Value::Kind::kString, false, true},
    {ftShortint, FieldType::kShortInt, Value::Kind::kInteger, false, false},
    {ftSmallint, FieldType::kSmallInt, Value::Kind::kInteger, false, false},
    {ftInteger, FieldType::kInteger, Value::Kind::kInteger, false, false},
    {ftLargeint, FieldType::kLargeInt, Value::Kind::kInteger, false, false},
    {ftByte, FieldType::kByte, Value::Kind::kInteger, false, false},
    {ftWord, FieldType::kWord, Value::Kind::kInteger, false, false},
    {ftLongWord, FieldType::kCardinal, Value::Kind::kInteger, false, false},
    {ftAutoInc, FieldType::kAutoInc, Value::Kind::kInteger, false, false},
    {ftFloat, FieldType::kFloat, Value::Kind::kFloat, false, false},
    {ftCurrency, FieldType::kCurrency, Value::Kind::kFloat, false, false},
    {ftDate, FieldType::kDate, Value::Kind::kDate, false, false},
    {ftTime, FieldType::kTime, Value::Kind::kTime, false, false},
    {ftDateTime, FieldType::kDateTime, Value::Kind::kDateTime, false, false},
    {ftTimeStamp, FieldType::kTimestamp, Value::Kind::kDateTime, false, false},
    {ftBoolean, FieldType::kBoolean, Value::Kind::kBoolean, false, false},
    {ftBytes, FieldType::kBytes, Value::Kind::kBytes, false, true},
    {ftVarBytes, FieldType::kVarBytes, Value::Kind::kBytes, false, true},
    {ftBlob, FieldType::kBlob, Value::Kind::kBytes, true, false},
    {ftGraphic, FieldType::kGraphic, Value::Kind::kBytes, true, false},
    {ftMemo, FieldType::kMemo, Value::Kind::kString, true, false},
    {ftFmtMemo, FieldType::kFormattedMemo, Value::Kind::kString, true, false},
    {ftWideMemo, FieldType::kWideMemo, Value::Kind::kString, true, false},
    {ftGuid, FieldType::kGuid, Value::Kind::kString, false, true},
};

const TypeRow* RowOf(TFieldType type) {
    for (const TypeRow& row : kTypes) {
        if (row.framework == type) return &row;
    }
    return nullptr;
}

}  // namespace

FieldType FieldTypeOf(TFieldType type) {
    const TypeRow* row = RowOf(type);
    if (row == nullptr) throw EABSException(native::kInvalidFieldValue, "Field type is unknown");
    return row->engine;
}

TFieldType FrameworkTypeOf(FieldType type) {
    for (const TypeRow& row : kTypes) {
        if (row.engine == type) return row.framework;
    }
    return ftUnknown;
}

Value::Kind ValueKindOf(TFieldType type) {
    const TypeRow* row = RowOf(type);
    return row == nullptr ? Value::Kind::kNull : row->kind;
}

bool IsBlobType(TFieldType type) {
    const TypeRow* row = RowOf(type);
    return row != nullptr && row->blob;
}

bool IsSizedType(TFieldType type) {
    const TypeRow* row = RowOf(type);
    return row != nullptr && row->sized;
}

}  // namespace quorvane
