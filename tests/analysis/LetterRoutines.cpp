/*
 * Reference versions of cleaning, scanning and word extraction, written as plain step-by-step
 * passes over 1-based string helpers, so the tests can compare the real routines against them.
 * Pos, Copy, Delete and At take 1-based positions: 0 from Pos means not found, and At gives
 * negative values for positions outside the string. Each routine copies its input and then
 * repeatedly searches, cuts and rewrites it. The scanner also counts loop rounds against a budget
 * and gives nullopt when the budget runs out.
 */
#include "tests/analysis/LetterRoutines.h"

#include <algorithm>
#include <climits>

#include "analysis/CodePatternText.h"
#include "analysis/PatternSteps.h"

namespace hadr::test {

namespace {

// Used as Copy's count to mean the rest of the string.
constexpr long kMaxInt = LONG_MAX / 4;
// Both values are negative, so neither can equal a character from At, which gives 0 to 255.
constexpr int kNone = -1;
constexpr int kEnd = -2;

long Len(const std::string& s) {
    return static_cast<long>(s.size());
}

int At(const std::string& s, long p) {
    return p >= 1 && p <= Len(s) ? static_cast<unsigned char>(s[p - 1]) : kNone;
}

// A start below 1 is moved to 1 without shortening the count, so Copy("abc", 0, 2) gives "ab".
std::string Copy(const std::string& s, long start, long count) {
    if (start < 1) start = 1;
    if (count <= 0 || start > Len(s)) return "";
    return s.substr(start - 1, std::min<long>(count, Len(s) - start + 1));
}

long Pos(const std::string& sub, const std::string& s) {
    // An empty needle counts as not found.
    if (sub.empty()) return 0;
    const size_t found = s.find(sub);
    return found == std::string::npos ? 0 : static_cast<long>(found) + 1;
}

void Delete(std::string& s, long p, long count) {
    if (p < 1 || p > Len(s) || count <= 0) return;
    s.erase(p - 1, count);
}

// Strips every byte up to and including blank from both ends, so tabs and line breaks go too.
std::string Trim(const std::string& s) {
    long first = 1;
    long last = Len(s);
    while (first <= last && static_cast<unsigned char>(s[first - 1]) <= ' ') ++first;
    while (last >= first && static_cast<unsigned char>(s[last - 1]) <= ' ') --last;
    return Copy(s, first, last - first + 1);
}

// Upper-cases ASCII letters only; bytes above 127 are left as they are.
std::string Upper(std::string s) {
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return s;
}

bool HasLetter(const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

}  // namespace

std::string LetterCleanPatternText(std::string t) {
    while (Pos("\r", t) > 0 || Pos("\n", t) > 0) {
        // n is taken once per pass, so the checks after a deletion compare with the old length.
        // For "a\r\n", n is 3: the final \n is deleted, then the \r at 2 lies inside 1..3 and
        // becomes a blank, giving "a ".
        const long n = Len(t);
        if (Pos("\r", t) == n) Delete(t, Len(t), 1);
        if (Pos("\n", t) == n) Delete(t, Len(t), 1);
        if (Pos("\r", t) == 1) Delete(t, 1, 1);
        if (Pos("\n", t) == 1) Delete(t, 1, 1);
        if (Pos("\n", t) == n) Delete(t, Len(t), 1);
        long p = Pos("\n", t);
        if (p > 1 && p < n) t[p - 1] = ' ';
        p = Pos("\r", t);
        if (p > 1 && p < n) t[p - 1] = ' ';
    }
    // The order of the characters matters. For "ab.)", the final ")" is deleted first, leaving
    // "ab.", whose final "." is then deleted too; occurrences that are not last become blanks.
    for (const char* c : {"(", ")", ".", "\""}) {
        while (Pos(c, t) > 0) {
            if (Pos(c, t) == Len(t)) Delete(t, Len(t), 1);
            const long p = Pos(c, t);
            if (p > 0 && p < Len(t)) t[p - 1] = ' ';
        }
    }
    while (Pos("  ", t) > 0) Delete(t, Pos("  ", t), 1);
    // Each round drops one character from the first occurrence of each doubled sign, until a round
    // finds none: "a***b" becomes "a**b" and then "a*b".
    bool any = true;
    while (any) {
        any = false;
        for (const char* pair : {"==", "__", "::", "--", "++", "**"}) {
            const long p = Pos(pair, t);
            if (p > 0) {
                Delete(t, p, 1);
                any = true;
            }
        }
    }
    return t;
}

std::optional<std::vector<std::string>> LetterScanPatternText(const std::string& text, std::string key,
                                                              uint64_t roundBudget) {
    std::vector<std::string> hits;
    // Only the first 50 key characters count; an empty key, or a cleaned text of 10 characters or
    // fewer, gives no hits.
    key = Copy(key, 1, 50);
    const long K = Len(key);
    if (K == 0) return hits;
    std::string s = LetterCleanPatternText(text);
    if (Len(s) <= 10) return hits;
    const CodedPattern coded = CodePatternText(s, key);
    std::string P = coded.text;
    uint64_t rounds = 0;

    if (Pos("*", key) == 0) {
        long q = Pos("?", key);
        std::string t = key;
        if (q > 0) {
            t = Copy(key, q + 1, kMaxInt);
            if (Copy(t, 1, 1) == "?") {
                ++q;
                t = Copy(key, q + 1, kMaxInt);
            }
        }
        while (true) {
            if (++rounds > roundBudget) return std::nullopt;
            const long a = Pos(t, P);
            if (a == 0) break;
            const long start = a - q;
            if (q == 0 || At(P, std::max(start, 1L)) == At(key, 1)) hits.push_back(Copy(s, start, K));
            // Both texts are cut by the same amount, past the hit.
            s = Copy(s, start + K, kMaxInt);
            P = Copy(P, start + K, kMaxInt);
        }
        return hits;
    }

    // For a key with '*' but no letters, the key's characters are matched one by one in the coded
    // text W, with c spanning the original text O from X. A blank, one of <>*()?, or the end of W
    // stops a step.
    if (!HasLetter(key)) {
        const std::string delimiters = " <>*()?";
        const auto keyAt = [&](long j) { return j >= 1 && j <= K ? At(key, j) : kEnd; };
        const auto delimiter = [&](const std::string& w, long c) {
            if (c > Len(w)) return true;
            return c >= 1 && delimiters.find(w[c - 1]) != std::string::npos;
        };
        const auto posOf = [](int k, const std::string& w) { return k < 0 ? 0 : Pos(std::string(1, char(k)), w); };
        // If the key's first character does not occur in the coded text, there are no hits.
        if (posOf(keyAt(1), P) == 0) return hits;
        std::string W = P;
        std::string O = s;
        long v = Len(O);
        long j = 1;
        long X = 0, c = 0, Q = 0;
        bool matched = false, failed = false;
        bool step2 = true;
        while (true) {
            if (++rounds > roundBudget) return std::nullopt;
            if (step2) {
                X = posOf(keyAt(j), W);
                c = X + 1;
                Q = X;
            }
            ++j;
            const int k = keyAt(j);
            // '*' takes characters up to the next delimiter and leaves c on the last of them.
            if (k == '*') {
                while (!delimiter(W, c)) ++c;
                --c;
                matched = true;
                failed = false;
            } else {
                matched = false;
                failed = false;
                do {
                    if (k != kEnd && At(W, c) == k) {
                        ++c;
                        matched = true;
                    } else if (delimiter(W, c)) {
                        failed = true;
                    } else {
                        ++c;
                    }
                } while (!matched && !failed && c < v);
            }
            const std::string I = Copy(O, X, c - X);
            // A step hit a delimiter before the key ended: W and O are cut at c, with c moved past
            // X first when nothing was consumed, and matching restarts at the first key character.
            if (failed && j <= K) {
                if (c == X) ++c;
                W = Copy(W, c, kMaxInt);
                O = Copy(O, c, kMaxInt);
                v = Len(O);
                j = 1;
                X = posOf(keyAt(1), W);
                c = X + 1;
            } else if (j > K) {
                hits.push_back(I);
                W = Copy(W, c, kMaxInt);
                O = Copy(O, c, kMaxInt);
                v = Len(O);
                j = 1;
                X = posOf(keyAt(1), W);
                c = X + 1;
            }
            // The loop goes on without re-finding when the last step matched, at least 25
            // characters remain and the first key character was found. It stops at 25 or fewer
            // characters, or when that character was not found.
            if (matched && v >= 25 && Q != 0) {
                step2 = false;
            } else if (v <= 25 || Q == 0) {
                return hits;
            } else if (X != 0) {
                step2 = true;
            } else {
                return hits;
            }
        }
    }

    long last = 0;
    // last becomes the place of the third '*', or of the last '*' when there are fewer than three.
    for (long i = 1, stars = 0; i <= K && stars < 3; ++i) {
        if (key[i - 1] == '*') {
            last = i;
            ++stars;
        }
    }
    // For ">*Street", last is 2, tail is "Street", head is ">*S" and steps is ">".
    const std::string tail = Copy(key, last + 1, kMaxInt);
    const std::string head = Copy(key, 1, last + 1);
    const std::string literal = coded.literal;
    const long literalAt = Pos(literal, key);
    // The literal anchors the search when it starts the key or is not found in the key whole;
    // otherwise the tail after the last '*' anchors it. For ">*Street", the literal "Street" is at
    // 3, so the tail anchors and the steps run backwards from it.
    const bool literalFirst = literalAt == 1 || literalAt == 0;
    const std::string anchor = literalFirst ? literal : tail;
    const std::string rest = literalFirst ? Copy(key, Len(literal) + 1, kMaxInt) : "";
    std::string steps = Copy(head, 1, Len(head) - 2);
    std::reverse(steps.begin(), steps.end());
    while (true) {
        if (++rounds > roundBudget) return std::nullopt;
        const long a = Pos(anchor, P);
        if (a == 0) break;
        long lastStep = 0, X = 0;
        std::string hit;
        if (literalFirst) {
            const std::string W = Copy(P, a + Len(anchor), kMaxInt);
            long c = 1;
            lastStep = a + Len(anchor);
            for (long i = 1; i <= Len(rest); ++i) {
                const char k = rest[i - 1];
                // A '*' before another key character moves c to where that character stands
                // without the same character right after it.
                if (k == '*' && i < Len(rest)) {
                    const int n = At(rest, i + 1);
                    while (c <= Len(W) && !(At(W, c) == n && At(W, c + 1) != n)) ++c;
                } else {
                    long next = StepPatternForward(c, W, k);
                    // A step that jumps more than 21 places is cut to a single place; the backward
                    // walk below does the same.
                    if (next - c > 21) next = c + 1;
                    c = next;
                }
                lastStep = c;
            }
            --c;
            hit = Copy(s, a, Len(anchor) + c);
            X = a + Len(hit);
        } else {
            const std::string W = Copy(P, 1, a);
            long c = a - 1;
            lastStep = a;
            for (char k : steps) {
                long next = StepPatternBack(c, W, k);
                if (c - next > 21) next = c - 1;
                c = next;
                lastStep = c;
            }
            hit = Copy(s, c, a - c);
            X = a;
        }
        const std::string trimmed = Trim(hit);
        hits.push_back(trimmed);
        // Both texts are cut past the trimmed hit, and a search whose last step reached 0 ends
        // here.
        s = Copy(s, X + Len(trimmed), kMaxInt);
        P = Copy(P, X + Len(trimmed), kMaxInt);
        if (lastStep == 0) break;
    }
    return hits;
}

WordExtraction LetterExtractWords(const std::string& text) {
    WordExtraction out;
    // A text of 3 characters or fewer gives no words and no listing.
    if (Len(text) <= 3) return out;
    std::string rest = text;
    int line = 1;
    int position = 1;
    const std::string stop(kStopText);
    while (true) {
        long b = Pos(" ", rest);
        if (b > 0) {
            std::string word = Copy(rest, 1, b - 1);
            // When the first colon ends the word, the word is a label and takes the next word with
            // it. An empty word also passes this test, because Pos gives 0 and the length is 0;
            // this is how a leading blank joins the first word to an empty label.
            if (Pos(":", word) == Len(word)) {
                const std::string after = Copy(rest, b + 1, kMaxInt);
                rest = Trim(after);
                b = Pos(" ", after);
                word = word + " " + Copy(rest, 1, b - 1);
            }
            rest = Trim(Copy(rest, b + 1, kMaxInt));
            // n is the length before a final comma is dropped, so for "[NOTE]," At(word, n) falls
            // past the end and the word is not taken as bracketed.
            const long n = Len(word);
            if (Pos(",", word) == Len(word)) Delete(word, Len(word), 1);
            bool rejected = false;
            // Stop words and words under 3 characters still advance position, but a bracketed word
            // is dropped without advancing it.
            if (Pos(Upper(word) + " ", stop) > 0) {
                rejected = true;
                ++position;
            }
            if (Len(word) < 3) {
                rejected = true;
                ++position;
            }
            if (At(word, 1) == '[' && At(word, n) == ']') rejected = true;
            if (!rejected) {
                out.words.push_back({word, position});
                std::string padded = word;
                while (Len(padded) < 20) padded += ' ';
                out.listing.push_back(padded + " " + std::to_string(line));
                ++line;
                ++position;
            }
        }
        // m is the rest's length after this word, and both tail rules can fire: for "abcd", having
        // no blank gives "abcd     1" and the length 4 gives "abcd   2".
        const long m = Len(rest);
        bool end = false;
        if (b == 0) {
            out.listing.push_back(rest + "     " + std::to_string(line++));
            end = true;
        }
        if (m <= 12) {
            out.listing.push_back(rest + "   " + std::to_string(line++));
            end = true;
        }
        if (end) return out;
    }
}

}  // namespace hadr::test
