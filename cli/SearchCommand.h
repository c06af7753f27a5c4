// hadr-cli search DIR TEXT [--step STEP]... [--all] [--filter]: Find over the view the steps make (start
// date newest first, as after a start-up), and with --all "?" until it finds no more: the RECNO of each
// record it stops on, one a line. With --filter, a last line holds the filter "X" would set. Exit 1 with
// "Your Search Key was not found." on standard error when Find matches nothing.
#pragma once

#include "cli/RegisterCommand.h"

namespace hadr::cli {

class SearchCommand : public RegisterCommand {
public:
    SearchCommand();

protected:
    int Execute(const ParsedArgs& args, CommandIo& io) override;
};

}  // namespace hadr::cli
