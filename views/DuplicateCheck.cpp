/*
 * Marks the register view's duplicates with a "*" after their DupMark text, then filters the view
 * down to them. ReadRegister groups every RegisterList record by DuplicateKey and counts each
 * group, and ViewRecords gives the view's bookmarks. CheckDuplicates then works out the mark each
 * record should carry and hands only the differing ones to WriteMarks, with both datasets' display
 * updates held off meanwhile.
 */
#include "views/DuplicateCheck.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "register/BulkWalk.h"
#include "store/platform/CaseMapping.h"

namespace hadr {

namespace {

struct RegisterRecord {
    quorvane::RecordRef ref;
    size_t group = 0;
    std::string mark;
};

struct RecordRefHash {
    size_t operator()(const quorvane::RecordRef& ref) const {
        // Page and slot are packed into one number; a clash only shares a bucket, since the set
        // still compares refs for equality.
        return std::hash<uint64_t>()((uint64_t(ref.page) << 16) | ref.slot);
    }
};

// Every byte up to the space counts as blank, tabs and line ends included; an all-blank text gives
// an empty one.
std::string Trimmed(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
    return text.substr(begin, end - begin);
}

std::string WithoutMark(const std::string& mark) {
    // Without a "*" the whole text stays; "ab*x" becomes "ab".
    return mark.substr(0, mark.find('*'));
}

class UpdatesOff {
public:
    explicit UpdatesOff(quorvane::TDataSet& dataSet) : m_dataSet(dataSet) { m_dataSet.DisableControls(); }
    ~UpdatesOff() { m_dataSet.EnableControls(); }
    UpdatesOff(const UpdatesOff&) = delete;
    UpdatesOff& operator=(const UpdatesOff&) = delete;

private:
    quorvane::TDataSet& m_dataSet;
};

// Every record of the register with its group and mark; `groupSizes` counts the records of each group.
std::vector<RegisterRecord> ReadRegister(quorvane::TABSTable& list, std::vector<int>& groupSizes) {
    std::unordered_map<std::string, size_t> groups;
    std::vector<RegisterRecord> records;
    quorvane::TField& subject = list.FieldByName("REFERSUB");
    quorvane::TField& rawData = list.FieldByName("MemHold");
    quorvane::TField& mark = list.FieldByName("DupMark");
    for (list.First(); !list.Eof(); list.Next()) {
        const std::string key = DuplicateKey(subject.AsString(), rawData.AsString().size());
        // A new key gets the next group index and a zero counter: keys A, B, A give groups 0, 1, 0
        // and sizes {2, 1}.
        auto [at, added] = groups.try_emplace(key, groupSizes.size());
        if (added) groupSizes.push_back(0);
        ++groupSizes[at->second];
        records.push_back({*list.GetBookmark(), at->second, mark.AsString()});
    }
    return records;
}

// The records of the view; nothing when the view shows the whole register.
std::unordered_set<quorvane::RecordRef, RecordRefHash> ViewRecords(quorvane::TABSTable& view, bool& wholeRegister) {
    std::unordered_set<quorvane::RecordRef, RecordRefHash> shown;
    wholeRegister = !view.Filtered();
    if (wholeRegister) return shown;
    for (view.First(); !view.Eof(); view.Next()) shown.insert(*view.GetBookmark());
    return shown;
}

void WriteMarks(TDataModule1& data, const std::vector<std::pair<quorvane::RecordRef, std::string>>& changes) {
    quorvane::TABSTable& list = data.RegisterList;
    quorvane::TABSDatabase& database = data.RegisterData;
    // Batching and commits happen only when the caller had no transaction open; the first change
    // of each batch starts one, so an empty change list starts none.
    const bool ownTransaction = !database.InTransaction();
    int inBatch = 0;
    try {
        for (const auto& [ref, mark] : changes) {
            if (ownTransaction && !database.InTransaction()) database.StartTransaction();
            list.GotoBookmark(ref);
            list.Edit();
            list.FieldByName("DupMark").SetAsString(mark);
            list.Post();
            if (ownTransaction && ++inBatch >= kBulkBatch) {
                database.Commit();
                inBatch = 0;
            }
        }
        if (ownTransaction && database.InTransaction()) database.Commit();
    } catch (...) {
        try {
            if (list.State() == quorvane::dsEdit) list.Cancel();
            if (ownTransaction && database.InTransaction()) database.Commit();
        } catch (...) {
            try {
                if (database.InTransaction()) database.Rollback();
            } catch (...) {
            }
        }
        throw;
    }
}

}  // namespace

std::string DuplicateKey(const std::string& subject, size_t rawDataLength) {
    // The zero byte keeps subject and length apart: "A1" with 2 and "A" with 12 give different
    // keys.
    return quorvane::UpperCase(Trimmed(subject)) + '\0' + std::to_string(rawDataLength);
}

DuplicateCheckResult CheckDuplicates(TDataModule1& data, FilterStepTarget& view) {
    quorvane::TABSTable& list = data.RegisterList;
    quorvane::TABSTable& registerView = data.RegisterTable;
    if (!list.Active()) list.Open();
    registerView.CheckBrowseMode();
    DuplicateCheckResult result;
    {
        UpdatesOff listOff(list);
        UpdatesOff viewOff(registerView);
        std::vector<int> groupSizes;
        const std::vector<RegisterRecord> records = ReadRegister(list, groupSizes);
        bool wholeRegister = false;
        const auto shown = ViewRecords(registerView, wholeRegister);
        std::vector<std::pair<quorvane::RecordRef, std::string>> changes;
        for (const RegisterRecord& record : records) {
            // Group size counts the whole register, but only shown records are marked: with one of
            // two equal records in the view, that one gets the "*" and the other's mark is
            // cleared.
            const bool duplicate = groupSizes[record.group] >= 2 && (wholeRegister || shown.count(record.ref) > 0);
            const std::string mark = WithoutMark(record.mark) + (duplicate ? "*" : "");
            result.duplicates += duplicate ? 1 : 0;
            if (mark != record.mark) changes.emplace_back(record.ref, mark);
        }
        WriteMarks(data, changes);
        result.written = static_cast<int>(changes.size());
    }
    ViewDuplicates(view);
    return result;
}

void ViewDuplicates(FilterStepTarget& view) {
    view.ReplaceFilter(kDuplicatesFilter);
}

}  // namespace hadr
