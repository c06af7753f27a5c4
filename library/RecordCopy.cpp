/*
 * Implements the copy machinery shared by export and import: the field-name lists, a name-matched
 * field map that builds records of the target layout, a walk over a dataset's view that collects
 * bookmarks, and scope guards for a batch transaction and for display updates. A FieldMap is built
 * once for a pair of layouts and its Copy is applied to each record. BatchTransaction rolls back
 * whatever it started and was not committed when it leaves scope.
 */
#include "library/RecordCopy.h"

#include <stdexcept>

namespace hadr {

const std::vector<std::string>& ExportedFields() {
    static const std::vector<std::string> fields = {
        "REFERRER", "REFERRERID", "REFERDATE",     "REFERSUB",    "AddRefer",     "VITAL#",  "ASSESSED",
        "DISPOS",   "DISPNOTIFI", "ReferrerEmail", "DEANotified", "DEACaseAgent", "SIGNI",   "Source",
        "DayChkNo", "DayChkSq",   "MemHold",       "CheckThis",   "LibOut",       "ImportIn"};
    return fields;
}

const std::vector<std::string>& ImportedFields() {
    // ImportedFields drops the last name of ExportedFields, so "ImportIn" must stay at the end of
    // that list.
    static const std::vector<std::string> fields(ExportedFields().begin(), ExportedFields().end() - 1);
    return fields;
}

FieldMap::FieldMap(const quorvane::TableSchema& from, const quorvane::TableSchema& to,
                   const std::vector<std::string>& names)
    : m_targetFields(to.fields.size()) {
    for (const std::string& name : names) {
        const int source = from.FieldIndex(name);
        const int target = to.FieldIndex(name);
        // A name missing from either layout is skipped without error, so the map can hold fewer
        // pairs than names.
        if (source >= 0 && target >= 0) m_pairs.emplace_back(source, target);
    }
}

quorvane::Record FieldMap::Copy(const quorvane::Record& source) const {
    quorvane::Record target(m_targetFields);
    for (const auto& [from, to] : m_pairs) {
        // A source index beyond the record's size is not read, and that target field stays null.
        if (static_cast<size_t>(from) < source.size())
            target[static_cast<size_t>(to)] = source[static_cast<size_t>(from)];
    }
    return target;
}

int FieldPosition(quorvane::StoredTable& table, const std::string& name) {
    const int position = table.Schema().FieldIndex(name);
    if (position < 0) throw std::runtime_error("Field '" + name + "' not found in table '" + table.Name() + "'");
    return position;
}

std::vector<quorvane::RecordRef> ViewRecords(quorvane::TABSTable& view) {
    view.CheckBrowseMode();
    // The bookmark is taken before the walk so that the current record can be restored; if it is
    // no longer valid, the dataset stays where the walk left it.
    const quorvane::TBookmark position = view.GetBookmark();
    const UpdatesOff quiet({&view});
    std::vector<quorvane::RecordRef> refs;
    for (view.First(); !view.Eof(); view.Next()) {
        if (const quorvane::TBookmark ref = view.GetBookmark()) refs.push_back(*ref);
    }
    if (position && view.BookmarkValid(position)) view.GotoBookmark(position);
    return refs;
}

BatchTransaction::BatchTransaction(quorvane::TABSDatabase& database) : m_database(database) {
    if (!m_database.InTransaction()) {
        m_database.StartTransaction();
        m_own = true;
    }
}

BatchTransaction::~BatchTransaction() {
    if (!m_own) return;
    try {
        if (m_database.InTransaction()) m_database.Rollback();
    } catch (...) {
        // The error that brought us here is the one to report.
    }
}

void BatchTransaction::Commit() {
    if (m_own) m_database.Commit();
    m_own = false;
}

UpdatesOff::UpdatesOff(std::vector<quorvane::TDataSet*> dataSets) : m_dataSets(std::move(dataSets)) {
    for (quorvane::TDataSet* dataSet : m_dataSets) dataSet->DisableControls();
}

UpdatesOff::~UpdatesOff() {
    for (auto it = m_dataSets.rbegin(); it != m_dataSets.rend(); ++it) {
        try {
            (*it)->EnableControls();
        } catch (...) {
        }
    }
}

}  // namespace hadr
