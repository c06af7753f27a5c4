// hadr-cli edit DIR RECNO [--set FIELD=VALUE]... [--paste-name T] [--paste-date T] [--delete-tabs]
//                         [--delete-blank-lines] [--mark [--tag T] [--end-date D]] [--stamp]
//                         [--seq ENTRY [--secondary]]
// The Detail tab's commands on one record, in this order: the --set values, Paste Name and Paste Date
// Format Subject (T is the clipboard's text), Delete Tabs, Delete Blank Lines, Mark (the tag and end
// date fill the defaults panel's boxes; today's defaults without them), Stamp, Change Seq (ENTRY is the
// "Entry Number:" as typed, --secondary the kind). Prints the record afterwards as CSV like `export`.
// One transaction: a refusal (an unknown RECNO or field, a date Mark or Paste Date cannot read)
// changes nothing.
#pragma once

#include "cli/RegisterCommand.h"

namespace hadr::cli {

class EditCommand : public RegisterCommand {
public:
    EditCommand();

protected:
    int Execute(const ParsedArgs& args, CommandIo& io) override;
};

}  // namespace hadr::cli
