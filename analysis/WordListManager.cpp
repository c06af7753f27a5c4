/*
 * Carries out the word list window's commands over the permanent and temporary word datasets. The
 * two store commands share RunStore, which builds a PermanentWords map from one walk of the
 * permanent list and then lets a walk of the temporary list hand each row to StoreCurrentWord.
 * StoreCurrentWord asks the map for the count or a duplicate, appends the row and extends the map,
 * so later rows of the same run see it. Joining, deleting, filtering and ordering work on one list
 * through its cursor, bookmarks and filter.
 */
#include "analysis/WordListManager.h"

#include <unordered_map>
#include <unordered_set>

#include "analysis/PatternIndexBrowser.h"
#include "analysis/RowBatches.h"
#include "views/FilterCategory.h"

namespace hadr {

namespace {

using quorvane::TABSTable;
using quorvane::TField;

// The permanent list as the duplicate test sees it: per word, its rows and the sources that hold it.
class PermanentWords {
public:
    // Opens the permanent list if needed and walks it once from the first row; a filtered list
    // yields only the rows it shows.
    explicit PermanentWords(TABSTable& permanent) : m_permanent(permanent) {
        if (!m_permanent.Active()) m_permanent.Open();
        m_permanent.CheckBrowseMode();
        TField& word = m_permanent.FieldByName("Word");
        TField& source = m_permanent.FieldByName("Source");
        for (m_permanent.First(); !m_permanent.Eof(); m_permanent.Next()) Add(word.AsString(), source.AsString());
    }

    // Nothing for a duplicate; else the count a.
    std::optional<int> Count(const std::string& word, const std::string& source) const {
        // Example: with rows (river, A) and (river, B), river under C gives 3 and river under A
        // gives nothing; a word not yet held gives 1.
        const auto found = m_words.find(word);
        if (found == m_words.end()) return 1;
        if (found->second.sources.count(source)) return std::nullopt;
        return 1 + found->second.rows;
    }

    void Append(const std::string& word, const std::string& source, int docuCount, int totalCount, int position) {
        m_permanent.Append();
        m_permanent.FieldByName("Word").SetAsString(word);
        m_permanent.FieldByName("Source").SetAsString(source);
        m_permanent.FieldByName("DocuCount").SetAsInteger(docuCount);
        m_permanent.FieldByName("TotalCount").SetAsInteger(totalCount);
        m_permanent.FieldByName("Position").SetAsInteger(position);
        m_permanent.Post();
        // A row the list's filter hides stays out of what the next words see, as it would from a walk of
        // the filtered list.
        if (!m_permanent.Filtered() || m_permanent.BookmarkValid(m_permanent.GetBookmark()))
            Add(m_permanent.FieldByName("Word").AsString(), m_permanent.FieldByName("Source").AsString());
    }

private:
    // rows counts every row added for the word, the set only its distinct sources.
    struct Rows {
        int rows = 0;
        std::unordered_set<std::string> sources;
    };

    void Add(const std::string& word, const std::string& source) {
        Rows& rows = m_words[word];
        ++rows.rows;
        rows.sources.insert(source);
    }

