/*
 * Reads the text argument (or all of standard input for "-") and extracts the raw-data words. With
 * --listing it writes the listing lines; otherwise it writes Word,Position CSV rows. The whole
 * output is built in one string before anything is written.
 */
#include "cli/ExtractCommand.h"

#include "analysis/ExtractWords.h"
#include "cli/Csv.h"
#include "cli/TextArgument.h"
#include "store/platform/Windows1252.h"

namespace hadr::cli {

ExtractCommand::ExtractCommand()
    : Command("extract", "Extracts the words of a raw-data text (- for standard input) as CSV Word,Position.", {"TEXT"},
              {{"listing", "", "print the lines of the listing file instead"}}) {}

int ExtractCommand::Execute(const ParsedArgs& args, CommandIo& io) {
    const std::string text = TextArgument(args.positionals[0], "text", io, true);
    // When extraction gives nothing, an empty WordExtraction stands in, so the output is the
    // header alone, or nothing with --listing.
    const WordExtraction extraction = ExtractRawDataWords(text).value_or(WordExtraction());
    std::string out;
    if (args.Option("listing")) {
        for (const std::string& line : extraction.listing) out += quorvane::Windows1252ToUtf8(line) + "\r\n";
    } else {
        out = CsvRecord({"Word", "Position"});
        for (const ExtractedWord& word : extraction.words) {
            out += CsvRecord({quorvane::Windows1252ToUtf8(word.word), std::to_string(word.position)});
        }
    }
    io.out << out;
    io.out.flush();
    return kExitOk;
}

}  // namespace hadr::cli
