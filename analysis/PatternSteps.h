// Moves of a position over one key character in a coded text (positions from 1). A position outside
// the text holds no character; the step set (comma, blank, "<", ">", "(", ")", "*") counts a position
// past the end as a member. Neither step reads outside the text.
#pragma once

#include <string_view>

#include "analysis/TextPositions.h"

namespace hadr {

inline constexpr std::string_view kPatternStepSet = ", <>()*";

// Backwards: "?" gives p - 1; "*" acts as ">". Otherwise p itself when it holds k, else the nearest
// lower position from 2 down that holds k, else the position at which p reached 1 or below (1 when the
// walk got there, 0 from a start at 1, p - 1 from a start below 1).
TextPos StepPatternBack(TextPos p, std::string_view coded, char k);

// Forwards: "?" gives p + 1; "*" the first position at or after p in the step set (at most one past
// the end); any other k gives p + 1 when p holds k, else p.
TextPos StepPatternForward(TextPos p, std::string_view coded, char k);

}  // namespace hadr
