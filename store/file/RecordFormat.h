// The stored form of a table's records: the null bitmap (one bit per field, 1 = null, bit i at
// byte i div 8 counted from the least significant bit) followed by every field at its width, in
// field order, with no gaps. A null field's bytes are zero.
//
// Field encodings: strings zero-terminated and zero-padded (wide strings as UTF-16 code units of
// the Windows-1252 characters); integers, singles, doubles little-endian; extended as the 10-byte
// x87 form; dates as int32 day numbers; times as int32 milliseconds; date-times as int32 day number
// then int32 milliseconds; booleans 16-bit (1 or 0); currency as int64 ten-thousandths; bytes
// zero-padded to the size; variable bytes as a 16-bit length and the bytes; blob and memo fields as
// a 6-byte reference (page number, blob number) written by the blob store. Each type's codec, width
// and range are in its row of FieldTypeFacts.h.
//
// NormalizeValue gives the value exactly as it will read back: strings cut at a zero byte and to
// the field size, an empty string (or empty memo/blob) null, numbers converted to the field's kind.
// It throws EABSException(kInvalidFieldValue) for a value the field cannot hold.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "store/file/FieldTypeFacts.h"
#include "store/file/Schema.h"

namespace quorvane {

using Record = std::vector<Value>;

// Where a blob lives: a shared blob page and the entry's number, or blob number -1 for a blob on
// pages of its own starting at `page`.
struct BlobRef {
    uint32_t page = 0;
    int16_t blobNo = 0;
    friend bool operator==(const BlobRef&, const BlobRef&) = default;
};
constexpr uint32_t kBlobRefSize = 6;

Value NormalizeValue(const FieldDef& field, const Value& value);

class RecordFormat {
public:
    explicit RecordFormat(const std::vector<FieldDef>& fields);

    uint32_t Width() const { return m_width; }
    size_t FieldCount() const { return m_fields.size(); }
    uint32_t NullBitmapSize() const { return m_bitmapSize; }
    uint32_t Offset(size_t field) const { return m_offsets[field]; }
    const FieldDef& Field(size_t field) const { return m_fields[field]; }
    bool IsBlob(size_t field) const { return m_isBlob[field]; }

    // The record with every value normalised; missing trailing values are null. Throws
    // kInvalidFieldValue for too many values or a value a field cannot hold.
    Record Normalize(const Record& record) const;

    // Writes a normalised record into `out` (Width() bytes). Blob fields are written null; the
    // caller stores the blob and sets its reference with SetBlobRef.
    void Encode(const Record& record, uint8_t* out) const;
    void SetBlobRef(uint8_t* stored, size_t field, const BlobRef& ref) const;
    std::optional<BlobRef> GetBlobRef(const uint8_t* stored, size_t field) const;

    bool IsNull(const uint8_t* stored, size_t field) const;
    // Blob fields decode as null (their contents live in the blob store).
    Value DecodeField(const uint8_t* stored, size_t field) const;
    Record Decode(const uint8_t* stored) const;

private:
    void SetNull(uint8_t* stored, size_t field, bool null) const;

    std::vector<FieldDef> m_fields;
    std::vector<uint32_t> m_offsets;
    std::vector<FieldCodec> m_codecs;  // of each field's type
    std::vector<bool> m_isBlob;
    uint32_t m_bitmapSize = 0;
    uint32_t m_width = 0;
};

}  // namespace quorvane
