/*
 * Holds the one constant table of type facts and answers lookups into it by type code and by
 * storage code. Rows sit at index code minus one, and a compile-time check fails the build if a
 * row is out of place. A second compile-time table maps each storage code to the first row that
 * uses it, so both lookups are a single index. Codes outside either table give nullptr, except in
 * FieldTypeFactsOf, which falls back to the first row.
 */
#include "store/file/FieldTypeFacts.h"

#include <array>
#include <limits>

namespace quorvane {

namespace {

using C = FieldCodec;
using K = KeyEncoding;
using V = Value::Kind;
using S = StorageType;
using T = FieldType;

// Every range is held as a pair of int64 values, which is wide enough for each bound here,
// including the uint32 maximum of 4294967295.
constexpr IntegerRange kInt8{std::numeric_limits<int8_t>::min(), std::numeric_limits<int8_t>::max()};
constexpr IntegerRange kInt16{std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()};
constexpr IntegerRange kInt32{std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
constexpr IntegerRange kInt64{std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()};
constexpr IntegerRange kUInt8{0, std::numeric_limits<uint8_t>::max()};
constexpr IntegerRange kUInt16{0, std::numeric_limits<uint16_t>::max()};
constexpr IntegerRange kUInt32{0, std::numeric_limits<uint32_t>::max()};
// The {0, 0} range given to every type whose codec is neither kSigned nor kUnsigned.
constexpr IntegerRange kNoRange{};

// Short local names for the flag bits, so that each row fits on one line.
constexpr uint8_t kSized = FieldTypeFacts::kSized;
constexpr uint8_t kWide = FieldTypeFacts::kWide;
constexpr uint8_t kBlob = FieldTypeFacts::kBlob;

// One row per declared type, in the order of the type codes (1, 2, ...): type, name, storage, width
// in a record (0: sized), bytes per unit of a sized type, codec, key encoding, integer range, value
// kind, flags.
constexpr std::array<FieldTypeFacts, 26> kFacts{{
    {T::kString, "STRING", S::kString, 0, 1, C::kText, K::kText, kNoRange, V::kString, kSized},
    {T::kFixedChar, "CHAR", S::kFixedString, 0, 1, C::kText, K::kText, kNoRange, V::kString, kSized},
    {T::kWideString, "WIDESTRING", S::kWideString, 0, 2, C::kWideText, K::kWideText, kNoRange, V::kString,
     kSized | kWide},
    {T::kShortInt, "SHORTINT", S::kInt8, 1, 0, C::kSigned, K::kSigned, kInt8, V::kInteger, 0},
    {T::kSmallInt, "SMALLINT", S::kInt16, 2, 0, C::kSigned, K::kSigned, kInt16, V::kInteger, 0},
    {T::kInteger, "INTEGER", S::kInt32, 4, 0, C::kSigned, K::kSigned, kInt32, V::kInteger, 0},
    {T::kLargeInt, "LARGEINT", S::kInt64, 8, 0, C::kSigned, K::kSigned, kInt64, V::kInteger, 0},
    {T::kByte, "BYTE", S::kUInt8, 1, 0, C::kUnsigned, K::kUnsigned, kUInt8, V::kInteger, 0},
    {T::kWord, "WORD", S::kUInt16, 2, 0, C::kUnsigned, K::kUnsigned, kUInt16, V::kInteger, 0},
    {T::kCardinal, "CARDINAL", S::kUInt32, 4, 0, C::kUnsigned, K::kUnsigned, kUInt32, V::kInteger, 0},
    {T::kAutoInc, "AUTOINC", S::kInt32, 4, 0, C::kSigned, K::kSigned, kInt32, V::kInteger, 0},
    {T::kFloat, "FLOAT", S::kDouble, 8, 0, C::kDouble, K::kDouble, kNoRange, V::kFloat, 0},
    {T::kCurrency, "CURRENCY", S::kCurrency, 8, 0, C::kCurrency, K::kSigned, kNoRange, V::kFloat, 0},
    {T::kDate, "DATE", S::kDate, 4, 0, C::kDate, K::kSigned, kNoRange, V::kDate, 0},
    {T::kTime, "TIME", S::kTime, 4, 0, C::kTime, K::kSigned, kNoRange, V::kTime, 0},
    {T::kDateTime, "DATETIME", S::kDateTime, 8, 0, C::kDateTime, K::kDateTime, kNoRange, V::kDateTime, 0},
    {T::kTimestamp, "TIMESTAMP", S::kDateTime, 8, 0, C::kDateTime, K::kDateTime, kNoRange, V::kDateTime, 0},
    {T::kBoolean, "LOGICAL", S::kBoolean, 2, 0, C::kBoolean, K::kBoolean, kNoRange, V::kBoolean, 0},
    {T::kBytes, "BYTES", S::kBytes, 0, 1, C::kBytes, K::kBytes, kNoRange, V::kBytes, kSized},
    {T::kVarBytes, "VARBYTES", S::kVarBytes, 0, 1, C::kVarBytes, K::kVarBytes, kNoRange, V::kBytes, kSized},
    {T::kBlob, "BLOB", S::kBlob, 6, 0, C::kBlob, K::kNone, kNoRange, V::kBytes, kBlob},
    {T::kGraphic, "GRAPHIC", S::kBlob, 6, 0, C::kBlob, K::kNone, kNoRange, V::kBytes, kBlob},
    {T::kMemo, "MEMO", S::kMemo, 6, 0, C::kMemo, K::kNone, kNoRange, V::kString, kBlob},
    {T::kFormattedMemo, "FORMATTEDMEMO", S::kMemo, 6, 0, C::kMemo, K::kNone, kNoRange, V::kString, kBlob},
    {T::kWideMemo, "WIDEMEMO", S::kWideMemo, 6, 0, C::kMemo, K::kNone, kNoRange, V::kString, kWide | kBlob},
    {T::kGuid, "GUID", S::kFixedString, 0, 1, C::kText, K::kText, kNoRange, V::kString, kSized},
}};

// Each row i must carry type code i + 1. Since the assert passes, STRING has code 1 and GUID has
// code 26.
constexpr bool InCodeOrder() {
    for (size_t i = 0; i < kFacts.size(); ++i) {
        if (static_cast<size_t>(kFacts[i].type) != i + 1) return false;
    }
    return true;
}
// If a row is inserted out of order, the build stops here, instead of a lookup silently returning
// a neighbour's facts.
static_assert(InCodeOrder(), "the rows are looked up by their type's code");

// The first row kept in each storage code (-1: none), so that a storage finds its facts at once.
constexpr size_t kStorageCodes = static_cast<size_t>(S::kVarBytes) + 1;
// The rows are walked backwards, so an earlier row overwrites a later one and the first user of
// each storage code wins. For example, kInt32 is shared by INTEGER (row 5) and AUTOINC (row 10),
// so it maps to 5, and kDateTime maps to DATETIME (row 15) rather than TIMESTAMP. Storage codes
// that no row uses stay -1, and int8_t holds every row index up to 25.
constexpr std::array<int8_t, kStorageCodes> kFirstRowOfStorage = [] {
    std::array<int8_t, kStorageCodes> rows{};
    rows.fill(-1);
    for (size_t i = kFacts.size(); i-- > 0;) rows[static_cast<size_t>(kFacts[i].storage)] = static_cast<int8_t>(i);
    return rows;
}();

}  // namespace

// The span views the static table, so it stays valid for the whole program.
std::span<const FieldTypeFacts> FieldTypeFactsTable() {
    return kFacts;
}

// Type codes start at 1. Code 0, and any code above 26, returns nullptr rather than reading
// outside the array.
const FieldTypeFacts* FindFieldTypeFacts(FieldType type) {
    const size_t code = static_cast<size_t>(type);
    return code >= 1 && code <= kFacts.size() ? &kFacts[code - 1] : nullptr;
}

const FieldTypeFacts& FieldTypeFactsOf(FieldType type) {
    const FieldTypeFacts* facts = FindFieldTypeFacts(type);
    // An unknown code reads as row 0, the STRING facts.
    return facts ? *facts : kFacts[0];
}

const FieldTypeFacts* FindStorageFacts(StorageType storage) {
    const size_t code = static_cast<size_t>(storage);
    // A storage code beyond the table, and one that no row uses (-1), both end as nullptr.
    const int row = code < kFirstRowOfStorage.size() ? kFirstRowOfStorage[code] : -1;
    return row < 0 ? nullptr : &kFacts[static_cast<size_t>(row)];
}

}  // namespace quorvane
