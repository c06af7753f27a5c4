// hadr-cli add DIR [--set FIELD=VALUE]... [--no-stamp] [--filter TEXT]: Add Check Query in the view the
// filter makes (the default source comes from its first Source = '...'), or with --no-stamp the
// Services tab's "Add"; then the --set values (checked before anything is written). Prints the new
// record as CSV: RECNO, DayChkSq, DayChkNo, Source. One transaction: a refusal changes nothing.
#pragma once

#include "cli/RegisterCommand.h"

namespace hadr::cli {

class AddCommand : public RegisterCommand {
public:
    AddCommand();

protected:
    int Execute(const ParsedArgs& args, CommandIo& io) override;
};

}  // namespace hadr::cli
