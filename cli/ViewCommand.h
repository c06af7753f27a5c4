// hadr-cli view DIR [--step STEP]... [--order CODE | --index NAME] [--fields LIST] [--counts]: the register
// view the steps make, in its order, as CSV like `export` (every field unless --fields); with --counts
// the strip instead, one label a line as the window shows it ("Work Count: N", "Primary Item: P%").
// An empty view is a success.
#pragma once

#include "cli/RegisterCommand.h"

namespace hadr::cli {

class ViewCommand : public RegisterCommand {
public:
    ViewCommand();

protected:
    int Execute(const ParsedArgs& args, CommandIo& io) override;
};

}  // namespace hadr::cli
