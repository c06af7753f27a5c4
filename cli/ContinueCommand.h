// hadr-cli continue DIR RECNO [--times K]: Duplicate Current on that record, pressed K times (1 when not
// given) in one series. Prints the continuations as CSV: RECNO, DayChkSq, DayChkNo, Source. One
// transaction: an unknown RECNO or a stamp Duplicate Current cannot read changes nothing.
#pragma once

#include "cli/RegisterCommand.h"

namespace hadr::cli {

class ContinueCommand : public RegisterCommand {
public:
    ContinueCommand();

protected:
    int Execute(const ParsedArgs& args, CommandIo& io) override;
};

}  // namespace hadr::cli
