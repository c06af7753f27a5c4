// What the view verbs share: the order of the view (--order CODE or --index NAME; order 2, start date
// newest first, as every start-up sets, without either), the fields written (--fields LIST, every
// field of the register without it), the view written as CSV like `export`, and the count strip.
#pragma once

#include <string>
#include <vector>

#include "cli/RegisterCommand.h"

namespace hadr::cli {

// --order and --index.
std::vector<OptionRule> ViewOrderOptions();
// --fields.
OptionRule ViewFieldsOption();

// Sets the view's order from --order / --index (both given: a usage error; an unknown index: the
// engine's error), and goes to the first record.
void ApplyViewOrder(const ParsedArgs& args, OpenedRegister& opened);
// The fields of --fields (comma-separated, checked against the register), or every field.
std::vector<std::string> ViewFields(const ParsedArgs& args, OpenedRegister& opened);
// A header line with the field names, then one line per visible record in the view's order.
void WriteView(OpenedRegister& opened, const std::vector<std::string>& fields, std::ostream& out);
// The strip as the window shows it after the information toggle: "Work Count: N", "Total Count: N",
// "Primary Item: P%", "Secondary Item: P%", "Distributed: P%", one a line.
void WriteCounts(OpenedRegister& opened, std::ostream& out);

}  // namespace hadr::cli
