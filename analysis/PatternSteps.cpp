#include "analysis/PatternSteps.h"

namespace hadr {

namespace {

bool InStepSet(std::string_view coded, TextPos p) {
    if (p > Length(coded)) return true;
    const int c = CharAt(coded, p);
    return c != kNoCharacter && kPatternStepSet.find(static_cast<char>(c)) != std::string_view::npos;
}

}  // namespace

TextPos StepPatternBack(TextPos p, std::string_view coded, char k) {
    if (k == '?') return p - 1;
    if (k == '*') k = '>';
    const int wanted = static_cast<unsigned char>(k);
    if (CharAt(coded, p) == wanted) return p;
    // Positions above the text hold nothing: the walk down may start just past its end (but not
    // below 2, so that a walk from above still ends at 1 when nothing is found).
    const TextPos top = Length(coded) + 1 > 2 ? Length(coded) + 1 : 2;
    if (p > top) p = top;
    do {
        --p;
    } while (p > 1 && CharAt(coded, p) != wanted);
    return p;
}

TextPos StepPatternForward(TextPos p, std::string_view coded, char k) {
    if (k == '?') return p + 1;
    if (k == '*') {
        if (p < 1) p = 1;  // positions below the text hold nothing, so none is in the set
        while (!InStepSet(coded, p)) ++p;
        return p;
    }
    return CharAt(coded, p) == static_cast<unsigned char>(k) ? p + 1 : p;
}

}  // namespace hadr
