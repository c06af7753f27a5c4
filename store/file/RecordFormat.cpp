/*
 * Converts a table's field values to and from the fixed-width stored record, and normalises
 * incoming values so that they read back unchanged. NormalizeValue coerces a Value to the kind its
 * field's codec holds and throws when the value cannot fit. RecordFormat works out each field's
 * offset, codec and blob flag once, at construction, from FieldTypeFactsOf; Encode and DecodeField
 * then switch on those cached codecs. Callers normalise first, then Encode. Encode writes blob
 * fields as null, so each blob reference must be set afterwards with SetBlobRef.
 */
#include "store/file/RecordFormat.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "store/common/Bytes.h"
#include "store/common/Errors.h"
#include "store/common/Format.h"
#include "store/file/FieldTypeFacts.h"
#include "store/platform/Windows1252.h"

namespace quorvane {

namespace {

// Milliseconds in a day: 24 × 60 × 60 × 1000 = 86400000.
constexpr int64_t kMsPerDay = 86400000;

// Every value rejected in this file goes through here, so all such failures carry
// kInvalidFieldValue and the field's name.
[[noreturn]] void ThrowInvalid(const FieldDef& field) {
    throw EABSException(native::kInvalidFieldValue, Format("Invalid value for field '%s'", field.name.c_str()));
}

// Rounds toward negative infinity, where C++ division truncates. For example, FloorDiv(-1,
// 86400000): a / b is 0, the remainder -1 is nonzero and the signs differ, so the result is 0 - 1
// = -1. One millisecond before day 0 therefore falls on day -1.
int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Accepts a whole base-10 text only. Empty text, trailing characters such as "12x", and values
// that set ERANGE all fail. strtoll itself skips leading whitespace.
bool ParseInteger(const std::string& text, int64_t& out) {
    if (text.empty()) return false;
    // errno must be cleared first because strtoll only sets it on failure and never resets it.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

// The whole text must be consumed and empty text fails; strtod also accepts forms such as "1e3".
bool ParseFloat(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return *end == '\0';
}

// Booleans yield their stored 0 or 1. Strings must parse as whole integers.
int64_t AsInteger(const FieldDef& field, const Value& v) {
    switch (v.kind) {
        case Value::Kind::kInteger:
        case Value::Kind::kBoolean:
            return v.i;
        case Value::Kind::kFloat:
            // Floats are truncated toward zero (2.9 gives 2, -2.9 gives -2). Non-finite values,
            // and any whose magnitude is at or above 9.2e18, are refused because that is just
            // below the int64 limit of about 9.22e18.
            if (!std::isfinite(v.f) || std::fabs(v.f) >= 9.2e18) ThrowInvalid(field);
            return static_cast<int64_t>(std::trunc(v.f));
        case Value::Kind::kString: {
            int64_t out = 0;
            if (!ParseInteger(v.s, out)) ThrowInvalid(field);
            return out;
        }
        // Any other kind, such as a date or bytes, is refused.
        default:
            ThrowInvalid(field);
    }
}

// Unlike AsInteger, this refuses booleans, which fall to the default case.
double AsFloat(const FieldDef& field, const Value& v) {
    switch (v.kind) {
        case Value::Kind::kInteger:
            return static_cast<double>(v.i);
        case Value::Kind::kFloat:
            return v.f;
        case Value::Kind::kString: {
            double out = 0;
            if (!ParseFloat(v.s, out)) ThrowInvalid(field);
            return out;
        }
        default:
            ThrowInvalid(field);
    }
}

// Text as a string field keeps it: up to the first zero byte and the field size.
Value CutText(std::string s, size_t size) {
    // For example, "ab\0cd" with size 5 gives "ab", and "abcdef" with size 4 gives "abcd". A
    // result that ends up empty becomes null, so an empty string is never stored as a non-null
    // text.
    size_t zero = s.find('\0');
    if (zero != std::string::npos) s.resize(zero);
    if (s.size() > size) s.resize(size);
    if (s.empty()) return Value::Null();
    return Value::String(std::move(s));
}

// The returned reference points either into the value's own string or into scratch, so the
// caller's scratch must outlive every use of the result. Integers are rendered in decimal, so 42
// becomes "42".
const std::string& AsText(const FieldDef& field, const Value& v, std::string& scratch) {
    switch (v.kind) {
        case Value::Kind::kString:
        case Value::Kind::kBytes:
            return v.s;
        case Value::Kind::kInteger:
            scratch = std::to_string(v.i);
            return scratch;
        default:
            ThrowInvalid(field);
    }
}

// Day numbers and millisecond counts are stored as int32, so values outside that range are refused
// rather than wrapped.
int32_t CheckedInt32(const FieldDef& field, int64_t v) {
    if (v < INT32_MIN || v > INT32_MAX) ThrowInvalid(field);
    return static_cast<int32_t>(v);
}

}  // namespace

// A null input gives null for every field type. Otherwise the conversion is chosen by the field
// type's codec, not by the value's kind.
Value NormalizeValue(const FieldDef& field, const Value& value) {
    if (value.IsNull()) return Value::Null();
    const FieldTypeFacts& facts = FieldTypeFactsOf(field.type);
    std::string scratch;
    switch (facts.codec) {
        case FieldCodec::kText:
        case FieldCodec::kWideText:
            // For wide text the size counts characters; Encode stores each of them as a 2-byte
            // unit.
            return CutText(AsText(field, value, scratch), field.size);
        case FieldCodec::kMemo: {
            const std::string& s = AsText(field, value, scratch);
            // Memo text has no length limit here; only an empty text becomes null.
            return s.empty() ? Value::Null() : Value::String(s);
        }
        case FieldCodec::kBlob: {
            const std::string& s = AsText(field, value, scratch);
            return s.empty() ? Value::Null() : Value::Bytes(s);
        }
        case FieldCodec::kBytes: {
            const std::string& s = AsText(field, value, scratch);
            if (s.empty()) return Value::Null();
            // The value is cut to the size and then zero-padded, so "ab" in a 4-byte field becomes
            // "ab\0\0". This matches DecodeField, which returns all size bytes.
            std::string padded = s.substr(0, field.size);
            padded.resize(field.size, '\0');
            return Value::Bytes(std::move(padded));
        }
        case FieldCodec::kVarBytes: {
            const std::string& s = AsText(field, value, scratch);
            // One byte of the size is held back, and the length is also capped at 65535 so it fits
            // the 16-bit length prefix. A size of 10 keeps at most 9 bytes, and a size of 0 or 1
            // leaves no room, so every value becomes null.
            size_t room = field.size > 0 ? std::min<size_t>(field.size - 1, UINT16_MAX) : 0;
            if (s.empty() || room == 0) return Value::Null();
            return Value::Bytes(s.substr(0, room));
        }
        case FieldCodec::kSigned:
        case FieldCodec::kUnsigned: {
            int64_t v = AsInteger(field, value);
            // The bounds come from the type's FieldTypeFacts row.
            if (v < facts.range.min || v > facts.range.max) ThrowInvalid(field);
            return Value::Integer(v);
        }
        case FieldCodec::kSingle:
            // The value goes through float so it matches exactly what a single-precision field
            // reads back.
            return Value::Float(static_cast<double>(static_cast<float>(AsFloat(field, value))));
        case FieldCodec::kDouble:
        case FieldCodec::kExtended:
            return Value::Float(AsFloat(field, value));
        case FieldCodec::kCurrency: {
            // Keeps four decimal places by rounding the scaled value: 1.23456 gives 12345.6, which
            // rounds to 12346 and so to 1.2346. The limit check comes before llround so the int64
            // result stays in range.
            double v = AsFloat(field, value) * 10000.0;
            if (!std::isfinite(v) || std::fabs(v) >= 9.2e18) ThrowInvalid(field);
            return Value::Float(static_cast<double>(std::llround(v)) / 10000.0);
        }
        case FieldCodec::kDate:
            switch (value.kind) {
                case Value::Kind::kDate:
                case Value::Kind::kInteger:
                    // An integer is taken as a day number.
                    return Value::Date(CheckedInt32(field, value.i));
                case Value::Kind::kDateTime:
                    // Floor division keeps times before day 0 on the earlier day: -1 ms gives day
                    // -1.
                    return Value::Date(CheckedInt32(field, FloorDiv(value.i, kMsPerDay)));
                default:
                    ThrowInvalid(field);
            }
        case FieldCodec::kTime:
            switch (value.kind) {
                case Value::Kind::kTime:
                case Value::Kind::kInteger:
                    return Value::Time(CheckedInt32(field, value.i));
                case Value::Kind::kDateTime:
                    // Keeps the non-negative remainder within the day: -1 ms gives -1 - (-1 ×
                    // 86400000) = 86399999. The result always lies in [0, 86400000), so the cast
                    // to int32 is exact.
                    return Value::Time(static_cast<int32_t>(value.i - FloorDiv(value.i, kMsPerDay) * kMsPerDay));
                default:
                    ThrowInvalid(field);
            }
        case FieldCodec::kDateTime:
            switch (value.kind) {
                case Value::Kind::kDateTime:
                case Value::Kind::kInteger:
                    // The result is discarded; this is a range check that the day part fits the
                    // int32 that Encode stores.
                    CheckedInt32(field, FloorDiv(value.i, kMsPerDay));
                    return Value::DateTime(value.i);
                case Value::Kind::kDate:
                    // A day number becomes midnight of that day in milliseconds.
                    return Value::DateTime(value.i * kMsPerDay);
                default:
                    ThrowInvalid(field);
            }
        case FieldCodec::kBoolean:
            // Any nonzero integer becomes true.
            if (value.kind != Value::Kind::kBoolean && value.kind != Value::Kind::kInteger) ThrowInvalid(field);
            return Value::Boolean(value.i != 0);
    }
    // Reached only for a codec value that none of the cases above names.
    ThrowInvalid(field);
}

// The null bitmap comes first, then each field in order at its own offset. With 10 fields the
// bitmap takes (10 + 7) / 8 = 2 bytes, so the first field sits at offset 2. The width is the
// bitmap plus the sum of the field widths.
RecordFormat::RecordFormat(const std::vector<FieldDef>& fields) : m_fields(fields) {
    m_bitmapSize = static_cast<uint32_t>((fields.size() + 7) / 8);
    uint32_t offset = m_bitmapSize;
    for (const auto& field : m_fields) {
        const FieldTypeFacts& facts = FieldTypeFactsOf(field.type);
        m_offsets.push_back(offset);
        m_codecs.push_back(facts.codec);
        m_isBlob.push_back(facts.Blob());
        offset += field.Width();
    }
    m_width = offset;
}

Record RecordFormat::Normalize(const Record& record) const {
    // Fewer values than fields is allowed. The remaining entries of out keep their
    // default-constructed values.
    if (record.size() > m_fields.size())
        throw EABSException(native::kInvalidFieldValue,
                            Format("Record has %d values for %d fields", static_cast<int>(record.size()),
                                   static_cast<int>(m_fields.size())));
    Record out(m_fields.size());
    for (size_t i = 0; i < record.size(); ++i) out[i] = NormalizeValue(m_fields[i], record[i]);
    return out;
}

void RecordFormat::SetNull(uint8_t* stored, size_t field, bool null) const {
    // Bit field % 8 of byte field / 8, counted from the least significant bit: field 10 uses byte
    // 1, mask 0x04.
    uint8_t bit = static_cast<uint8_t>(1u << (field % 8));
    if (null) {
        stored[field / 8] |= bit;
    } else {
        stored[field / 8] &= static_cast<uint8_t>(~bit);
    }
}

bool RecordFormat::IsNull(const uint8_t* stored, size_t field) const {
    return (stored[field / 8] >> (field % 8)) & 1;
}

void RecordFormat::Encode(const Record& record, uint8_t* out) const {
    // Zeroing first means null fields, padding and the unused tail of a text are all zero bytes,
    // so a text that fills its field needs no terminator.
    std::memset(out, 0, m_width);
    for (size_t i = 0; i < m_fields.size(); ++i) {
        // An index past the end of a short record is treated as a default Value.
        const Value& v = i < record.size() ? record[i] : Value();
        // Blob fields get the null bit even when they have a value; SetBlobRef later writes the
        // reference and clears the bit.
        if (v.IsNull() || m_isBlob[i]) {
            SetNull(out, i, true);
            continue;
        }
        const FieldDef& field = m_fields[i];
        uint8_t* p = out + m_offsets[i];
        switch (m_codecs[i]) {
            case FieldCodec::kText:
                // At most size bytes are copied; a shorter text keeps the zero terminator left by
                // the memset.
                std::memcpy(p, v.s.data(), std::min<size_t>(v.s.size(), field.size));
                break;
            case FieldCodec::kWideText:
                // Each byte is mapped from Windows-1252 to a UTF-16 unit, two bytes per character,
                // for at most size characters.
                for (size_t c = 0; c < v.s.size() && c < field.size; ++c)
                    StoreLE<uint16_t>(p + 2 * c, Windows1252ToUnicode(static_cast<unsigned char>(v.s[c])));
                break;
            case FieldCodec::kSigned:
            case FieldCodec::kUnsigned:
                // Only the field's width of the int64 is copied: for example, a 2-byte field
                // holding 300 (0x012C) gets the bytes 0x2C 0x01.
                std::memcpy(p, &v.i, field.Width());  // little-endian: the low bytes come first
                break;
            case FieldCodec::kSingle:
                StoreLE<float>(p, static_cast<float>(v.f));
                break;
            case FieldCodec::kDouble:
                StoreLE<double>(p, v.f);
                break;
            case FieldCodec::kExtended: {
                long double x = v.f;
                // This copies the first 10 bytes of the host's long double, which is the 10-byte
                // form only where long double is the x87 80-bit type.
                std::memcpy(p, &x, 10);
                break;
            }
            case FieldCodec::kCurrency:
                // A normalised currency value is already a multiple of 1/10000, so rounding
                // recovers the exact integer: 1.2346 gives 12346.
                StoreLE<int64_t>(p, std::llround(v.f * 10000.0));
                break;
            case FieldCodec::kDate:
            case FieldCodec::kTime:
                StoreLE<int32_t>(p, static_cast<int32_t>(v.i));
                break;
            case FieldCodec::kDateTime: {
                // For example, -1 ms is stored as day -1 and millisecond 86399999.
                int64_t day = FloorDiv(v.i, kMsPerDay);
                StoreLE<int32_t>(p, static_cast<int32_t>(day));
                StoreLE<int32_t>(p + 4, static_cast<int32_t>(v.i - day * kMsPerDay));
                break;
            }
            case FieldCodec::kBoolean:
                StoreLE<uint16_t>(p, v.i ? 1 : 0);
                break;
            case FieldCodec::kBytes:
                std::memcpy(p, v.s.data(), std::min<size_t>(v.s.size(), field.size));
                break;
            case FieldCodec::kVarBytes:
                StoreLE<uint16_t>(p, static_cast<uint16_t>(v.s.size()));
                std::memcpy(p + 2, v.s.data(), v.s.size());
                break;
            case FieldCodec::kMemo:
            // There is no inline content; the top of the loop has already marked these fields
            // null.
            case FieldCodec::kBlob:
                break;
        }
    }
}

// The reference takes 6 bytes (kBlobRefSize) at the field's offset: a 4-byte page, then a 2-byte
// blob number. Clearing the null bit is what lets GetBlobRef return it.
void RecordFormat::SetBlobRef(uint8_t* stored, size_t field, const BlobRef& ref) const {
    uint8_t* p = stored + m_offsets[field];
    StoreLE<uint32_t>(p, ref.page);
    StoreLE<int16_t>(p + 4, ref.blobNo);
    SetNull(stored, field, false);
}

// A set null bit means no blob has been stored for this field.
std::optional<BlobRef> RecordFormat::GetBlobRef(const uint8_t* stored, size_t field) const {
    if (IsNull(stored, field)) return std::nullopt;
    const uint8_t* p = stored + m_offsets[field];
    return BlobRef{LoadLE<uint32_t>(p), LoadLE<int16_t>(p + 4)};
}

Value RecordFormat::DecodeField(const uint8_t* stored, size_t i) const {
    // Blob fields decode as null even when a reference is set; their reference is read with
    // GetBlobRef.
    if (IsNull(stored, i) || m_isBlob[i]) return Value::Null();
    const FieldDef& field = m_fields[i];
    const uint8_t* p = stored + m_offsets[i];
    switch (m_codecs[i]) {
        case FieldCodec::kText: {
            // The text ends at the first zero byte, or at the full size when it fills the field.
            const void* zero = std::memchr(p, 0, field.size);
            size_t n = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - p) : field.size;
            return Value::String(std::string(reinterpret_cast<const char*>(p), n));
        }
        case FieldCodec::kWideText: {
            std::string s;
            // Decoding stops at the first zero unit, and a unit with no Windows-1252 byte becomes
            // '?'.
            for (size_t c = 0; c < field.size; ++c) {
                uint16_t unit = LoadLE<uint16_t>(p + 2 * c);
                if (unit == 0) break;
                int byte = UnicodeToWindows1252(unit);
                s += static_cast<char>(byte < 0 ? '?' : byte);
            }
            return Value::String(std::move(s));
        }
        case FieldCodec::kSigned: {
            uint32_t w = field.Width();
            int64_t v = 0;
            // The w low bytes go into a zeroed int64, then shifting left and arithmetically right
            // copies the top bit upward. For example, w = 2 with bytes FF FF gives 0xFFFF, and the
            // shift by 48 turns it into -1.
            std::memcpy(&v, p, w);
            if (w < 8) {
                int shift = 64 - 8 * static_cast<int>(w);
                v = static_cast<int64_t>(static_cast<uint64_t>(v) << shift) >> shift;  // sign-extend
            }
            return Value::Integer(v);
        }
        case FieldCodec::kUnsigned: {
            // The value is zero-extended: FF FF in a 2-byte field gives 65535.
            uint64_t v = 0;
            std::memcpy(&v, p, field.Width());
            return Value::Integer(static_cast<int64_t>(v));
        }
        case FieldCodec::kSingle:
            return Value::Float(LoadLE<float>(p));
        case FieldCodec::kDouble:
            return Value::Float(LoadLE<double>(p));
        case FieldCodec::kExtended: {
            long double x = 0;
            std::memcpy(&x, p, 10);
            return Value::Float(static_cast<double>(x));
        }
        case FieldCodec::kCurrency:
            return Value::Float(static_cast<double>(LoadLE<int64_t>(p)) / 10000.0);
        case FieldCodec::kDate:
            return Value::Date(LoadLE<int32_t>(p));
        case FieldCodec::kTime:
            return Value::Time(LoadLE<int32_t>(p));
        case FieldCodec::kDateTime:
            // The day is widened to int64 before the multiplication, so day × 86400000 cannot
            // overflow 32 bits; the int32 millisecond part is then added.
            return Value::DateTime(static_cast<int64_t>(LoadLE<int32_t>(p)) * kMsPerDay + LoadLE<int32_t>(p + 4));
        case FieldCodec::kBoolean:
            return Value::Boolean(LoadLE<uint16_t>(p) != 0);
        case FieldCodec::kBytes:
            return Value::Bytes(std::string(reinterpret_cast<const char*>(p), field.size));
        case FieldCodec::kVarBytes: {
            // The stored length is capped at size - 1, the same room NormalizeValue allows, so a
            // damaged prefix cannot read past the field.
            size_t n = std::min<size_t>(LoadLE<uint16_t>(p), field.size > 0 ? field.size - 1 : 0);
            return Value::Bytes(std::string(reinterpret_cast<const char*>(p + 2), n));
        }
        case FieldCodec::kMemo:
        case FieldCodec::kBlob:
            break;
    }
    // Reached only by memo and blob codecs, which the check at the top has already returned for.
    return Value::Null();
}

// Each field is decoded independently, so the result always has one value per field.
Record RecordFormat::Decode(const uint8_t* stored) const {
    Record out(m_fields.size());
    for (size_t i = 0; i < m_fields.size(); ++i) out[i] = DecodeField(stored, i);
    return out;
}

}  // namespace quorvane
