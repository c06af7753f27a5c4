/*
 * Converts stored memo text to the text an editor shows and back. ToDisplay turns each break (CR
 * LF, LF CR, a lone LF or a lone CR) into one '\n' and records where each display character, and
 * the end, sits in the stored text. MemoStoredText uses that table to splice only the changed
 * middle into the stored bytes.
 */
#include "ui/MemoLineBreaks.h"

#include <algorithm>
#include <vector>

namespace hadr::ui {

namespace {

// The display text and, for each of its characters (and its end), where it starts in the stored text.
struct Display {
    std::string text;
    std::vector<size_t> storedAt;
};

// Example: "\r\n\r" gives CR LF as one break (i skips to 1), then a lone CR, so the text is "\n\n"
// and storedAt is {0,2,3}. CR CR and LF LF are two breaks, because the pair needs two different
// characters.
Display ToDisplay(const std::string& stored) {
    Display display;
    display.text.reserve(stored.size());
    display.storedAt.reserve(stored.size() + 1);
    for (size_t i = 0; i < stored.size(); ++i) {
        const char c = stored[i];
        display.storedAt.push_back(i);
        if (c != '\r' && c != '\n') {
            display.text.push_back(c);
            continue;
        }
        display.text.push_back('\n');
        // CR LF and LF CR are one break each.
        const bool pair =
            i + 1 < stored.size() && (stored[i + 1] == '\r' || stored[i + 1] == '\n') && stored[i + 1] != c;
        if (pair) ++i;
    }
    display.storedAt.push_back(stored.size());
    return display;
}

}  // namespace

std::string MemoDisplayText(const std::string& stored) {
    return ToDisplay(stored).text;
}

std::string MemoStoredText(const std::string& stored, const std::string& edited) {
    const Display before = ToDisplay(stored);
    // An unchanged display text returns the stored bytes as they are, whatever breaks they use.
    if (before.text == edited) return stored;
    const size_t shorter = std::min(before.text.size(), edited.size());
    size_t prefix = 0;
    while (prefix < shorter && before.text[prefix] == edited[prefix]) ++prefix;
    size_t suffix = 0;
    // The suffix is bounded by shorter - prefix, so it never overlaps the prefix. Example: stored
    // "a\n\rb" shows "a\nb"; the edit "a\nXb" gives prefix 2 and suffix 1.
    while (suffix < shorter - prefix &&
           before.text[before.text.size() - 1 - suffix] == edited[edited.size() - 1 - suffix])
        ++suffix;

    // storedAt has size+1 entries, so prefix == size still indexes it. In the example above,
    // storedAt is {0,1,3,4}, and this keeps "a\n\r".
    std::string result = stored.substr(0, before.storedAt[prefix]);
    for (size_t i = prefix; i < edited.size() - suffix; ++i) {
        if (edited[i] == '\n')
            result += "\r\n";
        else
            result.push_back(edited[i]);
    }
    // The stored tail starts where the first unchanged display character at the end started. In
    // the example that is offset 3, giving "a\n\rXb" with the LF CR kept.
    result += stored.substr(before.storedAt[before.text.size() - suffix]);
    return result;
}

}  // namespace hadr::ui
