// hadr-cli duplicates DIR [--step STEP]... [--view-only] [--order CODE | --index NAME] [--fields LIST]: Check
// Duplicates over the view the steps make (View Duplicates alone with --view-only), then the duplicates
// view written as `view` writes it.
#pragma once

#include "cli/RegisterCommand.h"

namespace hadr::cli {

class DuplicatesCommand : public RegisterCommand {
public:
    DuplicatesCommand();

protected:
    int Execute(const ParsedArgs& args, CommandIo& io) override;
};

}  // namespace hadr::cli
