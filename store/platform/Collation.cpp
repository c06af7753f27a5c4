#include "store/platform/Collation.h"

#include <unicode/ucol.h>

#include <array>
#include <atomic>
#include <cstring>
#include <stdexcept>
#include <string>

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

// Immutable after construction; ICU's compare functions are const and safe to call from several
// threads on one collator.
class StoreCollator {
public:
    StoreCollator() : m_tertiary(OpenCollator(UCOL_TERTIARY)), m_secondary(OpenCollator(UCOL_SECONDARY)) {}
    ~StoreCollator() {
        ucol_close(m_tertiary);
        ucol_close(m_secondary);
    }
    StoreCollator(const StoreCollator&) = delete;
    StoreCollator& operator=(const StoreCollator&) = delete;

    int Compare(std::string_view a, std::string_view b, bool caseInsensitive) const {
        const Utf16Text x(a);
        const Utf16Text y(b);
        return static_cast<int>(
            ucol_strcoll(caseInsensitive ? m_secondary : m_tertiary, x.Data(), x.Size(), y.Data(), y.Size()));
    }

private:
    UCollator* m_tertiary;
    UCollator* m_secondary;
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
