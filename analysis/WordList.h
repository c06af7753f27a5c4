// "Get Word List" (GenerateWordList): the words of the current register record's raw data, put in the
// temporary word list (table WordListTEMP, dataset WORDTABTemp) tagged with the record's source, and
// their listing written to WordExt.txt in the data folder.
//
// A record whose source is empty, or whose source in capitals is "NEW" or contains "UNK", is refused
// with kNoSourceMessage; raw data of 10 characters or fewer does nothing, without a message. Otherwise
// the raw data is cleaned and split (ExtractWords.h), the temporary list is emptied and gets one row per
// word (Word, Position, Source; written in transactions of about a thousand rows) and WordExt.txt is
// replaced. A cleaned text of 3 characters or fewer gives an empty list and no file. The listing file
// is made before the list is emptied, so a folder that refuses the file leaves the list as it was.
//
// RegisterTable must be on the record; the dictionary store (WORDTABTemp) must be open. Engine and
// file errors pass through.
#pragma once

#include <string>
#include <string_view>

#include "core/UserInterface.h"
#include "register/DataModule.h"
#include "store/platform/File.h"

namespace hadr {

inline constexpr std::string_view kNoSourceMessage = "No SOURCE entered.  You must have a source for the word list.";
inline constexpr const char* kWordListingFileName = "WordExt.txt";

// Whether the source refuses "Get Word List".
bool SourceRefusesWordList(const std::string& source);

struct WordListResult {
    bool extracted = false;  // the temporary list was replaced: the window shows
    int words = 0;           // rows in the temporary list
    int listingLines = 0;    // lines of WordExt.txt
};

WordListResult GenerateWordList(TDataModule1& data, const std::string& dataFolder, quorvane::FileSystem& fs,
                                UserInterface& ui);

}  // namespace hadr
