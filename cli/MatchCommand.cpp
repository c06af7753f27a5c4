/*
 * Runs the match verb. It checks --show, reads the key and the text (the text may come from
 * standard input) and refuses an empty key. Then it prints the scan mode, the cleaned text, the
 * coded text or the hits.
 */
#include "cli/MatchCommand.h"

#include <stdexcept>

#include "analysis/CleanPatternText.h"
#include "analysis/CodePatternText.h"
#include "analysis/PatternKey.h"
#include "analysis/ScanPatternText.h"
#include "cli/TextArgument.h"
#include "store/platform/Windows1252.h"

namespace hadr::cli {

MatchCommand::MatchCommand()
    : Command("match", "Scans a text (- for standard input) for a pattern key and prints the hits, one a line.",
              {"KEY", "TEXT"},
              {{"show", "WHAT", "print instead: hits (the default), cleaned, coded (text) or mode (1, 2 or 3)"}}) {}

int MatchCommand::Execute(const ParsedArgs& args, CommandIo& io) {
    const std::string show = args.Option("show").value_or("hits");
    // Checked before TextArgument, so a bad --show fails before standard input is read.
    if (show != "hits" && show != "cleaned" && show != "coded" && show != "mode") {
        throw UsageError("--show takes hits, cleaned, coded or mode.");
    }
    const std::string key = TextArgument(args.positionals[0], "key", io);
    const std::string text = TextArgument(args.positionals[1], "text", io, true);
    // The empty key is refused with the program's own message whatever --show asks for, cleaned
    // included.
    if (key.empty()) throw std::runtime_error(std::string(kNoPatternKeyMessage));

    if (show == "mode") {
        io.out << PatternScanMode(key) << "\n";
    } else if (show == "cleaned") {
        io.out << quorvane::Windows1252ToUtf8(CleanPatternText(text)) << "\n";
    } else if (show == "coded") {
        // The coded view codes the cleaned text, not the raw one, under the key UsedPatternKey
        // derives from KEY.
        io.out << quorvane::Windows1252ToUtf8(CodePatternText(CleanPatternText(text), UsedPatternKey(key)).text)
               << "\n";
    } else {
        // The hits are gathered and written in one insertion; zero hits print nothing and still
        // exit 0.
        std::string lines;
        for (const std::string& hit : FindPatternHits(text, key).hits) lines += quorvane::Windows1252ToUtf8(hit) + "\n";
        io.out << lines;
    }
    io.out.flush();
    return kExitOk;
}

}  // namespace hadr::cli
