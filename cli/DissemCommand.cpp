/*
 * Opens the register, prepares the report values and applies the filter option, then puts the
 * register table in referrer order and writes the view as a dissemination text in the data folder.
 * It prints the written file's path and its record count. The order code is set on the register
 * values as well as applied to the table, so the two agree.
 */
#include "cli/DissemCommand.h"

#include "cli/FilterStepOption.h"
#include "cli/ReportOptions.h"
#include "reports/DisseminationText.h"
#include "store/platform/Windows1252.h"
#include "views/RecordOrder.h"

namespace hadr::cli {

namespace {

// The register's order code for "by referrer". Both the register values and the table receive it.
constexpr int kReferrerOrder = 3;

}  // namespace

DissemCommand::DissemCommand()
    : RegisterCommand("dissem", "Writes the register view, ordered by referrer, as the dissemination text DISM*.txt.",
                      {"DIR"}, {{"filter", "TEXT", "the register's filter"}, FilterStepOption()}) {}

int DissemCommand::Execute(const ParsedArgs& args, CommandIo& io) {
    const std::unique_ptr<OpenedRegister> opened = OpenRegister(args, io);
    PrepareReportValues(args, *opened, io);
    ApplyFilterOption(args, *opened, io);
    // The values carry the same code that the table is ordered by on the next line.
    opened->values.currentOrderCode = kReferrerOrder;
    ApplyRecordOrder(opened->data.RegisterTable, kReferrerOrder);
    // The file name is built from the register's compact date and the command's today; the data
    // folder is joined to it with a forward slash.
    const std::string path =
        opened->values.dataFolder + "/" + DisseminationFileName(opened->values.compactDate, io.today);
    // The count is the number of records written, printed after the path, separated by a comma.
    const int count = WriteDisseminationText(opened->data.RegisterTable, path);
    io.out << path << "," << count << "\n";
    return kExitOk;
}

}  // namespace hadr::cli
