#include "store/platform/Collation.h"

#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>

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

// Whether the character is exactly one collation element, with a primary weight.
bool IsOneWeightedElement(const UCollator* primary, UChar c) {
    UErrorCode status = U_ZERO_ERROR;
    UCollationElements* elements = ucol_openElements(primary, &c, 1, &status);
    if (U_FAILURE(status)) return false;
    int count = 0;
    bool weighted = false;
    for (int32_t e = ucol_next(elements, &status); e != UCOL_NULLORDER && U_SUCCESS(status);
         e = ucol_next(elements, &status)) {
        weighted = ucol_primaryOrder(e) != 0;
        ++count;
    }
    ucol_closeElements(elements);
    return U_SUCCESS(status) && count == 1 && weighted;
}

// Printable ASCII under the collation: each character is one collation element with a primary weight
// of its own (a letter shares it with its other case), the same secondary weight, and a case
// difference at the third level only. Two strings of such characters therefore compare by their
// primary weights position by position (a prefix first), and, when those tie, by their third-level
// weights position by position. The ranks of the weights are read from ICU once.
class AsciiRanks {
public:
    static constexpr int kNotAscii = 2;

    AsciiRanks(const UCollator* tertiary, const UCollator* primary) {
        std::vector<UChar> chars;
        for (UChar c = 0x20; c < 0x7F; ++c) {
            // A character that is not one collation element with a primary weight (none here, but ICU
            // decides) stays on the slow path.
            if (IsOneWeightedElement(primary, c)) chars.push_back(c);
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

    bool IsPlain(std::string_view text) const {
        for (char c : text) {
            if (m_primary[static_cast<uint8_t>(c)] == 0) return false;
        }
        return true;
    }

    // For two plain texts: the primary weights position by position.
    PrimaryRelation Relation(std::string_view text, std::string_view target) const {
        const size_t common = std::min(text.size(), target.size());
        for (size_t i = 0; i < common; ++i) {
            const uint8_t x = m_primary[static_cast<uint8_t>(text[i])], y = m_primary[static_cast<uint8_t>(target[i])];
            if (x != y) return x < y ? PrimaryRelation::kBelow : PrimaryRelation::kAbove;
        }
        if (text.size() == target.size()) return PrimaryRelation::kEqual;
        return text.size() < target.size() ? PrimaryRelation::kBeginning : PrimaryRelation::kLonger;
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
        : m_tertiary(OpenCollator(UCOL_TERTIARY)),
          m_secondary(OpenCollator(UCOL_SECONDARY)),
          m_primary(OpenCollator(UCOL_PRIMARY)),
          m_ascii(m_tertiary, m_primary) {}
    ~StoreCollator() {
        ucol_close(m_tertiary);
        ucol_close(m_secondary);
        ucol_close(m_primary);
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

    bool IsPlain(std::string_view text) const { return m_ascii.IsPlain(text); }

    PrimaryRelation Relation(std::string_view text, std::string_view target) const {
        if (m_ascii.IsPlain(text)) return m_ascii.Relation(text, target);
        // The weights of the target's first j characters are its first j weights (it is plain).
        const Utf16Text x(text);
        std::u16string y(target.size() + 1, u'\0');
        for (size_t i = 0; i < target.size(); ++i) y[i] = Windows1252ToUnicode(static_cast<unsigned char>(target[i]));
        const auto primaryOrder = [&](size_t targetChars) {
            return ucol_strcoll(m_primary, x.Data(), x.Size(), reinterpret_cast<const UChar*>(y.data()),
                                static_cast<int32_t>(targetChars));
        };
        const UCollationResult order = primaryOrder(target.size());
        if (order == UCOL_EQUAL) return PrimaryRelation::kEqual;
        if (order == UCOL_GREATER) {
            // U+FFFF weighs more than every character: the text's weights begin with the target's
            // exactly when the text sorts below the target followed by it.
            y[target.size()] = 0xFFFF;
            return primaryOrder(target.size() + 1) == UCOL_LESS ? PrimaryRelation::kLonger : PrimaryRelation::kAbove;
        }
        // The longest beginning of the target that does not sort above the text (the empty one never
        // does): the text's weights are a beginning of the target's when the two are equal.
        size_t low = 0, high = target.size();  // target[:low] <= text < target[:high]
        while (high - low > 1) {
            const size_t mid = (low + high) / 2;
            if (primaryOrder(mid) == UCOL_LESS) {
                high = mid;
            } else {
                low = mid;
            }
        }
        return primaryOrder(low) == UCOL_EQUAL ? PrimaryRelation::kBeginning : PrimaryRelation::kBelow;
    }

private:
    UCollator* m_tertiary;
    UCollator* m_secondary;
    UCollator* m_primary;
    AsciiRanks m_ascii;
};

const StoreCollator& TheCollator() {
    static const StoreCollator collator;
    return collator;
}

int CompareCollated(std::string_view a, std::string_view b, bool caseInsensitive) {
    return TheCollator().Compare(a, b, caseInsensitive);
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

bool UsesStoreCollation() {
    return g_comparison.load(std::memory_order_relaxed) == CompareCollated;
}

bool IsPlainText(std::string_view text) {
    return TheCollator().IsPlain(text);
}

PrimaryRelation ComparePrimaries(std::string_view text, std::string_view target) {
    return TheCollator().Relation(text, target);
}

ScopedTextComparisonForTesting::ScopedTextComparisonForTesting(TextComparison comparison)
    : m_previous(g_comparison.exchange(comparison)) {}

ScopedTextComparisonForTesting::~ScopedTextComparisonForTesting() {
    g_comparison.store(m_previous);
}

}  // namespace quorvane
