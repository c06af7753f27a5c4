/*
 * Builds fixed-length index keys from stored records and orders them. The constructor lays out
 * each column as a marker byte followed by its value bytes; a string column keeps at most the
 * indexed size plus a terminating zero and, when it can cut, a cut flag. Build fills that layout
 * from a record, and MarkAbsentFrom turns trailing columns into search wildcards. Compare and
 * CompareFull walk the columns through CompareColumn, with CompareFull also consulting full values
 * for cut strings. Comparator adds the record reference to the key order, and ColumnValue rebuilds
 * a field value from key bytes in a scratch record.
 */
#include "store/file/IndexKey.h"

#include <strings.h>

#include <cstring>
#include <string>
#include <string_view>

#include "store/common/Bytes.h"
#include "store/common/Errors.h"
#include "store/common/Format.h"
#include "store/platform/Collation.h"
#include "store/platform/Windows1252.h"

namespace quorvane {

namespace {

// Marker byte at each column's offset; CompareColumn orders absent before null before present.
constexpr uint8_t kValuePresent = 0, kValueNull = 1, kValueAbsent = 2;

// When a NaN is involved both tests fail, so the result is 0.
template <typename T>
int Sign(T a, T b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

int CompareText(std::string_view a, std::string_view b, bool caseInsensitive) {
    if (a == b) return 0;  // identical bytes are equal under any collation; spares the collator
    // CompareLocale may return any magnitude; it is reduced to -1, 0 or 1 like the other
    // encodings.
    int r = CompareLocale(a, b, caseInsensitive);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Stops at the first zero byte or after `chars` bytes, whichever comes first.
std::string_view TextAt(const uint8_t* p, uint32_t chars) {
    return std::string_view(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), chars));
}

// Wide keys are turned back into 8-bit text for the collator; the buffers are reused.
std::string_view WideTextAt(const uint8_t* p, uint32_t chars, std::string& buffer) {
    buffer.clear();
    for (uint32_t i = 0; i < chars; ++i) {
        // A zero unit ends the text, as the zero padding written by Build does.
        uint16_t unit = LoadLE<uint16_t>(p + 2 * i);
        if (unit == 0) break;
        int byte = UnicodeToWindows1252(unit);
        // A unit with no Windows-1252 byte becomes '?', so different wide strings can collate
        // equal.
        buffer += static_cast<char>(byte < 0 ? '?' : byte);
    }
    return buffer;
}

// Sign-extends narrower integers: width 2 with value 0xFFFF gives shift 48, and shifting left then
// arithmetically right yields -1.
int64_t LoadSigned(const uint8_t* p, uint32_t width) {
    int64_t v = 0;
    std::memcpy(&v, p, width);
    if (width < 8) {
        int shift = 64 - 8 * static_cast<int>(width);
        v = static_cast<int64_t>(static_cast<uint64_t>(v) << shift) >> shift;
    }
    return v;
}

}  // namespace

// Six bytes (kRecordRefSize): the 4-byte page, then the 2-byte slot, both little-endian.
void EncodeRecordRef(const RecordRef& ref, uint8_t* out) {
    StoreLE<uint32_t>(out, ref.page);
    StoreLE<uint16_t>(out + 4, ref.slot);
}

RecordRef DecodeRecordRef(const uint8_t* in) {
    return RecordRef{LoadLE<uint32_t>(in), LoadLE<uint16_t>(in + 4)};
}

IndexKey::IndexKey(const RecordFormat& format, const IndexDef& index) : m_format(format) {
    uint32_t offset = 0;
    for (const auto& col : index.columns) {
        int field = -1;
        // Field names match case-insensitively; the first matching field wins.
        for (size_t i = 0; i < format.FieldCount() && field < 0; ++i)
            if (strcasecmp(format.Field(i).name.c_str(), col.fieldName.c_str()) == 0) field = static_cast<int>(i);
        if (field < 0)
            throw EABSException(native::kFieldNotFound, Format("Field '%s' not found", col.fieldName.c_str()));
        const FieldDef& def = format.Field(static_cast<size_t>(field));
        const FieldTypeFacts& facts = FieldTypeFactsOf(def.type);
        if (facts.key == KeyEncoding::kNone)
            throw EABSException(native::kInvalidFieldValue, Format("Cannot index blob field '%s'", def.name.c_str()));
        Column c;
        c.field = field;
        c.key = facts.key;
        c.offset = offset;
        c.fieldWidth = def.Width();
        c.descending = col.descending;
        c.caseInsensitive = col.caseInsensitive;
        // Example: a one-byte-unit text field of size 100 with maxIndexedSize 20 cuts, keeps 20
        // characters and takes (20 + 1) * 1 + 1 = 22 value bytes, 23 with the marker.
        if (facts.key == KeyEncoding::kText || facts.key == KeyEncoding::kWideText) {
            c.cuts = def.size > col.maxIndexedSize;
            c.chars = c.cuts ? col.maxIndexedSize : def.size;
            c.valueWidth = (c.chars + 1) * facts.unitWidth + (c.cuts ? 1 : 0);
        }
        // Every encoding other than text and wide text stores the whole field.
        if (c.valueWidth == 0) c.valueWidth = c.fieldWidth;
        m_anyCuts = m_anyCuts || c.cuts;
        // Each column takes its marker byte plus its value bytes; the next column starts right
        // after.
        offset += 1 + c.valueWidth;
        m_columns.push_back(c);
    }
    m_length = static_cast<uint16_t>(offset);
}

void IndexKey::Build(const uint8_t* stored, uint8_t* out, size_t columnLimit) const {
    // Zeroing first leaves null and absent columns and the unused text bytes all zero, so keys of
    // equal values are byte-equal.
    std::memset(out, 0, m_length);
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const Column& c = m_columns[i];
        uint8_t* o = out + c.offset;
        // The default columnLimit (SIZE_MAX) marks no column absent.
        if (i >= columnLimit) {
            o[0] = kValueAbsent;
            continue;
        }
        if (m_format.IsNull(stored, static_cast<size_t>(c.field))) {
            o[0] = kValueNull;
            continue;
        }
        const uint8_t* f = stored + m_format.Offset(static_cast<size_t>(c.field));
        switch (c.key) {
            case KeyEncoding::kText:
                std::memcpy(o + 1, f, c.chars);  // the field is zero-padded, so the rest is zeros
                // The flag is 1 when the field has a nonzero character right after the kept ones:
                // with 20 kept, a 25-character value sets it and a 20-character value does not.
                if (c.cuts) o[c.valueWidth] = f[c.chars] != 0;
                break;
            case KeyEncoding::kWideText:
                std::memcpy(o + 1, f, 2 * c.chars);
                if (c.cuts) o[c.valueWidth] = LoadLE<uint16_t>(f + 2 * c.chars) != 0;
                break;
            default:
                // Other encodings copy the field bytes as they are; CompareValues decodes them.
                std::memcpy(o + 1, f, c.fieldWidth);
                break;
        }
    }
}

