#include "analysis/ExtractWords.h"

#include "analysis/CleanPatternText.h"
#include "analysis/TextPositions.h"

namespace hadr {

namespace {

constexpr size_t kShortestRawData = 11;
constexpr size_t kShortestText = 4;
constexpr size_t kShortestWord = 3;
constexpr TextPos kShortTail = 12;
constexpr size_t kListingWordWidth = 20;

// True when the first c of the word is its last character, as for a word with no c that is empty.
bool FirstIsLast(std::string_view word, char c) {
    const size_t first = word.find(c);
    return (first == std::string_view::npos ? 0 : first + 1) == word.size();
}

// Position of the first blank, else 0.
TextPos FirstBlank(std::string_view text) {
    return FindText(text, " ");
}

std::string UpperAscii(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

}  // namespace

// `rest` is a view that only ever moves forward over the text: each pass takes the words off its front.
WordExtraction ExtractWords(std::string_view text) {
    WordExtraction out;
    if (text.size() < kShortestText) return out;
    std::string_view rest = text;
    int line = 1;
    int position = 1;
    while (true) {
        TextPos b = FirstBlank(rest);
        if (b > 0) {
            std::string word(CopyText(rest, 1, b - 1));
            if (FirstIsLast(word, ':')) {
                // A label takes the next word. The blank is sought in the untrimmed rest but cuts the
                // trimmed one.
                const std::string_view after = TextFrom(rest, b + 1);
                rest = TrimText(after);
                b = FirstBlank(after);
                word += ' ';
                word += CopyText(rest, 1, b - 1);
            }
            rest = TrimText(TextFrom(rest, b + 1));
            const TextPos n = Length(word);
            if (FirstIsLast(word, ',') && !word.empty()) word.pop_back();
            bool rejected = false;
            if (kStopText.find(UpperAscii(word) + ' ') != std::string_view::npos) {
                rejected = true;
                ++position;
            }
            if (word.size() < kShortestWord) {
                rejected = true;
                ++position;
            }
            // Looks at the length before a comma was dropped: '[NOTE],' is not bracketed.
            if (CharAt(word, 1) == '[' && CharAt(word, n) == ']') rejected = true;
            if (!rejected) {
                out.words.push_back({word, position});
                std::string listed = word;
                if (listed.size() < kListingWordWidth) listed.resize(kListingWordWidth, ' ');
                out.listing.push_back(listed + " " + std::to_string(line));
                ++line;
                ++position;
            }
        }
        const TextPos m = Length(rest);
        bool last = false;
        if (b == 0) {
            out.listing.push_back(std::string(rest) + "     " + std::to_string(line));
            ++line;
            last = true;
        }
        if (m <= kShortTail) {
            out.listing.push_back(std::string(rest) + "   " + std::to_string(line));
            ++line;
            last = true;
        }
        if (last) return out;
    }
}

std::optional<WordExtraction> ExtractRawDataWords(std::string_view rawData) {
    if (rawData.size() < kShortestRawData) return std::nullopt;
    return ExtractWords(CleanPatternText(rawData));
}

}  // namespace hadr
