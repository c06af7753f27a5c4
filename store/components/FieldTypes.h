// The framework's field types and how they map onto the engine's declared field types (one to one)
// and onto the kinds of Value a field of that type holds.
#pragma once

#include "store/common/Value.h"
#include "store/file/Schema.h"

namespace quorvane {

enum TFieldType {
    ftUnknown,
    ftString,
    ftFixedChar,
    ftWideString,
    ftShortint,
    ftSmallint,
    ftInteger,
    ftLargeint,
    ftByte,
    ftWord,
    ftLongWord,
    ftAutoInc,
    ftFloat,
    ftCurrency,
    ftDate,
    ftTime,
    ftDateTime,
    ftTimeStamp,
    ftBoolean,
    ftBytes,
    ftVarBytes,
    ftBlob,
    ftGraphic,
    ftMemo,
    ftFmtMemo,
    ftWideMemo,
    ftGuid,
};

// ftUnknown maps to nothing: FieldTypeOf throws EABSException (kInvalidFieldValue) for it.
FieldType FieldTypeOf(TFieldType type);
TFieldType FrameworkTypeOf(FieldType type);
// The kind of value a field of the type holds (strings, memos and GUIDs are kString; blobs kBytes).
Value::Kind ValueKindOf(TFieldType type);
bool IsBlobType(TFieldType type);
// Types whose definition carries a size (strings, bytes).
bool IsSizedType(TFieldType type);

}  // namespace quorvane
