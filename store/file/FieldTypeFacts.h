// The facts of each declared field type, in one table: its name, how a record stores it (storage type,
// width, codec), how an index key holds and orders it, the range of an integer type, the kind of value
// it holds, whether its definition carries a size, whether it is kept as UTF-16 and whether its values
// live in the blob store. The record format, the index keys, the schema, the components and the
// command line all read it, so that a type is described once.
#pragma once

#include <cstdint>
#include <span>

#include "store/common/Value.h"
#include "store/file/Schema.h"

namespace quorvane {

// How a record holds a value (RecordFormat.h).
enum class FieldCodec : uint8_t {
    kText,      // 8-bit characters, zero-terminated and zero-padded
    kWideText,  // UTF-16 code units of the Windows-1252 characters
    kSigned,    // little-endian two's complement of the storage's width
    kUnsigned,
    kSingle,
    kDouble,
    kExtended,  // the 10-byte x87 form
    kCurrency,  // int64 ten-thousandths
    kDate,      // int32 day number
    kTime,      // int32 milliseconds
    kDateTime,  // int32 day number, int32 milliseconds
    kBoolean,   // 16-bit 1 or 0
    kBytes,     // zero-padded to the size
    kVarBytes,  // 16-bit length, then the bytes
    kMemo,      // a blob reference; the text in the blob store
    kBlob,      // a blob reference; the bytes in the blob store
};

// How an index key holds a value (the field's stored bytes) and orders it (IndexKey.h).
enum class KeyEncoding : uint8_t {
    kNone,  // not indexable (blob and memo fields)
    kText,
    kWideText,
    kSigned,
    kUnsigned,
    kSingle,
    kDouble,
    kExtended,
    kDateTime,
    kBoolean,
    kBytes,
    kVarBytes,
};

// The values an integer type holds; {0, 0} for other types.
struct IntegerRange {
    int64_t min = 0;
    int64_t max = 0;
};

struct FieldTypeFacts {
    enum Flags : uint8_t {
        kSized = 1,  // a definition carries a size (strings, bytes)
        kWide = 2,   // kept as UTF-16
        kBlob = 4,   // the value lives in the blob store
    };

    FieldType type;
    const char* name;     // the engine's name: "STRING", "LOGICAL", ...
    StorageType storage;  // the storage code written with the field
    uint32_t width;       // bytes in a record; 0: (size + 1) * unitWidth
    uint8_t unitWidth;    // bytes per character (or byte) of a sized type
    FieldCodec codec;
    KeyEncoding key;
    IntegerRange range;  // of an integer type (kSigned, kUnsigned codecs)
    Value::Kind kind;    // the kind of Value a field of the type holds
    uint8_t flags;

    bool Sized() const { return (flags & kSized) != 0; }
    bool Wide() const { return (flags & kWide) != 0; }
    bool Blob() const { return (flags & kBlob) != 0; }
};

// Every row, in the order of the type codes.
std::span<const FieldTypeFacts> FieldTypeFactsTable();
// The facts of a declared type; nullptr for a code no type has.
const FieldTypeFacts* FindFieldTypeFacts(FieldType type);
// The facts of a declared type; a code no type has reads as STRING (how a record holds it).
const FieldTypeFacts& FieldTypeFactsOf(FieldType type);
// The facts of the first type kept as `storage`, nullptr when none is (the types kept alike share
// their storage facts).
const FieldTypeFacts* FindStorageFacts(StorageType storage);

}  // namespace quorvane
