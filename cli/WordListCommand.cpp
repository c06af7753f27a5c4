/*
 * Runs the `wordlist` verb. It positions the register on one record, has GenerateWordList fill the
 * temporary word list (WORDTABTemp) from it, then prints that list as CSV. The dictionary and the
 * temporary table are opened before generation, which needs both.
 */
#include "cli/WordListCommand.h"

#include "analysis/WordList.h"
#include "cli/Csv.h"
#include "cli/TerminalUserInterface.h"
#include "store/platform/Windows1252.h"

namespace hadr::cli {

WordListCommand::WordListCommand()
    : RegisterCommand("wordlist", "Get Word List: the words of a record's raw data replace the temporary word list.",
                      {"DIR", "RECNO"}, {}) {}

int WordListCommand::Execute(const ParsedArgs& args, CommandIo& io) {
    // RECNO is parsed before the register is opened, so a malformed number fails without opening
    // anything.
    const int32_t recno = RecnoArgument(args.positionals[1]);
    const std::unique_ptr<OpenedRegister> opened = OpenRegister(args, io);
    OpenDictionary(*opened);
    GoToRecord(*opened, recno);
    opened->data.WORDTABTemp.Open();
    TerminalUserInterface ui(io);
    // Source is read while the register still sits on the chosen record; it is used only to decide
    // whether to print the short-data message.
    const std::string source = opened->data.RegisterTable.FieldByName("Source").AsString();
    const WordListResult result = GenerateWordList(opened->data, args.positionals[0], io.fs, ui);
    if (!result.extracted) {
        // The short-raw-data line is printed only when SourceRefusesWordList is false for the
        // source; either way the exit code is kExitRefused.
        if (!SourceRefusesWordList(source)) io.err << "Raw data too short for a word list\n";
        return kExitRefused;
    }
    WriteTemporaryWords(opened->data.WORDTABTemp, io.out);
    return kExitOk;
}

void WriteTemporaryWords(quorvane::TABSTable& list, std::ostream& out) {
    // The whole CSV is built in memory and written once. Word and Source are converted from
    // Windows-1252 to UTF-8; RecNo and Position are written as the table gives them.
    std::string text = CsvRecord({"RecNo", "Word", "Position", "Source"});
    for (list.First(); !list.Eof(); list.Next()) {
        text += CsvRecord({list.FieldByName("RecNo").AsString(),
                           quorvane::Windows1252ToUtf8(list.FieldByName("Word").AsString()),
                           list.FieldByName("Position").AsString(),
                           quorvane::Windows1252ToUtf8(list.FieldByName("Source").AsString())});
    }
    out << text;
}

}  // namespace hadr::cli