void IndexKey::MarkAbsentFrom(uint8_t* key, size_t column) const {
    for (size_t i = column; i < m_columns.size(); ++i) {
        uint8_t* o = key + m_columns[i].offset;
        // The value bytes are cleared as well, so an absent column holds nothing but its marker.
        std::memset(o, 0, 1 + m_columns[i].valueWidth);
        o[0] = kValueAbsent;
    }
}

int IndexKey::CompareValues(const Column& c, const uint8_t* a, const uint8_t* b) const {
    switch (c.key) {
        case KeyEncoding::kText: {
            int r = CompareText(TextAt(a, c.chars), TextAt(b, c.chars), c.caseInsensitive);
            // Equal stored characters: a value that was not cut comes before one that was.
            if (r == 0 && c.cuts) r = Sign(a[c.valueWidth - 1], b[c.valueWidth - 1]);
            return r;
        }
        case KeyEncoding::kWideText: {
            thread_local std::string bufferA, bufferB;
            int r = CompareText(WideTextAt(a, c.chars, bufferA), WideTextAt(b, c.chars, bufferB), c.caseInsensitive);
            if (r == 0 && c.cuts) r = Sign(a[c.valueWidth - 1], b[c.valueWidth - 1]);
            return r;
        }
        case KeyEncoding::kSigned:
            // Widths below 8 bytes are sign-extended before comparing.
            return Sign(LoadSigned(a, c.fieldWidth), LoadSigned(b, c.fieldWidth));
        case KeyEncoding::kUnsigned: {
            // Unsigned fields are zero-extended into 64 bits.
            uint64_t x = 0, y = 0;
            std::memcpy(&x, a, c.fieldWidth);
            std::memcpy(&y, b, c.fieldWidth);
            return Sign(x, y);
        }
        case KeyEncoding::kSingle:
            return Sign(LoadLE<float>(a), LoadLE<float>(b));
        case KeyEncoding::kDouble:
            return Sign(LoadLE<double>(a), LoadLE<double>(b));
        case KeyEncoding::kExtended: {
            long double x = 0, y = 0;
            std::memcpy(&x, a, 10);
            std::memcpy(&y, b, 10);
            return Sign(x, y);
        }
        case KeyEncoding::kDateTime: {
            // The first 32-bit word decides; the second breaks ties.
            int r = Sign(LoadLE<int32_t>(a), LoadLE<int32_t>(b));
            return r ? r : Sign(LoadLE<int32_t>(a + 4), LoadLE<int32_t>(b + 4));
        }
        case KeyEncoding::kBoolean:
            // Any nonzero word is true, and false comes before true.
            return Sign(LoadLE<uint16_t>(a) != 0, LoadLE<uint16_t>(b) != 0);
        case KeyEncoding::kBytes: {
            int r = std::memcmp(a, b, c.fieldWidth - 1);
            return r < 0 ? -1 : (r > 0 ? 1 : 0);
        }
        case KeyEncoding::kVarBytes: {
            // A 2-byte length precedes the bytes; on a common prefix the shorter sorts first, so
            // "ab" comes before "abc".
            uint16_t la = LoadLE<uint16_t>(a), lb = LoadLE<uint16_t>(b);
            int r = std::memcmp(a + 2, b + 2, std::min(la, lb));
            return r ? (r < 0 ? -1 : 1) : Sign(la, lb);
        }
        case KeyEncoding::kNone:
            break;
    }
    return 0;
}

