/*
 * Maps the framework's field types onto the engine's declared field types and answers per-type
 * questions from the engine's facts table. The mapping is a cast, because kPairs lists each
 * framework type beside its engine type and a compile-time check proves both carry the same code.
 * Each lookup range-checks the framework type, casts it and asks FindFieldTypeFacts for the engine
 * type. A missing facts entry yields nullptr, ftUnknown, Value::Kind::kNull or false; only
 * FieldTypeOf throws.
 */
#include "store/components/FieldTypes.h"

#include "store/common/Errors.h"

namespace quorvane {

namespace {

struct TypePair {
    TFieldType framework;
    FieldType engine;
};

constexpr TypePair kPairs[] = {
    {ftString, FieldType::kString},     {ftFixedChar, FieldType::kFixedChar}, {ftWideString, FieldType::kWideString},
    {ftShortint, FieldType::kShortInt}, {ftSmallint, FieldType::kSmallInt},   {ftInteger, FieldType::kInteger},
    {ftLargeint, FieldType::kLargeInt}, {ftByte, FieldType::kByte},           {ftWord, FieldType::kWord},
    {ftLongWord, FieldType::kCardinal}, {ftAutoInc, FieldType::kAutoInc},     {ftFloat, FieldType::kFloat},
    {ftCurrency, FieldType::kCurrency}, {ftDate, FieldType::kDate},           {ftTime, FieldType::kTime},
    {ftDateTime, FieldType::kDateTime}, {ftTimeStamp, FieldType::kTimestamp}, {ftBoolean, FieldType::kBoolean},
    {ftBytes, FieldType::kBytes},       {ftVarBytes, FieldType::kVarBytes},   {ftBlob, FieldType::kBlob},
    {ftGraphic, FieldType::kGraphic},   {ftMemo, FieldType::kMemo},           {ftFmtMemo, FieldType::kFormattedMemo},
    {ftWideMemo, FieldType::kWideMemo}, {ftGuid, FieldType::kGuid},
};

constexpr bool SameCodes() {
    for (const TypePair& pair : kPairs) {
        if (static_cast<int>(pair.framework) != static_cast<int>(pair.engine)) return false;
    }
    // Together with the loop, requiring exactly ftGuid (26) pairs ties every type from ftString to
    // ftGuid to a pair. A type inserted before ftGuid without a pair fails this check.
    return sizeof kPairs / sizeof kPairs[0] == ftGuid;
}
static_assert(SameCodes(), "each framework type carries its engine type's code, so that one is a cast of the other");

}  // namespace

const FieldTypeFacts* FindFieldTypeFacts(TFieldType type) {
    // ftUnknown (0) and codes past ftGuid have no engine type, so only ftString..ftGuid reach the
    // cast below.
    if (type < ftString || type > ftGuid) return nullptr;
    return FindFieldTypeFacts(static_cast<FieldType>(type));
}

FieldType FieldTypeOf(TFieldType type) {
    const FieldTypeFacts* facts = FindFieldTypeFacts(type);
    if (facts == nullptr) throw EABSException(native::kInvalidFieldValue, "Field type is unknown");
    return facts->type;
}

TFieldType FrameworkTypeOf(FieldType type) {
    const FieldTypeFacts* facts = FindFieldTypeFacts(type);
    // Because the codes are the same, the reverse mapping is a cast of facts->type.
    return facts == nullptr ? ftUnknown : static_cast<TFieldType>(facts->type);
}

Value::Kind ValueKindOf(TFieldType type) {
    const FieldTypeFacts* facts = FindFieldTypeFacts(type);
    return facts == nullptr ? Value::Kind::kNull : facts->kind;
}

bool IsBlobType(TFieldType type) {
    const FieldTypeFacts* facts = FindFieldTypeFacts(type);
    return facts != nullptr && facts->Blob();
}

bool IsSizedType(TFieldType type) {
    const FieldTypeFacts* facts = FindFieldTypeFacts(type);
    return facts != nullptr && facts->Sized();
}

}  // namespace quorvane
