#include "store/platform/Collation.h"

#include <unicode/ucol.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "store/platform/Windows1252.h"

namespace quorvane {

namespace {

// The locale whose order the stores are written in; the system was written for a US-English Windows.
constexpr const char* kStoreLocale = "en_US";

UCollator* OpenCollator(UCollationStrength strength) {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open(kStoreLocale, &status);
    if (U_SUCCESS(status)) {
        ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
        ucol_setStrength(collator, strength);
    }
    if (U_FAILURE(status)) {
        ucol_close(collator);
        throw std::runtime_error(std::string("Cannot open the collator of locale ") + kStoreLocale + ": " +
                                 u_errorName(status));
    }
    return collator;
}

// Windows-1252 text as UTF-16: on the stack for the short strings keys are made of, else on the heap.
class Utf16Text {
public:
    explicit Utf16Text(std::string_view text) : m_size(static_cast<int32_t>(text.size())) {
        UChar* out = m_local.data();
        if (text.size() > m_local.size()) {
            m_heap.resize(text.size());
            out = m_heap.data();
        }
        for (size_t i = 0; i < text.size(); ++i) {
            out[i] = Windows1252ToUnicode(static_cast<unsigned char>(text[i]));
        }
        m_data = out;
    }
    Utf16Text(const Utf16Text&) = delete;
    Utf16Text& operator=(const Utf16Text&) = delete;

    const UChar* Data() const { return m_data; }
    int32_t Size() const { return m_size; }

private:
    std::array<UChar, 128> m_local;
    std::u16string m_heap;
    const UChar* m_data = nullptr;
    int32_t m_size;
};

int Sign(int value) {
    return (value > 0) - (value < 0);
}

// Printable ASCII under the collation: each character is one collation element with a primary weight
// of its own (a letter shares it with its other case), the same secondary weight, and a case
// difference at the third level only. Two strings of such characters therefore compare by their
// primary weights position by position (a prefix first), and, when those tie, by their third-level
// weights position by position. The ranks of the weights are read from ICU once.
class AsciiRanks {
public:
    static constexpr int kNotAscii = 2;

    explicit AsciiRanks(const UCollator* tertiary) {
        UCollator* primary = OpenCollator(UCOL_PRIMARY);
        std::vector<UChar> chars;
        const UChar none = 0;
        for (UChar c = 0x20; c < 0x7F; ++c) {
            // A character without a primary weight (none here, but ICU decides) stays on the slow path.
            if (ucol_strcoll(primary, &c, 1, &none, 0) != UCOL_EQUAL) chars.push_back(c);
        }
        const auto rank = [&](const UCollator* collator, std::array<uint8_t, 256>& ranks) {
            std::vector<UChar> sorted = chars;
            std::stable_sort(sorted.begin(), sorted.end(),
                             [&](UChar x, UChar y) { return ucol_strcoll(collator, &x, 1, &y, 1) == UCOL_LESS; });
            uint8_t next = 0;
            for (size_t i = 0; i < sorted.size(); ++i) {
                if (i == 0 || ucol_strcoll(collator, &sorted[i - 1], 1, &sorted[i], 1) != UCOL_EQUAL) ++next;
                ranks[sorted[i]] = next;
            }
        };
        rank(primary, m_primary);
        rank(tertiary, m_tertiary);
        ucol_close(primary);
    }

    // <0, 0, >0; kNotAscii when either string holds a character outside the set.
    int Compare(std::string_view a, std::string_view b, bool caseInsensitive) const {
        const size_t common = std::min(a.size(), b.size());
        int third = 0;
        for (size_t i = 0; i < common; ++i) {
            const uint8_t x = static_cast<uint8_t>(a[i]), y = static_cast<uint8_t>(b[i]);
            const int px = m_primary[x], py = m_primary[y];
            if (px == 0 || py == 0) return kNotAscii;
            if (px != py) return px < py ? -1 : 1;
            if (third == 0) third = Sign(int(m_tertiary[x]) - int(m_tertiary[y]));
        }
        const std::string_view longer = a.size() > b.size() ? a : b;
        for (size_t i = common; i < longer.size(); ++i) {
            if (m_primary[static_cast<uint8_t>(longer[i])] == 0) return kNotAscii;
        }
        if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
        return caseInsensitive ? 0 : third;
    }

private:
    std::array<uint8_t, 256> m_primary{};  // 0: not in the set
    std::array<uint8_t, 256> m_tertiary{};
};

// Immutable after construction; ICU's compare functions are const and safe to call from several
// threads on one collator.
class StoreCollator {
public:
    StoreCollator()
        : m_tertiary(OpenCollator(UCOL_TERTIARY)), m_secondary(OpenCollator(UCOL_SECONDARY)), m_ascii(m_tertiary) {}
    ~StoreCollator() {
        ucol_close(m_tertiary);
        ucol_close(m_secondary);
    }
    StoreCollator(const StoreCollator&) = delete;
    StoreCollator& operator=(const StoreCollator&) = delete;

    int Compare(std::string_view a, std::string_view b, bool caseInsensitive) const {
        const int ascii = m_ascii.Compare(a, b, caseInsensitive);
        if (ascii != AsciiRanks::kNotAscii) return ascii;
        const Utf16Text x(a);
        const Utf16Text y(b);
        return static_cast<int>(
            ucol_strcoll(caseInsensitive ? m_secondary : m_tertiary, x.Data(), x.Size(), y.Data(), y.Size()));
    }

private:
    UCollator* m_tertiary;
    UCollator* m_secondary;
    AsciiRanks m_ascii;
};

int CompareCollated(std::string_view a, std::string_view b, bool caseInsensitive) {
    static const StoreCollator collator;
    return collator.Compare(a, b, caseInsensitive);
}

std::atomic<TextComparison> g_comparison{CompareCollated};

}  // namespace

int CompareLocale(std::string_view a, std::string_view b, bool caseInsensitive) {
    // Equal bytes are equal at every strength; equal keys are common in an index.
    if (a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0)) {
        return 0;
    }
    return g_comparison.load(std::memory_order_relaxed)(a, b, caseInsensitive);
}

ScopedTextComparisonForTesting::ScopedTextComparisonForTesting(TextComparison comparison)
    : m_previous(g_comparison.exchange(comparison)) {}

ScopedTextComparisonForTesting::~ScopedTextComparisonForTesting() {
    g_comparison.store(m_previous);
}

}  // namespace quorvane
