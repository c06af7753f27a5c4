// The commands of the word list window (TWordListForm) over the permanent word list (WordTAB, table
// WordList) and the temporary one (WORDTABTemp, table WordListTEMP).
//
// Storing. A permanent row is unique by (Word, Source), compared exactly as the rows hold them. For a
// temporary row with word w and source s, the permanent list as it is filtered is looked at: a row with
// w and s makes it a duplicate (nothing stored); otherwise a := 1 + the rows holding w (under other
// sources), and a row w, s is appended with the temporary row's Position. "Store" files a in TotalCount
// and the temporary row's DocuCount in DocuCount; "Store All" files a in DocuCount and the temporary
// row's TotalCount in TotalCount (empty counts read as 0). The list is read once per command into a map
// that every row appended (and still shown by the filter) extends; rows are written in transactions of
// about a thousand. Both show "N non-duplicate selected words have been added to permanent word list."
//
// "Store" takes the grid's selection as data: the RecNo values of the selected temporary rows and the
// RecNo of the row where the range selection started (the anchor). It goes to the anchor (with none the
// cursor stays), then walks forward storing selected rows until as many as are selected were handled or
// the list ends: selected rows above the anchor are left out. Nothing selected: nothing, no message.
//
// Joining ("Concat Next 1/2"): the current word and the next one or two joined with blanks into the
// current row (its Position and Source stay), the following rows deleted (by bookmark: under the Word
// order the joined row moves). A phrase of 40 characters or more is refused silently (the cursor stays
// on the last row read); without enough following rows nothing happens.
//
// Engine errors pass through; a filter text the language refuses raises its error.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/UserInterface.h"
#include "store/components/TABSTable.h"

namespace hadr {

inline constexpr const char* kWordsAddedMessage =
    " non-duplicate selected words have been added to permanent word list.";
// A joined phrase must stay shorter than this.
inline constexpr size_t kLongestJoinedWord = 39;

struct WordSelection {
    std::vector<int> recNos;         // RecNo of every selected temporary row
    std::optional<int> anchorRecNo;  // RecNo of the row the range selection started at
};

// "Store": answers the rows appended (the message is shown unless nothing was selected).
int StoreSelectedWords(quorvane::TABSTable& temporary, quorvane::TABSTable& permanent, const WordSelection& selection,
                       UserInterface& ui);
// "Store All": answers the rows appended; an empty temporary list does nothing, without a message.
int StoreAllWords(quorvane::TABSTable& temporary, quorvane::TABSTable& permanent, UserInterface& ui);
// "Concat Next 1" (following = 1) and "Concat Next 2" (following = 2); true when the rows were joined.
bool ConcatNextWords(quorvane::TABSTable& list, int following);
// "Delete Word" and the pop-up's "Delete": the current row deleted unless the list stands at its start
// mark (right after opening or moving to the first row). True when a row was deleted.
bool DeleteCurrentWord(quorvane::TABSTable& list);
// "Delete Source": every row whose Source equals the current row's exactly is deleted; the first row
// is current afterwards. Answers the rows deleted.
int DeleteWordSource(quorvane::TABSTable& list);
// The pop-up's "Filter Source" ("Source = 'x'") and "Filter This Word" ("WORD = 'x'") from the current
// row; false on an empty list.
bool FilterWordSource(quorvane::TABSTable& list);
bool FilterThisWord(quorvane::TABSTable& list);
// "Clear Filter": filtering off and the text emptied.
void ClearWordFilter(quorvane::TABSTable& list);
// A column title "Word", "Source" or "Position" orders the list by that index; false for the others.
bool OrderWordsByTitle(quorvane::TABSTable& list, const std::string& fieldName);

}  // namespace hadr