bool IndexKey::CompareColumn(const Column& c, const uint8_t* a, const uint8_t* b, int& result) const {
    const uint8_t na = a[c.offset], nb = b[c.offset];
    // An absent column ends the comparison with no descending flip, so a search key sorts below
    // every entry that matches its given columns; two absent markers compare equal.
    if (na == kValueAbsent || nb == kValueAbsent) {
        result = na == nb ? 0 : (na == kValueAbsent ? -1 : 1);
        return true;
    }
    int r;
    if (na != kValuePresent || nb != kValuePresent) {
        // Null sorts before values; a descending column flips this too, putting nulls after
        // values.
        r = na == nb ? 0 : (na == kValueNull ? -1 : 1);
    } else {
        r = CompareValues(c, a + c.offset + 1, b + c.offset + 1);
    }
    result = c.descending ? -r : r;
    return false;
}

bool IndexKey::IsCut(const Column& c, const uint8_t* key) const {
    // Only a present value can be cut; the flag is the last byte of the column.
    return c.cuts && key[c.offset] == kValuePresent && key[c.offset + c.valueWidth] != 0;
}

int IndexKey::Compare(const uint8_t* a, const uint8_t* b) const {
    for (const Column& c : m_columns) {
        int r = 0;
        // The first unequal column decides, or an absent column ends the walk.
        if (CompareColumn(c, a, b, r) || r != 0) return r;
    }
    return 0;
}

