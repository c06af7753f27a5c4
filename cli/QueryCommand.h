// hadr-cli query STORE "SQL" [--param NAME=VALUE]...: runs a SELECT statement on the store and writes
// its result as CSV on standard output (UTF-8, a header row of the result's column names, CR LF line
// ends), in the result's order. Each --param gives a parameter its value (":NAME", or Param1, Param2,
// ... for "?"): an empty VALUE is null, a whole decimal number an integer, anything else text.
//
// Refusals (one line on standard error, exit status 2): the engine's error text with its native code
// (a statement that does not compile, an unknown table or field...), a missing store, a wrong password.
// Nothing is written on standard output unless the whole result could be made.
#pragma once

#include "cli/StoreCommand.h"

namespace hadr::cli {

class QueryCommand : public StoreCommand {
public:
    QueryCommand();

protected:
    int Execute(const ParsedArgs& args, CommandIo& io) override;
};

// The value a --param text stands for (see above); throws UsageError without "=".
std::pair<std::string, quorvane::Value> ParseQueryParam(const std::string& text);

}  // namespace hadr::cli
