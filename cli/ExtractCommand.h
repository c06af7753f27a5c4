// hadr-cli extract TEXT [--listing]: the words "Get Word List" takes from a record's raw data, for TEXT
// ("-" for all of standard input): the text is cleaned first, and raw data of 10 characters or fewer
// gives nothing. Prints the words as CSV with the header Word,Position (UTF-8, CR LF), or with
// --listing only the lines the listing file WordExt.txt would hold (CR LF). Writes no file.
//
// Texts that Windows-1252 cannot hold are refused with exit status 2.
#pragma once

#include "cli/Command.h"

namespace hadr::cli {

class ExtractCommand : public Command {
public:
    ExtractCommand();

protected:
    int Execute(const ParsedArgs& args, CommandIo& io) override;
};

}  // namespace hadr::cli
