/*
 * Implements the query dataset: SQL text held as lines, parameters rebuilt from that text, and
 * opening by running a SELECT through OpenSelect and attaching its result to the dataset base. A
 * result is either a live table, read through an index and an optional row restriction, or a row
 * set read through ResultCursor. The restriction sees the record in hand through BufferRow, which
 * loads memo fields when they are first read. Modifying is allowed only while the open result is
 * live.
 */
#include "store/components/TABSQuery.h"

#include "store/common/Errors.h"
#include "store/components/TABSDatabase.h"
#include "store/sql/ResultCursor.h"
#include "store/sql/SelectQuery.h"
#include "store/sql/TABSLexer.h"

namespace quorvane {

// The record in hand (the current record, or a candidate under test) as the query language reads it.
class TABSQuery::BufferRow : public ExpressionRow {
public:
    explicit BufferRow(TABSQuery& query) : m_query(query) {}
    // Reads through BufferValue, so memo fields are loaded only when the query language asks for
    // them.
    const Value& FieldValue(int slot) const override { return m_query.BufferValue(slot); }

private:
    TABSQuery& m_query;
};

TABSQuery::TABSQuery() = default;

TABSQuery::~TABSQuery() {
    try {
        Close();
    } catch (...) {
    }
}

void TABSQuery::SetSQL(const std::vector<std::string>& lines) {
    // Any change of text closes the query first; with ParamCheck the parameter list is rebuilt
    // from the new text.
    Close();
    m_sql = lines;
    if (m_paramCheck) RebuildParams();
}

void TABSQuery::SetSQLText(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Splits on '\n' and drops one trailing '\r' per line; "a\r\nb\n" gives "a", "b", "" because
    // the loop runs once more at the end of the text, so SQLText puts the final newline back.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    SetSQL(lines);
}

std::string TABSQuery::SQLText() const {
    std::string text;
    for (size_t i = 0; i < m_sql.size(); ++i) {
        if (i > 0) text += '\n';
        text += m_sql[i];
    }
    return text;
}

// A text that does not tokenize yet (being typed, or wrong) leaves Params as they are; opening the
// query reports the error.
void TABSQuery::RebuildParams() {
    std::vector<std::string> names;
    try {
        names = TABSLexer(SQLText()).ParameterNames();
    } catch (const EABSException&) {
        return;
    }
    TParams rebuilt;
    for (const std::string& name : names) {
        const TParam* old = m_params.FindParam(name);
        // Parameters that remain keep their values, new ones start null, and the list follows the
        // order of the names in the text.
        rebuilt.Add(name, old != nullptr ? old->Value : Value());
    }
    m_params = std::move(rebuilt);
}

std::optional<Value> TABSQuery::ParameterValue(const std::string& name) {
    const TParam* param = m_params.FindParam(name);
    // Order of lookup: a non-null parameter value, then a field of the same name in the active
    // master dataset, then the parameter's null value; nullopt only when neither exists.
    if (param != nullptr && !param->Value.IsNull()) return param->Value;
    TDataSet* master = m_dataSource != nullptr && m_dataSource->Enabled() ? m_dataSource->DataSet() : nullptr;
    if (master != nullptr && master->Active()) {
        if (TField* field = master->FindField(name)) return field->Value();
    }
    if (param != nullptr) return param->Value;
    return std::nullopt;
}

bool TABSQuery::CanModify() const {
    return m_live && TABSDataSet::CanModify();
}

void TABSQuery::CheckCanModify() const {
    // An open result that is not live raises engine error -9 before the base class checks.
    if (Active() && !m_live) throw EABSEngineError(-9);
    TABSDataSet::CheckCanModify();
}

const Value& TABSQuery::BufferValue(int field) {
    // A memo field's value is loaded into the buffer on its first access, so a restriction that
    // reads one triggers that load.
    if (!m_buffer.blobsLoaded && IsBlobStorage(Table()->Schema().fields.at(static_cast<size_t>(field)).Storage())) {
        InternalLoadBlobs();
    }
    return m_buffer.values.at(static_cast<size_t>(field));
}

void TABSQuery::InternalOpen() {
    TABSDatabase& database = AcquireDatabase();
    SelectResult result = OpenSelect(
        database.GetStore(), SQLText(), [this](const std::string& name) { return ParameterValue(name); },
        m_requestLive);
    FilterPredicate restriction;
    if (result.restriction) {
        restriction = [this, accepts = result.restriction](const TDataSet&) {
            BufferRow row(*this);
            // Rejects every record while the buffer holds no record reference.
            return m_buffer.ref.has_value() && accepts->Accepts(*m_buffer.ref, row);
        };
    }
    m_live = result.live;
    m_rows = result.rows;
    // A row set passes index -1, since its rows come through ResultCursor and not through an
    // index.
    AttachTable(std::move(result.table), m_rows ? -1 : result.index, result.live, std::move(restriction),
                std::move(result.keepAlive));
}

void TABSQuery::InternalClose() {
    m_rows.reset();
    m_live = false;
    TABSDataSet::InternalClose();
}

std::unique_ptr<TableCursor> TABSQuery::NewTableCursor(StoredTable& table, int index) {
    if (m_rows) return std::make_unique<ResultCursor>(m_rows);
    return TABSDataSet::NewTableCursor(table, index);
}

bool TABSQuery::SeekAfterLost(TableCursor& cursor, const RecordRef& ref) {
    // Only a row set can reposition after losing its record, by seeking past the reference; a live
    // result answers false.
    if (!m_rows) return false;
    static_cast<ResultCursor&>(cursor).SeekAfter(ref);
    return true;
}

}  // namespace quorvane