    TABSTable& m_permanent;
    std::unordered_map<std::string, Rows> m_words;
};

enum class StoreKind { kSelected, kAll };

// Stores the temporary list's current row unless it is a duplicate; true when a row was appended.
bool StoreCurrentWord(TABSTable& temporary, PermanentWords& words, RowBatches& batches, StoreKind kind) {
    const std::string word = temporary.FieldByName("Word").AsString();
    const std::string source = temporary.FieldByName("Source").AsString();
    const std::optional<int> a = words.Count(word, source);
    if (!a) return false;
    const int docuCount = temporary.FieldByName("DocuCount").AsInteger();
    const int totalCount = temporary.FieldByName("TotalCount").AsInteger();
    const int position = temporary.FieldByName("Position").AsInteger();
    // Writing and Wrote bracket each appended row so RowBatches can group the writes; a duplicate
    // returns before either is called.
    batches.Writing();
    if (kind == StoreKind::kSelected)
        words.Append(word, source, docuCount, *a, position);
    else
        words.Append(word, source, *a, totalCount, position);
    batches.Wrote();
    return true;
}

// Runs a store over both lists with their display updates off; on an error a row left in insert state
// is cancelled and the rows posted before it stay.
template <typename Work>
int RunStore(TABSTable& temporary, TABSTable& permanent, Work work) {
    temporary.CheckBrowseMode();
    permanent.CheckBrowseMode();
    temporary.DisableControls();
    permanent.DisableControls();
    int added = 0;
    try {
        // The map is built inside the try, so an error while reading the permanent list also turns
        // the display updates back on.
        PermanentWords words(permanent);
        RowBatches batches(*permanent.Database());
        added = work(words, batches);
        // Finish ends the batching after the last row; the permanent list is then left on its
        // first row.
        batches.Finish();
        permanent.First();
    } catch (...) {
        // Errors from Cancel are swallowed so the first error is the one rethrown.
        try {
            if (permanent.State() == quorvane::dsInsert) permanent.Cancel();
        } catch (...) {
        }
        permanent.EnableControls();
        temporary.EnableControls();
        throw;
    }
    permanent.EnableControls();
    temporary.EnableControls();
    return added;
}

void ShowAdded(UserInterface& ui, int added) {
    ui.ShowMessage(std::to_string(added) + kWordsAddedMessage);
}

void SetFilterOn(TABSTable& list, const std::string& text) {
    // Filtering is switched off while the text changes and back on after, so the new text is the
    // one applied.
    list.SetFiltered(false);
    list.SetFilter(text);
    list.SetFiltered(true);
}

}  // namespace

int StoreSelectedWords(TABSTable& temporary, TABSTable& permanent, const WordSelection& selection, UserInterface& ui) {
    if (!temporary.Active()) temporary.Open();
    temporary.CheckBrowseMode();
    // A set gives a quick membership test and folds a RecNo listed twice into one, so handled
    // counts distinct rows.
    const std::unordered_set<int> selected(selection.recNos.begin(), selection.recNos.end());
    // The anchor is located even when nothing is selected; with no anchor the walk starts at the
    // current row.
    if (selection.anchorRecNo) temporary.Locate("RecNo", {quorvane::Value::Integer(*selection.anchorRecNo)});
    if (selected.empty()) return 0;
    // Taken before RunStore and gone back to inside it, so the walk starts at the anchor row.
    const quorvane::TBookmark start = temporary.GetBookmark();
    const int added = RunStore(temporary, permanent, [&](PermanentWords& words, RowBatches& batches) {
        int stored = 0;
        size_t handled = 0;
        if (start) temporary.GotoBookmark(start);
        TField& recNo = temporary.FieldByName("RecNo");
        // Example: rows 5, 9 and 12 selected, anchor 9: the walk starts at 9, handles 9 and 12,
        // and runs to the list's end without 5, since handled reaches only 2 of 3.
        for (; !temporary.Eof() && handled < selected.size(); temporary.Next()) {
            if (!selected.count(recNo.AsInteger())) continue;
            ++handled;
            if (StoreCurrentWord(temporary, words, batches, StoreKind::kSelected)) ++stored;
        }
        return stored;
    });
    ShowAdded(ui, added);
    return added;
}

int StoreAllWords(TABSTable& temporary, TABSTable& permanent, UserInterface& ui) {
    if (!temporary.Active()) temporary.Open();
    temporary.CheckBrowseMode();
    if (temporary.IsEmpty()) return 0;
    const int added = RunStore(temporary, permanent, [&](PermanentWords& words, RowBatches& batches) {
        int stored = 0;
        for (temporary.First(); !temporary.Eof(); temporary.Next()) {
            if (StoreCurrentWord(temporary, words, batches, StoreKind::kAll)) ++stored;
        }
        return stored;
    });
    // The temporary list is left on its first row once the walk has passed its end.
    temporary.First();
    ShowAdded(ui, added);
    return added;
}

bool ConcatNextWords(TABSTable& list, int following) {
    if (!list.Active() || list.IsEmpty() || following < 1) return false;
    list.CheckBrowseMode();
    // The first row's bookmark is kept so a short run can go back and the join can edit that row.
    const quorvane::TBookmark first = list.GetBookmark();
    std::string joined = list.FieldByName("Word").AsString();
    std::vector<quorvane::TBookmark> rest;
    list.DisableControls();
    try {
        for (int i = 0; i < following; ++i) {
            list.Next();
            // Reaching the end stops early; rest then holds fewer than following rows.
            if (list.Eof()) break;
            rest.push_back(list.GetBookmark());
            // Example: "new", "york", "city" with following 2 join to "new york city", 13
            // characters.
            joined += " " + list.FieldByName("Word").AsString();
        }
    } catch (...) {
        list.EnableControls();
        throw;
    }
    list.EnableControls();
    if (static_cast<int>(rest.size()) < following) {
        list.GotoBookmark(first);
        return false;
    }
    if (joined.size() > kLongestJoinedWord) return false;
    quorvane::TABSDatabase& database = *list.Database();
    // A transaction is started only when none is running, and only one started here is committed
    // or rolled back; an outer one stays the caller's.
    const bool own = !database.InTransaction();
    if (own) database.StartTransaction();
    try {
        list.GotoBookmark(first);
        list.Edit();
        list.FieldByName("Word").SetAsString(joined);
        list.Post();
        // The joined row's bookmark is taken after Post so the cursor can return to it after the
        // deletions.
        const quorvane::TBookmark joinedRow = list.GetBookmark();
        for (const quorvane::TBookmark& row : rest) {
            list.GotoBookmark(row);
            list.Delete();
        }
        if (own) database.Commit();
        list.GotoBookmark(joinedRow);
    } catch (...) {
        try {
            if (list.State() == quorvane::dsEdit) list.Cancel();
            if (own && database.InTransaction()) database.Rollback();
            // Refresh rereads the list so the cursor matches what the rollback left.
            list.Refresh();
        } catch (...) {
        }
        throw;
    }
    return true;
}

bool DeleteCurrentWord(TABSTable& list) {
    if (!list.Active() || list.IsEmpty()) return false;
    list.CheckBrowseMode();
    if (list.Bof()) return false;
    list.Delete();
    return true;
}

int DeleteWordSource(TABSTable& list) {
    if (!list.Active() || list.IsEmpty()) return 0;
    list.CheckBrowseMode();
    const std::string source = list.FieldByName("Source").AsString();
    std::vector<quorvane::RecordRef> rows;
    int deleted = 0;
    list.DisableControls();
    try {
        TField& column = list.FieldByName("Source");
        for (list.First(); !list.Eof(); list.Next()) {
            // Matching rows are gathered first and deleted afterwards, so the deletions do not
            // disturb the walk that finds them.
            if (column.AsString() == source) rows.push_back(*list.GetBookmark());
        }
        RowBatches batches(*list.Database());
        for (const quorvane::RecordRef& row : rows) {
            batches.Writing();
            list.GotoBookmark(row);
            list.Delete();
            ++deleted;
            batches.Wrote();
        }
        batches.Finish();
        list.First();
    } catch (...) {
        list.EnableControls();
        throw;
    }
    list.EnableControls();
    return deleted;
}

bool FilterWordSource(TABSTable& list) {
    if (!list.Active() || list.IsEmpty()) return false;
    SetFilterOn(list, "Source = " + QuoteFilterValue(list.FieldByName("Source").AsString()));
    return true;
}

bool FilterThisWord(TABSTable& list) {
    if (!list.Active() || list.IsEmpty()) return false;
    SetFilterOn(list, "WORD = " + QuoteFilterValue(list.FieldByName("Word").AsString()));
    return true;
}

void ClearWordFilter(TABSTable& list) {
    list.SetFiltered(false);
    list.SetFilter("");
}

bool OrderWordsByTitle(TABSTable& list, const std::string& fieldName) {
    // The index names equal the field names, and the title must match one exactly, case included.
    for (const char* name : {"Word", "Source", "Position"}) {
        if (fieldName != name) continue;
        list.SetIndexName(name);
        return true;
    }
    return false;
}

}  // namespace hadr
