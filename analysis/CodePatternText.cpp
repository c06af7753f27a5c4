#include "analysis/CodePatternText.h"

#include <array>

#include "analysis/PatternKey.h"
#include "analysis/TextPositions.h"

namespace hadr {

namespace {

constexpr int kNoPrevious = -1;

char ClassOf(char c) {
    if (c >= 'A' && c <= 'Z') return '>';
    if (c >= 'a' && c <= 'z') return '<';
    if (c >= '0' && c <= '9') return '(';
    return 0;
}

}  // namespace

std::string PatternLiteral(std::string_view key) {
    std::string literal;
    for (char k : key) {
        if (IsAsciiLetter(k)) literal += k;
    }
    return literal;
}

CodedPattern CodePatternText(std::string_view text, std::string_view key) {
    CodedPattern coded;
    const std::string literal = PatternLiteral(key);
    // The key's own characters that the coded text may take over: not the code characters.
    std::array<bool, 256> fromKey{};
    for (char k : key) {
        if (!IsPatternCodeCharacter(k)) fromKey[static_cast<unsigned char>(k)] = true;
    }

    coded.text.reserve(text.size());
    int previous = kNoPrevious;  // the character considered at the previous position, or its class
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        const bool inKey = fromKey[static_cast<unsigned char>(c)];
        if (inKey && !literal.empty() && text.substr(i, literal.size()) == literal) {
            // The literal counts as considered; the one taken as previous is its first character.
            coded.text += literal;
            i += literal.size();
            previous = static_cast<unsigned char>(c);
            continue;
        }
        if (inKey && literal.empty()) {
            coded.text += c;
            previous = static_cast<unsigned char>(c);
        } else if (const char cls = ClassOf(c)) {
            coded.text += (cls == '>' || cls == '<') && previous == cls ? '^' : cls;
            previous = cls;
        } else {
            coded.text += c;
            previous = static_cast<unsigned char>(c);
        }
        ++i;
    }
    if (!literal.empty()) {
        coded.hasLiteral = true;
        coded.literal = literal;
    }
    return coded;
}

}  // namespace hadr
