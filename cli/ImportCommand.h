// hadr-cli import STORE TABLE FILE.csv: appends the rows of a CSV file (UTF-8, header row naming the
// fields in any letter case; fields it leaves out are null, an absent or empty auto-increment field is
// numbered by the store) to a table, one transaction per kImportBatch rows.
//
// The whole file is read and every cell converted before the first row is written, so a malformed
// file ("FILE line L, column C: ...") changes nothing. An engine error part way (a key violation, a
// full disk) keeps the batches committed before it.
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

// The records of a CSV text for a table of the given schema. Throws CsvError.
std::vector<quorvane::Record> RecordsFromCsv(const std::string& text, const std::string& tableName,
                                             const quorvane::TableSchema& schema);

}  // namespace hadr::cli
