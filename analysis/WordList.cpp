/*
 * Builds the temporary word list from the current register record: the source is checked, the raw
 * data goes through ExtractRawDataWords, the listing lines go to a file in the data folder, and
 * each extracted word becomes one row of WORDTABTemp. Whenever the run stops early the result
 * keeps its defaults, so only a finished run sets extracted.
 */
#include "analysis/WordList.h"

#include <optional>

#include "analysis/ExtractWords.h"
#include "analysis/RowBatches.h"
#include "analysis/TextFileOut.h"
#include "store/platform/CaseMapping.h"

namespace hadr {

bool SourceRefusesWordList(const std::string& source) {
    const std::string upper = quorvane::UpperCase(source);
    // Example: "Unknown" reads as "UNKNOWN" and is refused for its "UNK"; "New" is refused,
    // "Newton" is not.
    return source.empty() || upper == "NEW" || upper.find("UNK") != std::string::npos;
}

WordListResult GenerateWordList(TDataModule1& data, const std::string& dataFolder, quorvane::FileSystem& fs,
                                UserInterface& ui) {
    WordListResult result;
    quorvane::TABSTable& record = data.RegisterTable;
    record.CheckBrowseMode();
    // An empty register leaves everything as it was, with no message.
    if (record.IsEmpty()) return result;
    const std::string source = record.FieldByName("Source").AsString();
    if (SourceRefusesWordList(source)) {
        ui.ShowMessage(std::string(kNoSourceMessage));
        return result;
    }
    const std::optional<WordExtraction> extraction = ExtractRawDataWords(record.FieldByName("MemHold").AsString());
    if (!extraction) return result;

    std::optional<TextFileOut> file;
    if (!extraction->listing.empty()) {
        file.emplace(fs, FolderFile(dataFolder, kWordListingFileName));
        for (const std::string& line : extraction->listing) file->WriteLine(line);
    }
    quorvane::TABSTable& list = data.WORDTABTemp;
    // The list is closed, emptied and reopened, so the rows appended below are the only ones it
    // holds.
    list.Close();
    list.EmptyTable();
    list.Open();
    list.DisableControls();
    try {
        RowBatches batches(*list.Database());
        for (const ExtractedWord& word : extraction->words) {
            batches.Writing();
            list.Append();
            list.FieldByName("Word").SetAsString(word.word);
            list.FieldByName("Position").SetAsInteger(word.position);
            list.FieldByName("Source").SetAsString(source);
            list.Post();
            batches.Wrote();
        }
        batches.Finish();
        list.First();
    } catch (...) {
        try {
            if (list.State() == quorvane::dsInsert) list.Cancel();
        } catch (...) {
        }
        list.EnableControls();
        throw;
    }
    list.EnableControls();
    if (file) file->Finish();
    result.extracted = true;
    result.words = static_cast<int>(extraction->words.size());
    result.listingLines = static_cast<int>(extraction->listing.size());
    return result;
}

}  // namespace hadr
