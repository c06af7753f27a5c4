// hadr-cli delete DIR RECNO: Delete, without a question, with the day counter's rule; prints the day
// counter after it. An unknown RECNO is refused.
#pragma once

#include "cli/RegisterCommand.h"

namespace hadr::cli {

class DeleteCommand : public RegisterCommand {
public:
    DeleteCommand();

protected:
    int Execute(const ParsedArgs& args, CommandIo& io) override;
};

}  // namespace hadr::cli
