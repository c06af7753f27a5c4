// hadr-cli storewords DIR (--all | --row RECNO...): "Store All", or "Store" of the temporary rows whose
// RecNo values are given (in the temporary list's order; no anchor), into the permanent word list
// (WordList). Prints the commands' message, "N non-duplicate selected words have been added to
// permanent word list.". An unknown RecNo, or neither or both of --all and --row, is refused (exit 2)
// with nothing stored.
#pragma once

#include "cli/RegisterCommand.h"

namespace hadr::cli {

class StoreWordsCommand : public RegisterCommand {
public:
    StoreWordsCommand();

protected:
    int Execute(const ParsedArgs& args, CommandIo& io) override;
};

}  // namespace hadr::cli
