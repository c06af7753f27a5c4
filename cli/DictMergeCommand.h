// hadr-cli dict-merge DIR OTHER/ExDict.abs: another installation's e-mail and word lists merged into DIR's dictionary.
#pragma once

#include "cli/LibraryCommand.h"

namespace hadr::cli {

class DictMergeCommand : public LibraryCommand {
public:
    DictMergeCommand();

protected:
    int Execute(const ParsedArgs& args, CommandIo& io) override;
};

}  // namespace hadr::cli
