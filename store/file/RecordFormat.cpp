#include "store/file/RecordFormat.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "store/common/Bytes.h"
#include "store/common/Errors.h"
#include "store/common/Format.h"
#include "store/platform/Windows1252.h"

namespace quorvane {

namespace {

constexpr int64_t kMsPerDay = 86400000;

// How a storage type holds its value; the codec and the normaliser switch on this.
enum class Codec {
    kText,
    kWideText,
    kSigned,
    kUnsigned,
    kSingle,
    kDouble,
    kExtended,
    kCurrency,
    kDate,
    kTime,
    kDateTime,
    kBoolean,
    kBytes,
    kVarBytes,
    kMemo,
    kBlob
};

struct CodecRow {
    StorageType storage;
    Codec codec;
    int64_t min;  // integer range of kSigned / kUnsigned
    int64_t max;
};

constexpr std::array<CodecRow, 24> kCodecTable{{
    {StorageType::kFixedString, Codec::kText, 0, 0},
    {StorageType::kFixedWideString, Codec::kWideText, 0, 0},
    {StorageType::kString, Codec::kText, 0, 0},
    {StorageType::kWideString, Codec::kWideText, 0, 0},
    {StorageType::kInt8, Codec::kSigned, INT8_MIN, INT8_MAX},
    {StorageType::kInt16, Codec::kSigned, INT16_MIN, INT16_MAX},
    {StorageType::kInt32, Codec::kSigned, INT32_MIN, INT32_MAX},
    {StorageType::kInt64, Codec::kSigned, INT64_MIN, INT64_MAX},
    {StorageType::kUInt8, Codec::kUnsigned, 0, UINT8_MAX},
    {StorageType::kUInt16, Codec::kUnsigned, 0, UINT16_MAX},
    {StorageType::kUInt32, Codec::kUnsigned, 0, UINT32_MAX},
    {StorageType::kSingle, Codec::kSingle, 0, 0},
    {StorageType::kDouble, Codec::kDouble, 0, 0},
    {StorageType::kExtended, Codec::kExtended, 0, 0},
    {StorageType::kDate, Codec::kDate, 0, 0},
    {StorageType::kTime, Codec::kTime, 0, 0},
    {StorageType::kDateTime, Codec::kDateTime, 0, 0},
    {StorageType::kBlob, Codec::kBlob, 0, 0},
    {StorageType::kMemo, Codec::kMemo, 0, 0},
    {StorageType::kWideMemo, Codec::kMemo, 0, 0},
    {StorageType::kBoolean, Codec::kBoolean, 0, 0},
    {StorageType::kCurrency, Codec::kCurrency, 0, 0},
    {StorageType::kBytes, Codec::kBytes, 0, 0},
    {StorageType::kVarBytes, Codec::kVarBytes, 0, 0},
}};

const CodecRow& RowOf(StorageType storage) {
    for (const auto& row : kCodecTable)
        if (row.storage == storage) return row;
    return kCodecTable[2];
}

[[noreturn]] void ThrowInvalid(const FieldDef& field) {
    throw EABSException(native::kInvalidFieldValue, Format("Invalid value for field '%s'", field.name.c_str()));
}

int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

bool ParseInteger(const std::string& text, int64_t& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

bool ParseFloat(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return *end == '\0';
}

int64_t AsInteger(const FieldDef& field, const Value& v) {
    switch (v.kind) {
        case Value::Kind::kInteger:
        case Value::Kind::kBoolean:
            return v.i;
        case Value::Kind::kFloat:
            if (!std::isfinite(v.f) || std::fabs(v.f) >= 9.2e18) ThrowInvalid(field);
            return static_cast<int64_t>(std::trunc(v.f));
        case Value::Kind::kString: {
            int64_t out = 0;
            if (!ParseInteger(v.s, out)) ThrowInvalid(field);
            return out;
        }
        default:
            ThrowInvalid(field);
    }
}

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
    size_t zero = s.find('\0');
    if (zero != std::string::npos) s.resize(zero);
    if (s.size() > size) s.resize(size);
    if (s.empty()) return Value::Null();
    return Value::String(std::move(s));
}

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

int32_t CheckedInt32(const FieldDef& field, int64_t v) {
    if (v < INT32_MIN || v > INT32_MAX) ThrowInvalid(field);
    return static_cast<int32_t>(v);
}

}  // namespace

Value NormalizeValue(const FieldDef& field, const Value& value) {
    if (value.IsNull()) return Value::Null();
    const CodecRow& row = RowOf(field.Storage());
    std::string scratch;
    switch (row.codec) {
        case Codec::kText:
        case Codec::kWideText:
            return CutText(AsText(field, value, scratch), field.size);
        case Codec::kMemo: {
            const std::string& s = AsText(field, value, scratch);
            return s.empty() ? Value::Null() : Value::String(s);
        }
        case Codec::kBlob: {
            const std::string& s = AsText(field, value, scratch);
            return s.empty() ? Value::Null() : Value::Bytes(s);
        }
        case Codec::kBytes: {
            const std::string& s = AsText(field, value, scratch);
            if (s.empty()) return Value::Null();
            std::string padded = s.substr(0, field.size);
            padded.resize(field.size, '\0');
            return Value::Bytes(std::move(padded));
        }
        case Codec::kVarBytes: {
            const std::string& s = AsText(field, value, scratch);
            size_t room = field.size > 0 ? std::min<size_t>(field.size - 1, UINT16_MAX) : 0;
            if (s.empty() || room == 0) return Value::Null();
            return Value::Bytes(s.substr(0, room));
        }
        case Codec::kSigned:
        case Codec::kUnsigned: {
            int64_t v = AsInteger(field, value);
            if (v < row.min || v > row.max) ThrowInvalid(field);
            return Value::Integer(v);
        }
        case Codec::kSingle:
            return Value::Float(static_cast<double>(static_cast<float>(AsFloat(field, value))));
        case Codec::kDouble:
        case Codec::kExtended:
            return Value::Float(AsFloat(field, value));
        case Codec::kCurrency: {
            double v = AsFloat(field, value) * 10000.0;
            if (!std::isfinite(v) || std::fabs(v) >= 9.2e18) ThrowInvalid(field);
            return Value::Float(static_cast<double>(std::llround(v)) / 10000.0);
        }
        case Codec::kDate:
            switch (value.kind) {
                case Value::Kind::kDate:
                case Value::Kind::kInteger:
                    return Value::Date(CheckedInt32(field, value.i));
                case Value::Kind::kDateTime:
                    return Value::Date(CheckedInt32(field, FloorDiv(value.i, kMsPerDay)));
                default:
                    ThrowInvalid(field);
            }
        case Codec::kTime:
            switch (value.kind) {
                case Value::Kind::kTime:
                case Value::Kind::kInteger:
                    return Value::Time(CheckedInt32(field, value.i));
                case Value::Kind::kDateTime:
                    return Value::Time(static_cast<int32_t>(value.i - FloorDiv(value.i, kMsPerDay) * kMsPerDay));
                default:
                    ThrowInvalid(field);
            }
        case Codec::kDateTime:
            switch (value.kind) {
                case Value::Kind::kDateTime:
                case Value::Kind::kInteger:
                    CheckedInt32(field, FloorDiv(value.i, kMsPerDay));
                    return Value::DateTime(value.i);
                case Value::Kind::kDate:
                    return Value::DateTime(value.i * kMsPerDay);
                default:
                    ThrowInvalid(field);
            }
        case Codec::kBoolean:
            if (value.kind != Value::Kind::kBoolean && value.kind != Value::Kind::kInteger) ThrowInvalid(field);
            return Value::Boolean(value.i != 0);
    }
    ThrowInvalid(field);
}

RecordFormat::RecordFormat(const std::vector<FieldDef>& fields) : m_fields(fields) {
    m_bitmapSize = static_cast<uint32_t>((fields.size() + 7) / 8);
    uint32_t offset = m_bitmapSize;
    for (const auto& field : m_fields) {
        m_offsets.push_back(offset);
        m_isBlob.push_back(IsBlobStorage(field.Storage()));
        offset += field.Width();
    }
    m_width = offset;
}

Record RecordFormat::Normalize(const Record& record) const {
    if (record.size() > m_fields.size())
        throw EABSException(native::kInvalidFieldValue,
                            Format("Record has %d values for %d fields", static_cast<int>(record.size()),
                                   static_cast<int>(m_fields.size())));
    Record out(m_fields.size());
    for (size_t i = 0; i < record.size(); ++i) out[i] = NormalizeValue(m_fields[i], record[i]);
    return out;
}

void RecordFormat::SetNull(uint8_t* stored, size_t field, bool null) const {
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
    std::memset(out, 0, m_width);
    for (size_t i = 0; i < m_fields.size(); ++i) {
        const Value& v = i < record.size() ? record[i] : Value();
        if (v.IsNull() || m_isBlob[i]) {
            SetNull(out, i, true);
            continue;
        }
        const FieldDef& field = m_fields[i];
        uint8_t* p = out + m_offsets[i];
        switch (RowOf(field.Storage()).codec) {
            case Codec::kText:
                std::memcpy(p, v.s.data(), std::min<size_t>(v.s.size(), field.size));
                break;
            case Codec::kWideText:
                for (size_t c = 0; c < v.s.size() && c < field.size; ++c)
                    StoreLE<uint16_t>(p + 2 * c, Windows1252ToUnicode(static_cast<unsigned char>(v.s[c])));
                break;
            case Codec::kSigned:
            case Codec::kUnsigned:
                std::memcpy(p, &v.i, field.Width());  // little-endian: the low bytes come first
                break;
            case Codec::kSingle:
                StoreLE<float>(p, static_cast<float>(v.f));
                break;
            case Codec::kDouble:
                StoreLE<double>(p, v.f);
                break;
            case Codec::kExtended: {
                long double x = v.f;
                std::memcpy(p, &x, 10);
                break;
            }
            case Codec::kCurrency:
                StoreLE<int64_t>(p, std::llround(v.f * 10000.0));
                break;
            case Codec::kDate:
            case Codec::kTime:
                StoreLE<int32_t>(p, static_cast<int32_t>(v.i));
                break;
            case Codec::kDateTime: {
                int64_t day = FloorDiv(v.i, kMsPerDay);
                StoreLE<int32_t>(p, static_cast<int32_t>(day));
                StoreLE<int32_t>(p + 4, static_cast<int32_t>(v.i - day * kMsPerDay));
                break;
            }
            case Codec::kBoolean:
                StoreLE<uint16_t>(p, v.i ? 1 : 0);
                break;
            case Codec::kBytes:
                std::memcpy(p, v.s.data(), std::min<size_t>(v.s.size(), field.size));
                break;
            case Codec::kVarBytes:
                StoreLE<uint16_t>(p, static_cast<uint16_t>(v.s.size()));
                std::memcpy(p + 2, v.s.data(), v.s.size());
                break;
            case Codec::kMemo:
            case Codec::kBlob:
                break;
        }
    }
}

void RecordFormat::SetBlobRef(uint8_t* stored, size_t field, const BlobRef& ref) const {
    uint8_t* p = stored + m_offsets[field];
    StoreLE<uint32_t>(p, ref.page);
    StoreLE<int16_t>(p + 4, ref.blobNo);
    SetNull(stored, field, false);
}

std::optional<BlobRef> RecordFormat::GetBlobRef(const uint8_t* stored, size_t field) const {
    if (IsNull(stored, field)) return std::nullopt;
    const uint8_t* p = stored + m_offsets[field];
    return BlobRef{LoadLE<uint32_t>(p), LoadLE<int16_t>(p + 4)};
}

Value RecordFormat::DecodeField(const uint8_t* stored, size_t i) const {
    if (IsNull(stored, i) || m_isBlob[i]) return Value::Null();
    const FieldDef& field = m_fields[i];
    const uint8_t* p = stored + m_offsets[i];
    switch (RowOf(field.Storage()).codec) {
        case Codec::kText: {
            const void* zero = std::memchr(p, 0, field.size);
            size_t n = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - p) : field.size;
            return Value::String(std::string(reinterpret_cast<const char*>(p), n));
        }
        case Codec::kWideText: {
            std::string s;
            for (size_t c = 0; c < field.size; ++c) {
                uint16_t unit = LoadLE<uint16_t>(p + 2 * c);
                if (unit == 0) break;
                int byte = UnicodeToWindows1252(unit);
                s += static_cast<char>(byte < 0 ? '?' : byte);
            }
            return Value::String(std::move(s));
        }
        case Codec::kSigned: {
            uint32_t w = field.Width();
            int64_t v = 0;
            std::memcpy(&v, p, w);
            if (w < 8) {
                int shift = 64 - 8 * static_cast<int>(w);
                v = static_cast<int64_t>(static_cast<uint64_t>(v) << shift) >> shift;  // sign-extend
            }
            return Value::Integer(v);
        }
        case Codec::kUnsigned: {
            uint64_t v = 0;
            std::memcpy(&v, p, field.Width());
            return Value::Integer(static_cast<int64_t>(v));
        }
        case Codec::kSingle:
            return Value::Float(LoadLE<float>(p));
        case Codec::kDouble:
            return Value::Float(LoadLE<double>(p));
        case Codec::kExtended: {
            long double x = 0;
            std::memcpy(&x, p, 10);
            return Value::Float(static_cast<double>(x));
        }
        case Codec::kCurrency:
            return Value::Float(static_cast<double>(LoadLE<int64_t>(p)) / 10000.0);
        case Codec::kDate:
            return Value::Date(LoadLE<int32_t>(p));
        case Codec::kTime:
            return Value::Time(LoadLE<int32_t>(p));
        case Codec::kDateTime:
            return Value::DateTime(static_cast<int64_t>(LoadLE<int32_t>(p)) * kMsPerDay + LoadLE<int32_t>(p + 4));
        case Codec::kBoolean:
            return Value::Boolean(LoadLE<uint16_t>(p) != 0);
        case Codec::kBytes:
            return Value::Bytes(std::string(reinterpret_cast<const char*>(p), field.size));
        case Codec::kVarBytes: {
            size_t n = std::min<size_t>(LoadLE<uint16_t>(p), field.size > 0 ? field.size - 1 : 0);
            return Value::Bytes(std::string(reinterpret_cast<const char*>(p + 2), n));
        }
        case Codec::kMemo:
        case Codec::kBlob:
            break;
    }
    return Value::Null();
}

Record RecordFormat::Decode(const uint8_t* stored) const {
    Record out(m_fields.size());
    for (size_t i = 0; i < m_fields.size(); ++i) out[i] = DecodeField(stored, i);
    return out;
}

}  // namespace quorvane
