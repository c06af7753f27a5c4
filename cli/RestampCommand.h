// hadr-cli restamp DIR [--filter TEXT]: Redo Stamp over the view the filter makes (the whole register
// without one): every stamp not in the current format is rewritten, in RDate order. Prints the records
// rewritten as CSV: RECNO and the new DayChkSq.
#pragma once

#include "cli/RegisterCommand.h"

namespace hadr::cli {

class RestampCommand : public RegisterCommand {
public:
    RestampCommand();

protected:
    int Execute(const ParsedArgs& args, CommandIo& io) override;
};

}  // namespace hadr::cli
