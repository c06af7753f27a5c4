/*
 * Defines the repeatable --step option and turns its values into parsed filter steps, kept in the
 * order given.
 */
#include "cli/FilterStepOption.h"

#include <stdexcept>

#include "cli/TextArgument.h"

namespace hadr::cli {

OptionRule FilterStepOption() {
    // The final true is the same flag that --set carries, marking the option as repeatable.
    return {"step", "STEP", "one filter step, in order (start-date=FROM..TO, referrer=NAME, source=V, todo, ...)",
            true};
}

std::vector<FilterStep> FilterStepsOf(const ParsedArgs& args, CommandIo& io) {
    std::vector<FilterStep> steps;
    for (const std::string& text : args.Values("step")) {
        try {
            steps.push_back(ParseFilterStep(TextArgument(text, "filter step", io)));
        } catch (const std::invalid_argument& error) {
            throw UsageError(error.what());
        }
    }
    return steps;
}

}  // namespace hadr::cli
