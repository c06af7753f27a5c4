// hadr-cli schema STORE TABLE: the table's fields (engine type names and sizes) in stored order and
// its indexes with their columns and flags.
#pragma once

#include <string>

#include "cli/StoreCommand.h"

namespace hadr::cli {

class SchemaCommand : public StoreCommand {
public:
    SchemaCommand();

protected:
    int Execute(const ParsedArgs& args, CommandIo& io) override;
};

// The listing SchemaCommand prints, in UTF-8.
std::string DescribeSchema(const std::string& tableName, const quorvane::TableSchema& schema);

}  // namespace hadr::cli
