#include "store/platform/Collation.h"

#include <unicode/ucol.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "store/platform/Windows1252.h"

namespace quorvane {

namespace {

constexpr const char* kDefaultLocale = "en_US";
constexpr const char* kByteOrderLocale = "C";

UCollator* OpenCollator(const std::string& localeName, UCollationStrength strength) {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open(localeName.c_str(), &status);
    if (U_SUCCESS(status)) {
        ucol_setAttribute(collator, UCOL_ALTERNATE_HANDLING, UCOL_NON_IGNORABLE, &status);
        ucol_setStrength(collator, strength);
    }
    if (U_FAILURE(status)) {
        ucol_close(collator);
        throw std::runtime_error(std::string("Cannot open the collator of locale ") + localeName + ": " +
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

// The code page's upper-case letters mapped to their lower-case partners; other bytes to themselves.
constexpr std::array<unsigned char, 256> kLowerCase = [] {
    std::array<unsigned char, 256> table{};
    for (int i = 0; i < 256; ++i) {
        table[i] = static_cast<unsigned char>(i);
    }
    for (int c = 'A'; c <= 'Z'; ++c) {
        table[c] = static_cast<unsigned char>(c + 0x20);
    }
    for (int c = 0xC0; c <= 0xDE; ++c) {
        if (c != 0xD7) {  // the multiplication sign sits among the capitals
            table[c] = static_cast<unsigned char>(c + 0x20);
        }
    }
    table[0x8A] = 0x9A;  // S with caron
    table[0x8C] = 0x9C;  // ligature OE
    table[0x8E] = 0x9E;  // Z with caron
    table[0x9F] = 0xFF;  // Y with diaeresis
    return table;
}();

int Sign(int value) {
    return (value > 0) - (value < 0);
}

int CompareBytes(std::string_view a, std::string_view b, bool caseInsensitive) {
    const size_t common = std::min(a.size(), b.size());
    if (!caseInsensitive) {
        const int result = common == 0 ? 0 : std::memcmp(a.data(), b.data(), common);
        if (result != 0) {
            return Sign(result);
        }
    } else {
        for (size_t i = 0; i < common; ++i) {
            const int x = kLowerCase[static_cast<unsigned char>(a[i])];
            const int y = kLowerCase[static_cast<unsigned char>(b[i])];
            if (x != y) {
                return x < y ? -1 : 1;
            }
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

const LocaleCollator& DefaultCollator() {
    static const LocaleCollator collator(
        CollationLocaleName(std::getenv("LC_ALL"), std::getenv("LC_COLLATE"), std::getenv("LANG")));
    return collator;
}

}  // namespace

struct LocaleCollator::Collators {
    UCollator* tertiary = nullptr;
    UCollator* secondary = nullptr;

    ~Collators() {
        ucol_close(tertiary);
        ucol_close(secondary);
    }
};

std::string CollationLocaleName(const char* lcAll, const char* lcCollate, const char* lang) {
    const char* chosen = nullptr;
    for (const char* value : {lcAll, lcCollate, lang}) {
        if (value != nullptr && *value != '\0') {
            chosen = value;
            break;
        }
    }
    if (chosen == nullptr) {
        return kDefaultLocale;
    }
    std::string name(chosen);
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty()) {
        return kDefaultLocale;
    }
    return (name == "C" || name == "POSIX") ? kByteOrderLocale : name;
}

LocaleCollator::LocaleCollator(const std::string& localeName) : m_localeName(localeName) {
    if (localeName == kByteOrderLocale) {
        return;
    }
    m_collators = std::make_unique<Collators>();
    m_collators->tertiary = OpenCollator(localeName, UCOL_TERTIARY);
    m_collators->secondary = OpenCollator(localeName, UCOL_SECONDARY);
}

LocaleCollator::~LocaleCollator() = default;

// ICU's compare functions are const and safe to call from several threads on one collator.
int LocaleCollator::Compare(std::string_view a, std::string_view b, bool caseInsensitive) const {
    if (!m_collators) {
        return CompareBytes(a, b, caseInsensitive);
    }
    // Equal bytes are equal at every strength; equal keys are common in an index.
    if (a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0)) {
        return 0;
    }
    const Utf16Text x(a);
    const Utf16Text y(b);
    const UCollator* collator = caseInsensitive ? m_collators->secondary : m_collators->tertiary;
    return static_cast<int>(ucol_strcoll(collator, x.Data(), x.Size(), y.Data(), y.Size()));
}

int CompareLocale(std::string_view a, std::string_view b, bool caseInsensitive) {
    return DefaultCollator().Compare(a, b, caseInsensitive);
}

}  // namespace quorvane