std::string_view IndexKey::ColumnBytes(const uint8_t* key, size_t column) const {
    const Column& c = m_columns[column];
    // The span includes the marker byte and, for a cutting column, the flag.
    return {reinterpret_cast<const char*>(key) + c.offset, 1 + c.valueWidth};
}

bool IndexKey::BytesTellValues(size_t column) const {
    // Only these four encodings answer true; every other one, dates and byte strings included,
    // answers false, and ColumnValue then declines.
    switch (m_columns[column].key) {
        case KeyEncoding::kText:
        case KeyEncoding::kSigned:
        case KeyEncoding::kUnsigned:
        case KeyEncoding::kBoolean:
            return true;
        default:
            return false;
    }
}

bool IndexKey::ColumnValue(const uint8_t* key, size_t column, Value& value, std::vector<uint8_t>& scratch) const {
    const Column& c = m_columns[column];
    if (!BytesTellValues(column) || IsCut(c, key) || key[c.offset] == kValueAbsent) return false;
    if (key[c.offset] == kValueNull) {
        value = Value();
        return true;
    }
    // The key holds the field's stored bytes (a string's first characters and its terminating zero):
    // decoded from a record that holds just them, the value is the record's own.
    const size_t field = static_cast<size_t>(c.field);
    // The key bytes go into a zeroed record of full width at the field's offset; for text only the
    // kept characters are copied, the zeros after them ending the string, and cut keys were
    // refused above, so no flag is copied.
    scratch.assign(m_format.Width(), 0);
    const uint32_t kept = c.key == KeyEncoding::kText ? c.chars : c.fieldWidth;
    std::memcpy(scratch.data() + m_format.Offset(field), key + c.offset + 1, kept);
    value = m_format.DecodeField(scratch.data(), field);
    return true;
}

int IndexKey::FirstCutColumn(const uint8_t* key) const {
    // Spares the column walk for indexes that never cut.
    if (!m_anyCuts) return -1;
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (IsCut(m_columns[i], key)) return static_cast<int>(i);
    return -1;
}

bool IndexKey::TiedThrough(const uint8_t* a, const uint8_t* b, int column) const {
    if (column < 0 || static_cast<size_t>(column) >= m_columns.size()) return false;
    for (int i = 0; i <= column; ++i) {
        int r = 0;
        if (CompareColumn(m_columns[static_cast<size_t>(i)], a, b, r) || r != 0) return false;
    }
    const Column& c = m_columns[static_cast<size_t>(column)];
    // Equality through the column is not enough: both keys must also carry the cut flag there.
    return IsCut(c, a) && IsCut(c, b);
}

int IndexKey::CompareFull(const uint8_t* a, const Record& fullA, const uint8_t* b, const Record& fullB) const {
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const Column& c = m_columns[i];
        int r = 0;
        if (CompareColumn(c, a, b, r) || r != 0) return r;
        // Both stored prefixes are equal and cut, so only the full values tell them apart; `fullA`
        // and `fullB` are indexed by column position, not field.
        if (IsCut(c, a) && IsCut(c, b) && i < fullA.size() && i < fullB.size()) {
            r = CompareText(fullA[i].s, fullB[i].s, c.caseInsensitive);
            if (r != 0) return c.descending ? -r : r;
        }
    }
    return 0;
}

BTreeComparator IndexKey::Comparator() const {
    // The lambda captures this, so the IndexKey must outlive the comparator.
    return [this](const uint8_t* ka, const uint8_t* va, const uint8_t* kb, const uint8_t* vb) {
        int r = Compare(ka, kb);
        if (r != 0) return r;
        // A missing record reference sorts below any entry with an equal key, so a Seek without
        // one lands on the first such entry.
        if (va == nullptr || vb == nullptr) return va ? 1 : (vb ? -1 : 0);
        // Page number first, then slot.
        r = Sign(LoadLE<uint32_t>(va), LoadLE<uint32_t>(vb));
        return r ? r : Sign(LoadLE<uint16_t>(va + 4), LoadLE<uint16_t>(vb + 4));
    };
}

}  // namespace quorvane
