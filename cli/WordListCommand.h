// hadr-cli wordlist DIR RECNO: "Get Word List" on the record with that RECNO: its raw data's words
// replace the temporary word list (WordListTEMP), tagged with the record's source, and DIR/WordExt.txt
// holds their listing. Prints the temporary list as CSV RecNo,Word,Position,Source.
//
// Refusals, exit 2 with nothing changed: an unknown RECNO; a source the command refuses ("No SOURCE
// entered.  You must have a source for the word list." on standard error); raw data of 10 characters
// or fewer, which the window passes over without a message ("Raw data too short for a word list").
#pragma once

#include "cli/RegisterCommand.h"

namespace hadr::cli {

class WordListCommand : public RegisterCommand {
public:
    WordListCommand();

protected:
    int Execute(const ParsedArgs& args, CommandIo& io) override;
};

// The temporary word list as CSV RecNo,Word,Position,Source, in its order.
void WriteTemporaryWords(quorvane::TABSTable& list, std::ostream& out);

}  // namespace hadr::cli
