/*
 * Moves temporary words into the permanent word list, either all of them or the rows named by
 * RecNo. Arguments are parsed before the register opens, and then the dictionary and both word
 * tables are opened. For --row, every RecNo is checked against the temporary table before anything
 * is stored. The store functions' messages become the command's output through
 * ResultUserInterface.
 */
#include "cli/StoreWordsCommand.h"

#include <unordered_set>

#include "analysis/WordListManager.h"
#include "store/platform/Windows1252.h"

namespace hadr::cli {

namespace {

// The messages of the store commands, printed as the result.
class ResultUserInterface : public UserInterface {
public:
    explicit ResultUserInterface(CommandIo& io) : m_io(io) {}
    std::optional<std::string> AskPassword(const PasswordPromptRequest&) override { return std::nullopt; }
    std::string AskChallenge(const std::string&) override { return {}; }
    // Messages go to standard output in UTF-8 because they are the command's result; prompts get
    // no answer and Confirm answers No.
    void ShowMessage(const std::string& text) override { m_io.out << quorvane::Windows1252ToUtf8(text) << "\n"; }
    bool Confirm(const std::string&) override { return false; }
    void BeginProgress(const std::string&) override {}
    bool Progress(int) override { return true; }
    void EndProgress() override {}

private:
    CommandIo& m_io;
};

}  // namespace

StoreWordsCommand::StoreWordsCommand()
    : RegisterCommand("storewords", "Stores temporary words in the permanent word list (Store All, or Store).", {"DIR"},
                      {{"all", "", "every temporary row (Store All)"},
                       {"row", "RECNO", "a temporary row's RecNo (Store); repeat for more", true}}) {}

int StoreWordsCommand::Execute(const ParsedArgs& args, CommandIo& io) {
    const bool all = args.Option("all").has_value();
    const std::vector<std::string> rows = args.Values("row");
    // Refuses both --all with rows and neither option.
    if (all == !rows.empty()) throw UsageError("storewords takes either --all or --row RECNO.");
    WordSelection selection;
    // Each value is parsed before any file opens, so a malformed RecNo fails early.
    for (const std::string& row : rows) selection.recNos.push_back(RecnoArgument(row));
    const std::unique_ptr<OpenedRegister> opened = OpenRegister(args, io);
    OpenDictionary(*opened);
    quorvane::TABSTable& temporary = opened->data.WORDTABTemp;
    quorvane::TABSTable& permanent = opened->data.WordTAB;
    temporary.Open();
    permanent.Open();
    if (!all) {
        // A full pass collects the RecNos present; one unknown value throws before
        // StoreSelectedWords runs, so nothing is stored. Repeated values pass this check.
        std::unordered_set<int> held;
        for (temporary.First(); !temporary.Eof(); temporary.Next())
            held.insert(temporary.FieldByName("RecNo").AsInteger());
        for (int recNo : selection.recNos) {
            if (!held.count(recNo))
                throw std::runtime_error("Temporary word RecNo " + std::to_string(recNo) + " not found");
        }
        // The scan left the cursor at the end, so it goes back to the first row before storing.
        temporary.First();
    }
    ResultUserInterface ui(io);
    if (all) {
        StoreAllWords(temporary, permanent, ui);
    } else {
        StoreSelectedWords(temporary, permanent, selection, ui);
    }
    return kExitOk;
}

}  // namespace hadr::cli
