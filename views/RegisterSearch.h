// The Boolean search of the "Services" tab over the register view (search texts: SearchText.h):
//
//  - Find: from the view's first record, the first record whose ReferSub, Dispos, DEACaseAgent or
//    MemHold (read in capitals) holds the terms; it becomes current. Without one, the former record
//    comes back and "Your Search Key was not found." shows under the caption "Search Result".
//  - Find Next ("?"): the same from the record after the current one (nothing is found from the last
//    record of the view, which stays current).
//  - "X": after a search that found something, the register's filter becomes the search's filter in the
//    form Find used (remembered with it, whatever the box holds by then); captions and counts stay.
//
// "?" and "X" are enabled by a Find that finds something and disabled by any search that finds nothing.
// The walk reads the view with display updates off; they come back on every exit path.
//
// Engine errors pass through (display updates back on, the cursor where the walk stopped).
#pragma once

#include <string>

#include "core/UserInterface.h"
#include "store/components/TABSTable.h"
#include "views/FilterSteps.h"
#include "views/SearchText.h"

namespace hadr {

class RegisterSearch {
public:
    bool Find(quorvane::TABSTable& view, const std::string& boxText, UserInterface& ui);
    bool FindNext(quorvane::TABSTable& view, const std::string& boxText, UserInterface& ui);
    // "X": false (nothing done) unless the last search found something.
    bool FilterSearch(FilterStepTarget& target);

    bool SearchFound() const { return m_found; }
    // Whether "?" and "X" are enabled.
    bool FollowUpsEnabled() const { return m_followUps; }
    const SearchFilter& Filter() const { return m_filter; }

private:
    bool Search(quorvane::TABSTable& view, const std::string& boxText, UserInterface& ui, bool fromFirst);

    SearchFilter m_filter;
    bool m_found = false;
    bool m_followUps = false;
};

// Walks the view from its current record to the first whose four searched fields match the terms
// (already in capitals); true when it stopped on one.
bool FindMatchingRecord(quorvane::TABSTable& view, const ParsedSearch& upperTerms);

}  // namespace hadr
