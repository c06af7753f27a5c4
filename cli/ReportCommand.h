// hadr-cli report DIR TEMPLATE: renders a report as its menu command does (the command's order and
// export settings first), offscreen with the same report layer as the preview, and writes it in a
// format (pdf by default) to --out or to the file the command proposes, or mails it (--send).
//
//   --filter TEXT, --index NAME   act on the template's data set
//   --quarter DATE | --from DATE --to DATE   run the statistics first (StatReport)
//   --send smtp[s]://HOST[:PORT] --mail-from ADDR [--mail-to ADDR] [--mail-user NAME]
//        mails the report (a PDF, or --format) and writes no file; --mail-to is required when the view
//        holds several referrers; the password is asked for only with a user name.
//
// A report without pages (StatReport over an empty STATS) writes nothing and exits 1.
#pragma once

#include "cli/RegisterCommand.h"

namespace hadr::cli {

class ReportCommand : public RegisterCommand {
public:
    ReportCommand();

protected:
    int Execute(const ParsedArgs& args, CommandIo& io) override;
};

}  // namespace hadr::cli
