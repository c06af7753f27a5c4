/*
 * Packs a prepared page into a byte string and reads it back. EncodePage builds a sorted table of
 * the distinct rectangle numbers, then writes each item as a flags byte, varints for style, row
 * and four table indexes, and a length-prefixed text. DecodePage walks the same layout with
 * Reader, throwing through Damaged on a read past the end, an index or kind out of range, or bytes
 * left over. Doubles and UTF-16 text are copied as raw memory, so the bytes hold the host's byte
 * order.
 */
#include "reports/render/PageCodec.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace hadr::report {

namespace {

// Item flags: the object kind in bits 0-1, the band kind in bits 2-4, then two single bits.
constexpr uint8_t kHasTotalPages = 1u << 5;
// Set when the text is kept as raw UTF-16 code units instead of UTF-8.
constexpr uint8_t kUtf16Text = 1u << 6;

[[noreturn]] void Damaged() {
    throw std::runtime_error("A prepared page could not be read back.");
}

// Seven bits per byte, lowest first, the high bit marking that more follow: 300 is written as 0xAC
// 0x02.
void PutVarint(std::string& out, uint64_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

void PutDouble(std::string& out, double value) {
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    out.append(bytes, sizeof bytes);
}

class Reader {
public:
    Reader(const char* data, size_t size) : m_at(data), m_end(data + size) {}

    uint64_t Varint() {
        uint64_t value = 0;
        // A uint64 needs at most ten bytes (shifts 0 to 63); a tenth byte that still asks for more
        // is damage.
        for (int shift = 0; shift < 64; shift += 7) {
            const uint8_t byte = Byte();
            value |= static_cast<uint64_t>(byte & 0x7F) << shift;
            if (!(byte & 0x80)) return value;
        }
        Damaged();
    }
    uint8_t Byte() {
        if (m_at == m_end) Damaged();
        return static_cast<uint8_t>(*m_at++);
    }
    double Double() {
        double value;
        std::memcpy(&value, Take(sizeof value), sizeof value);
        return value;
    }
    const char* Take(uint64_t count) {
        // Compared against the bytes left, so a huge count from damaged data throws instead of
        // moving past the end.
        if (count > static_cast<uint64_t>(m_end - m_at)) Damaged();
        const char* at = m_at;
        m_at += count;
        return at;
    }
    bool AtEnd() const { return m_at == m_end; }

private:
    const char* m_at;
    const char* m_end;
};

// A text as UTF-8; most are plain ASCII, copied as they are.
void PutText(std::string& out, const QString& text) {
    const qsizetype size = text.size();
    const ushort* units = text.utf16();
    bool ascii = true;
    // For ASCII each UTF-16 unit equals its UTF-8 byte, so the units are copied and the length in
    // units is the length in bytes.
    for (qsizetype i = 0; i < size && ascii; ++i) ascii = units[i] < 0x80;
    if (ascii) {
        PutVarint(out, static_cast<uint64_t>(size));
        for (qsizetype i = 0; i < size; ++i) out.push_back(static_cast<char>(units[i]));
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    PutVarint(out, static_cast<uint64_t>(utf8.size()));
    out.append(utf8.constData(), static_cast<size_t>(utf8.size()));
}

uint64_t Bits(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace

std::string EncodePage(const PreparedPage& page) {
    // The rectangles of a page repeat a few lefts, widths and heights: each distinct number is written
    // once, and the items name them by their place in that table.
    std::vector<uint64_t> numbers;
    numbers.reserve(page.items.size() * 4);
    for (const PageItem& item : page.items) {
        for (double value : {item.rect.x(), item.rect.y(), item.rect.width(), item.rect.height()})
            numbers.push_back(Bits(value));
    }
    // Sorted and deduplicated by bit pattern rather than by value, so 0.0 and -0.0 stay distinct
    // entries and every double comes back exactly.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    // Every looked-up value is in the table, so lower_bound finds its exact place. Example:
    // rectangles (0,0,100,12) and (0,12,100,12) give the table 0, 12, 100, and the second is
    // written as indexes 0, 1, 2, 1.
    auto numberIndex = [&](double value) {
        return static_cast<uint64_t>(std::lower_bound(numbers.begin(), numbers.end(), Bits(value)) - numbers.begin());
    };

    std::string plain;
    plain.reserve(numbers.size() * 8 + page.items.size() * 32);
    PutVarint(plain, numbers.size());
    for (uint64_t bits : numbers) {
        double value;
        std::memcpy(&value, &bits, sizeof value);
        PutDouble(plain, value);
    }
    PutVarint(plain, page.items.size());
    for (const PageItem& item : page.items) {
        // Texts from the register never hold a lone surrogate, but one must come back all the same.
        const bool utf16 = !item.text.isValidUtf16();
        // The decoder masks the same bits, so the kind must fit in two bits and the band in three.
        uint8_t flags = static_cast<uint8_t>(static_cast<uint8_t>(item.kind) | static_cast<uint8_t>(item.band) << 2);
        if (item.hasTotalPages) flags |= kHasTotalPages;
        if (utf16) flags |= kUtf16Text;
        plain.push_back(static_cast<char>(flags));
        PutVarint(plain, item.style);
        PutVarint(plain, item.row);
        PutVarint(plain, numberIndex(item.rect.x()));
        PutVarint(plain, numberIndex(item.rect.y()));
        PutVarint(plain, numberIndex(item.rect.width()));
        PutVarint(plain, numberIndex(item.rect.height()));
        if (utf16) {
            // Length in bytes, two per unit, so the decoder can check it is even.
            PutVarint(plain, static_cast<uint64_t>(item.text.size()) * 2);
            plain.append(reinterpret_cast<const char*>(item.text.utf16()), static_cast<size_t>(item.text.size()) * 2);
        } else {
            PutText(plain, item.text);
        }
    }
    return plain;
}

PreparedPage DecodePage(const std::string& bytes) {
    Reader in(bytes.data(), bytes.size());
    const uint64_t distinct = in.Varint();
    // Each double takes eight bytes, so a count above the size divided by eight cannot be real;
    // checking before the vector is made keeps damaged data from asking for a huge allocation.
    if (distinct > bytes.size() / sizeof(double)) Damaged();
    std::vector<double> numbers(distinct);
    for (double& value : numbers) value = in.Double();
    auto number = [&] {
        const uint64_t index = in.Varint();
        if (index >= numbers.size()) Damaged();
        return numbers[index];
    };

    PreparedPage page;
    const uint64_t count = in.Varint();
    // Every item takes at least seven bytes, so a count above the byte size is damage; checked
    // before the resize for the same reason.
    if (count > bytes.size()) Damaged();
    page.items.resize(count);
    for (PageItem& item : page.items) {
        const uint8_t flags = in.Byte();
        const uint8_t kind = flags & 0x3;
        const uint8_t band = (flags >> 2) & 0x7;
        // Values past the last enumerators named here are damage, not new kinds.
        if (kind > static_cast<uint8_t>(ObjectKind::kPicture) || band > static_cast<uint8_t>(BandKind::kPageFooter))
            Damaged();
        item.kind = static_cast<ObjectKind>(kind);
        item.band = static_cast<BandKind>(band);
        item.hasTotalPages = flags & kHasTotalPages;
        item.style = static_cast<uint32_t>(in.Varint());
        item.row = static_cast<uint32_t>(in.Varint());
        const double x = number();
        const double y = number();
        const double width = number();
        const double height = number();
        item.rect = QRectF(x, y, width, height);
        const uint64_t textSize = in.Varint();
        const char* text = in.Take(textSize);
        if (flags & kUtf16Text) {
            if (textSize % 2) Damaged();
            item.text.resize(static_cast<qsizetype>(textSize / 2));
            // Copies the raw units back, lone surrogates included, which fromUtf8 could not
            // restore.
            std::memcpy(item.text.data(), text, textSize);
        } else {
            item.text = QString::fromUtf8(text, static_cast<qsizetype>(textSize));
        }
    }
    // Trailing bytes mean the data is not one page EncodePage wrote.
    if (!in.AtEnd()) Damaged();
    return page;
}

}  // namespace hadr::report
