// The --step option of the verbs that work on the register view: one filter step a time, in order, as
// the windows make them (views/FilterSteps.h has the forms).
#pragma once

#include <vector>

#include "cli/Command.h"
#include "views/FilterSteps.h"

namespace hadr::cli {

OptionRule FilterStepOption();

// The steps given, parsed; a step that is not understood is a usage error. Values are taken from
// UTF-8 into the store's Windows-1252 bytes.
std::vector<FilterStep> FilterStepsOf(const ParsedArgs& args, CommandIo& io);

}  // namespace hadr::cli
