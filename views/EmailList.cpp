/*
 * Keeps the referrer e-mail list in step with the register and serves the panel's row commands.
 * ListedPairs reads the list's pairs once into a set of keys in capitals with blanks trimmed.
 * AppendMissingPairs walks EmailNamesQuery, skips pairs that are not candidates or are already in
 * the set, and appends the rest in one dictionary transaction, adding each key as it goes.
 * SyncEmailList reruns the query and calls it only when the list is shorter.
 */
#include "views/EmailList.h"

#include <string>
#include <unordered_set>

#include "store/platform/CaseMapping.h"

namespace hadr {

namespace {

std::string Trimmed(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
    return text.substr(begin, end - begin);
}

// The address and the referrer in capitals without surrounding blanks, as one key.
std::string PairKey(const std::string& upperAddress, const std::string& upperReferrer) {
    return Trimmed(upperAddress) + '\0' + Trimmed(upperReferrer);
}

// The surname key is the text before the first comma, blanks kept: "SMITH, J" and "JSMITH@X" match
// on "SMITH"; no comma, a leading comma or an empty address rules the pair out.
bool IsCandidate(const std::string& upperReferrer, const std::string& upperAddress) {
    const size_t comma = upperReferrer.find(',');
    if (comma == std::string::npos || comma == 0 || upperAddress.empty()) return false;
    return upperAddress.find(upperReferrer.substr(0, comma)) != std::string::npos;
}

std::unordered_set<std::string> ListedPairs(quorvane::TABSTable& list) {
    std::unordered_set<std::string> pairs;
    quorvane::TField& referrer = list.FieldByName("REFERRER");
    quorvane::TField& address = list.FieldByName("ReferrerEmail");
    list.DisableControls();
    try {
        for (list.First(); !list.Eof(); list.Next())
            pairs.insert(PairKey(quorvane::UpperCase(address.AsString()), quorvane::UpperCase(referrer.AsString())));
    } catch (...) {
        list.EnableControls();
        throw;
    }
    list.EnableControls();
    return pairs;
}

int AppendMissingPairs(TDataModule1& data) {
    quorvane::TABSQuery& query = data.EmailNamesQuery;
    quorvane::TABSTable& list = data.EMailTable;
    std::unordered_set<std::string> listed = ListedPairs(list);
    // Columns are taken by position: the first is the referrer, the second the address.
    quorvane::TField& queryReferrer = *query.Fields().at(0);
    quorvane::TField& queryAddress = *query.Fields().at(1);
    int added = 0;
    quorvane::TABSDatabase& dictionary = data.ExternalDict;
    const bool ownTransaction = !dictionary.InTransaction();
    if (ownTransaction) dictionary.StartTransaction();
    list.DisableControls();
    try {
        for (query.First(); !query.Eof(); query.Next()) {
            const std::string referrer = queryReferrer.AsString();
            const std::string address = queryAddress.AsString();
            const std::string upperReferrer = quorvane::UpperCase(referrer);
            const std::string upperAddress = quorvane::UpperCase(address);
            if (!IsCandidate(upperReferrer, upperAddress)) continue;
            // insert fails for a key already held, which skips both pairs already listed and pairs
            // repeated within the query.
            if (!listed.insert(PairKey(upperAddress, upperReferrer)).second) continue;
            list.Append();
            // The texts are stored as the register writes them, not in capitals.
            list.FieldByName("REFERRER").SetAsString(referrer);
            list.FieldByName("ReferrerEmail").SetAsString(address);
            list.Post();
            ++added;
        }
        if (ownTransaction) dictionary.Commit();
    } catch (...) {
        try {
            if (list.State() == quorvane::dsInsert || list.State() == quorvane::dsEdit) list.Cancel();
            if (ownTransaction && dictionary.InTransaction()) dictionary.Rollback();
            list.Refresh();
        } catch (...) {
        }
        list.EnableControls();
        throw;
    }
    list.EnableControls();
    return added;
}

}  // namespace

int SyncEmailList(TDataModule1& data) {
    if (!data.ExternalDict.Connected() || !data.RegisterData.Connected()) return 0;
    quorvane::TABSQuery& query = data.EmailNamesQuery;
    quorvane::TABSTable& list = data.EMailTable;
    // Closing first makes Open rerun the query on the current register.
    query.Close();
    query.Open();
    if (!list.Active()) list.Open();
    int added = 0;
    if (list.RecordCount() < query.RecordCount()) added = AppendMissingPairs(data);
    if (list.IndexName() != "Referrer") list.SetIndexName("Referrer");
    return added;
}

void AddEmailRow(TDataModule1& data) {
    data.EMailTable.Append();
}

void SaveEmailRow(TDataModule1& data) {
    quorvane::TABSTable& list = data.EMailTable;
    // A row in browse state is put into editing so that Post has something to post; an empty list
    // in browse state is left alone, and rows already in insert or edit are posted directly.
    if (list.State() == quorvane::dsBrowse) {
        if (list.IsEmpty()) return;
        list.Edit();
    }
    list.Post();
}

void DeleteEmailRow(TDataModule1& data) {
    quorvane::TABSTable& list = data.EMailTable;
    // Delete on a row being added discards it instead of deleting a stored row.
    if (list.State() == quorvane::dsInsert) {
        list.Cancel();
        return;
    }
    if (!list.IsEmpty()) list.Delete();
}

bool CopyEmailRowToRecord(TDataModule1& data) {
    quorvane::TABSTable& list = data.EMailTable;
    quorvane::TABSTable& view = data.RegisterTable;
    if (!list.Active() || list.IsEmpty() || !view.Active() || view.IsEmpty()) return false;
    const std::string referrer = list.FieldByName("REFERRER").AsString();
    const std::string address = list.FieldByName("ReferrerEmail").AsString();
    // When the view is already editing, the values go into that pending record and are posted with
    // it.
    if (view.State() == quorvane::dsBrowse) view.Edit();
    view.FieldByName("REFERRER").SetAsString(referrer);
    view.FieldByName("ReferrerEmail").SetAsString(address);
    view.Post();
    return true;
}

}  // namespace hadr
