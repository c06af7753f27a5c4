#include "analysis/ScanPatternText.h"

#include <algorithm>
#include <array>
#include <map>

#include "analysis/CleanPatternText.h"
#include "analysis/CodePatternText.h"
#include "analysis/PatternKey.h"
#include "analysis/PatternSteps.h"
#include "analysis/TextPositions.h"

namespace hadr {

namespace {

constexpr TextPos kShortestScannedText = 11;
constexpr TextPos kStarScanRemainder = 25;  // the star scan goes on only while more than this remains
constexpr TextPos kLongestStep = 21;        // a longer step of mode 3 becomes a step of one
constexpr int kEndMark = -2;                // the key character past the key's end: equal to nothing
constexpr std::string_view kDelimiterSet = " <>*()?";

// The cleaned and coded texts as the scan cuts them: both are cut at the same positions by moving one
// offset, so that they stay aligned and nothing is copied.
class PatternScanner {
public:
    PatternScanner(std::string_view cleaned, std::string_view coded, std::string_view key, PatternHits& out)
        : m_cleaned(cleaned), m_coded(coded), m_key(key), m_out(out) {}

    void PlainScan();
    void StarScan();
    void AnchoredScan(std::string_view literal);

private:
    std::string_view S() const { return m_cleaned.substr(m_offset); }
    std::string_view P() const { return m_coded.substr(m_offset); }
    TextPos V() const { return Length(m_cleaned) - static_cast<TextPos>(m_offset); }
    int KeyAt(TextPos j) const { return j >= 1 && j <= Length(m_key) ? CharAt(m_key, j) : kEndMark; }

    // Cuts both texts to the text from position p. A cut from position 1 or less would leave the
    // texts as they are and let the scan meet the same place again: every cut takes at least one
    // character.
    void CutFrom(TextPos p) {
        p = std::max<TextPos>(p, 2);
        m_offset = std::min(m_offset + static_cast<size_t>(p - 1), m_cleaned.size());
    }

    // Position of the first character c in the coded text, else 0. The texts only lose characters at
    // the front, so an answer stays good until the offset passes it.
    TextPos FindCharacter(int c) {
        if (c < 0) return 0;
        CharacterSearch& memo = m_characterSearches[static_cast<size_t>(c)];
        if (!memo.valid || m_offset < memo.from || m_offset > memo.found) {
            const size_t found = m_coded.find(static_cast<char>(c), m_offset);
            memo = {true, m_offset, found == std::string_view::npos ? m_coded.size() : found};
        }
        return memo.found == m_coded.size() ? 0 : static_cast<TextPos>(memo.found - m_offset) + 1;
    }

    // From position c of w, a piece ending at the coded text's end: the last position of the next run
    // of n, at c or after it; one past w's end when there is none.
    TextPos RunEnd(std::string_view w, TextPos c, char n);

    std::string_view m_cleaned;
    std::string_view m_coded;
    std::string_view m_key;
    PatternHits& m_out;
    size_t m_offset = 0;

