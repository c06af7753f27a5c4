// hadr-cli import STORE TABLE FILE.csv: appends the rows of a CSV file (UTF-8, header row naming the
// fields in any letter case; fields it leaves out are null, an absent or empty auto-increment field is
// numbered by the store) to a table, one transaction per kImportBatch rows.
//
// The file is read twice, a row at a time, so that memory stays the same whatever its size: the first
// pass converts every cell and writes nothing, so a malformed file ("FILE line L, column C: ...")
// changes nothing; the second converts again and inserts. An error part way through the second pass
// (a key violation, a full disk, a file changed between the passes) keeps the batches committed before
// it and says how many records they hold.
#pragma once

#include "cli/StoreCommand.h"

namespace hadr::cli {

inline constexpr int kImportBatch = 1000;

class ImportCommand : public StoreCommand {
public:
    ImportCommand();

protected:
    int Execute(const ParsedArgs& args, CommandIo& io) override;
};

}  // namespace hadr::cli
