// The framework's field types and how they map onto the engine's declared field types (one to one,
// code for code); what a field of each type holds is in the engine's table of per-type facts.
#pragma once

#include "store/common/Value.h"
#include "store/file/FieldTypeFacts.h"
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

// The facts of the engine type a framework type maps to; nullptr for ftUnknown.
const FieldTypeFacts* FindFieldTypeFacts(TFieldType type);
// ftUnknown maps to nothing: FieldTypeOf throws EABSException (kInvalidFieldValue) for it.
FieldType FieldTypeOf(TFieldType type);
TFieldType FrameworkTypeOf(FieldType type);
// The kind of value a field of the type holds (strings, memos and GUIDs are kString; blobs kBytes).
Value::Kind ValueKindOf(TFieldType type);
bool IsBlobType(TFieldType type);
// Types whose definition carries a size (strings, bytes).
bool IsSizedType(TFieldType type);

}  // namespace quorvane