    struct CharacterSearch {
        bool valid = false;
        size_t from = 0;
        size_t found = 0;  // m_coded.size() when there is none at or after `from`
    };
    std::array<CharacterSearch, 256> m_characterSearches{};
    // For each character n sought after a "*" of mode 3: at each index of the coded text, the index of
    // the last character of the next run of n (the text's size when none). Made once per scan.
    std::map<char, std::vector<size_t>> m_runEnds;
};

TextPos PatternScanner::RunEnd(std::string_view w, TextPos c, char n) {
    std::vector<size_t>& ends = m_runEnds[n];
    if (ends.empty()) {
        ends.resize(m_coded.size() + 1, m_coded.size());
        for (size_t i = m_coded.size(); i-- > 0;) {
            const bool last = m_coded[i] == n && (i + 1 == m_coded.size() || m_coded[i + 1] != n);
            ends[i] = last ? i : ends[i + 1];
        }
    }
    // w ends where the coded text ends, so its position c is this index.
    const size_t base = m_coded.size() - w.size();
    if (c < 1) c = 1;
    const size_t index = base + static_cast<size_t>(c - 1);
    if (index >= m_coded.size()) return c;
    return static_cast<TextPos>(ends[index] - base) + 1;
}

// Mode 1: the key after its first "?" (after the second when two are adjacent) is searched; the place
// is a hit when the key has no "?" or when the coded character where the key's first character falls
// equals it (the characters between are not compared).
void PatternScanner::PlainScan() {
    const TextPos keyLength = Length(m_key);
    TextPos q = FindText(m_key, "?");
    std::string_view sought = m_key;
    if (q > 0) {
        sought = TextFrom(m_key, q + 1);
        if (!sought.empty() && sought.front() == '?') {
            ++q;
            sought = TextFrom(m_key, q + 1);
        }
    }
    while (true) {
        ++m_out.rounds;
        const TextPos a = FindText(P(), sought);
        if (a == 0) return;
        const TextPos start = a - q;
        if (q == 0 || CharAt(P(), std::max<TextPos>(start, 1)) == CharAt(m_key, 1)) {
            m_out.hits.emplace_back(CopyText(S(), start, keyLength));
        }
        CutFrom(start + keyLength);
    }
}

// Mode 2, the star scan. X is where the current attempt began, c the cursor, j the key character last
// taken, Q where the last restart search found its character.
void PatternScanner::StarScan() {
    const TextPos keyLength = Length(m_key);
    const auto inDelimiterSet = [this](TextPos c) {
        if (c > V()) return true;  // past the end
        const int w = CharAt(P(), c);
        return w != kNoCharacter && kDelimiterSet.find(static_cast<char>(w)) != std::string_view::npos;
    };
    if (FindCharacter(KeyAt(1)) == 0) return;
    TextPos j = 1;
    TextPos x = 0;
    TextPos c = 0;
    TextPos q = 0;
    bool restart = true;
    while (true) {
        ++m_out.rounds;
        if (restart) {
            x = FindCharacter(KeyAt(j));
            c = x + 1;
            q = x;
        }
        ++j;
        const int k = KeyAt(j);
        bool matched = false;
        bool failed = false;
        if (k == '*') {
            // Skip the rest of the run of non-delimiters, and stand on its last character.
            while (!inDelimiterSet(c)) ++c;
            --c;
            matched = true;
        } else {
            do {
                if (k != kEndMark && CharAt(P(), c) == k) {
                    ++c;
                    matched = true;
                } else if (inDelimiterSet(c)) {
                    failed = true;
                } else {
                    ++c;
                }
            } while (!matched && !failed && c < V());
        }
        const bool keyUsedUp = j > keyLength;
        if (failed || keyUsedUp) {
            if (keyUsedUp) {
                m_out.hits.emplace_back(CopyText(S(), x, c - x));
            } else if (c == x) {
                ++c;
            }
            // The next attempt begins at least one past this one's start.
            CutFrom(std::max(c, x + 1));
            j = 1;
            x = FindCharacter(KeyAt(1));
            c = x + 1;
        }
        if (matched && V() >= kStarScanRemainder && q != 0) {
            restart = false;
        } else if (V() <= kStarScanRemainder || q == 0 || x == 0) {
            return;
        } else {
            restart = true;  // the restart search looks for key character j from the start
        }
    }
}

// Mode 3. A key whose literal begins it, or is not one piece of it, is anchored on the literal and
// walks forwards over the rest of the key; any other is anchored on its part after the last "*" of its
// first three and walks backwards over the part before that "*". Every occurrence of the anchor is a
// hit; the steps only place its other end.
void PatternScanner::AnchoredScan(std::string_view literal) {
    TextPos lastStar = 0;
    TextPos from = 1;
    for (int n = 0; n < 3; ++n) {
        const TextPos star = FindText(m_key, "*", from);
        if (star == 0) break;
        lastStar = star;
        from = star + 1;
    }
    const std::string_view tail = TextFrom(m_key, lastStar + 1);
    const std::string_view head = CopyText(m_key, 1, lastStar + 1);
    const TextPos literalAt = FindText(m_key, literal);
    const bool literalFirst = literalAt == 1 || literalAt == 0;
    const std::string_view anchor = literalFirst ? literal : tail;
    const std::string_view rest = literalFirst ? TextFrom(m_key, Length(literal) + 1) : std::string_view();
    std::string backSteps(CopyText(head, 1, Length(head) - 2));
    std::reverse(backSteps.begin(), backSteps.end());

    while (true) {
        ++m_out.rounds;
        const TextPos a = FindText(P(), anchor);
        if (a == 0) return;
        TextPos lastStep = 0;
        TextPos x = 0;
        std::string_view hit;
        if (literalFirst) {
            const std::string_view w = TextFrom(P(), a + Length(anchor));
            TextPos c = 1;
            lastStep = a + Length(anchor);
            for (size_t i = 0; i < rest.size(); ++i) {
                if (rest[i] == '*' && i + 1 < rest.size()) {
                    c = RunEnd(w, c, rest[i + 1]);
                } else {
                    TextPos next = StepPatternForward(c, w, rest[i]);
                    if (next - c > kLongestStep) next = c + 1;
                    c = next;
                }
                lastStep = c;
            }
            --c;
            hit = CopyText(S(), a, Length(anchor) + c);
            x = a + Length(hit);
        } else {
            const std::string_view w = CopyText(P(), 1, a);
            TextPos c = a - 1;
            lastStep = a;
            for (char k : backSteps) {
                TextPos next = StepPatternBack(c, w, k);
                if (c - next > kLongestStep) next = c - 1;
                c = next;
                lastStep = c;
            }
            hit = CopyText(S(), c, a - c);
            x = a;
        }
        const std::string_view trimmed = TrimText(hit);
        m_out.hits.emplace_back(trimmed);
        CutFrom(x + Length(trimmed));
        if (lastStep == 0) return;  // a back step ran off the start of the text
    }
}

}  // namespace

int PatternScanMode(std::string_view key) {
    key = UsedPatternKey(key);
    if (key.find('*') == std::string_view::npos) return 1;
    return std::any_of(key.begin(), key.end(), IsAsciiLetter) ? 3 : 2;
}

PatternHits FindPatternHits(std::string_view text, std::string_view key) {
    PatternHits out;
    key = UsedPatternKey(key);
    if (key.empty()) return out;
    const std::string cleaned = CleanPatternText(text);
    if (Length(cleaned) < kShortestScannedText) return out;
    const CodedPattern coded = CodePatternText(cleaned, key);
    PatternScanner scanner(cleaned, coded.text, key, out);
    switch (PatternScanMode(key)) {
        case 1:
            scanner.PlainScan();
            break;
        case 2:
            scanner.StarScan();
            break;
        default:
            scanner.AnchoredScan(coded.literal);
            break;
    }
    return out;
}

std::vector<std::string> ScanPatternText(std::string_view text, std::string_view key, UserInterface& ui) {
    if (key.empty()) {
        ui.ShowMessage(std::string(kNoPatternKeyMessage));
        return {};
    }
    return FindPatternHits(text, key).hits;
}

}  // namespace hadr
