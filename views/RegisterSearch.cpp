/*
 * Finds register records whose four text fields, read in capitals, match parsed search terms,
 * walking the table cursor with display updates off. Find and FindNext share Search and differ
 * only in the record they start from. The filter prepared from the box text is kept for
 * FilterSearch.
 */
#include "views/RegisterSearch.h"

#include "store/platform/CaseMapping.h"

namespace hadr {

namespace {

// The order matters, because SearchFieldsMatch receives the texts in this order.
constexpr const char* kSearchedFields[4] = {"ReferSub", "Dispos", "DEACaseAgent", "MemHold"};

class UpdatesOff {
public:
    explicit UpdatesOff(quorvane::TDataSet& view) : m_view(view) { m_view.DisableControls(); }
    ~UpdatesOff() { m_view.EnableControls(); }
    UpdatesOff(const UpdatesOff&) = delete;
    UpdatesOff& operator=(const UpdatesOff&) = delete;

private:
    quorvane::TDataSet& m_view;
};

}  // namespace

bool FindMatchingRecord(quorvane::TABSTable& view, const ParsedSearch& upperTerms) {
    quorvane::TField* fields[4];
    // Fields are looked up once; the cursor stops on the match or at Eof.
    for (int i = 0; i < 4; ++i) fields[i] = &view.FieldByName(kSearchedFields[i]);
    std::string texts[4];
    while (!view.Eof()) {
        for (int i = 0; i < 4; ++i) {
            texts[i] = fields[i]->AsString();
            quorvane::ToUpperCase(texts[i]);
        }
        if (SearchFieldsMatch(upperTerms, texts)) return true;
        view.Next();
    }
    return false;
}

bool RegisterSearch::Search(quorvane::TABSTable& view, const std::string& boxText, UserInterface& ui, bool fromFirst) {
    const quorvane::TBookmark remembered = view.GetBookmark();
    const ParsedSearch search = ParseSearchText(boxText);
    // The filter is stored even when the search then fails; FilterSearch checks m_found before
    // using it.
    m_filter = PrepareSearchFilter(search, boxText);
    m_found = false;
    {
        UpdatesOff off(view);
        if (fromFirst) {
            view.First();
        } else if (!view.Eof()) {
            view.Next();
        }
        m_found = FindMatchingRecord(view, UpperCaseTerms(search));
        // On failure the cursor returns to its former record while the bookmark is still valid,
        // and the move happens before updates come back on.
        if (!m_found && remembered && view.BookmarkValid(remembered)) view.GotoBookmark(remembered);
    }
    if (!m_found) {
        ui.ShowTitledMessage(kSearchResultCaption, kSearchNotFoundText);
        m_followUps = false;
    } else if (fromFirst) {
        m_followUps = true;
    }
    return m_found;
}

bool RegisterSearch::Find(quorvane::TABSTable& view, const std::string& boxText, UserInterface& ui) {
    return Search(view, boxText, ui, true);
}

bool RegisterSearch::FindNext(quorvane::TABSTable& view, const std::string& boxText, UserInterface& ui) {
    return Search(view, boxText, ui, false);
}

bool RegisterSearch::FilterSearch(FilterStepTarget& target) {
    if (!m_found) return false;
    target.ReplaceFilter(SearchFilterExpression(m_filter));
    return true;
}

}  // namespace hadr
