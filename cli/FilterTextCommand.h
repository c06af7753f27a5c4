// hadr-cli filter-text [--step STEP]...: composes the register's filter from the steps as the windows
// make them, without a store. Prints the filter text on the first line and the Services tab's caption
// on the second, each exactly as the store and the label receive them (blanks included). Messages the
// windows show in a box ("Date Range Invalid") go to standard error; the steps go on after them.
#pragma once

#include "cli/Command.h"

namespace hadr::cli {

class FilterTextCommand : public Command {
public:
    FilterTextCommand();

protected:
    int Execute(const ParsedArgs& args, CommandIo& io) override;
};

}  // namespace hadr::cli
