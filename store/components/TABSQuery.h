// A dataset over the result of one SQL statement (the lines of SQL joined into one text), compiled and
// opened by the query language (store/sql/SelectQuery.h) when the query opens. A live result (asked
// for with RequestLive, and possible for a statement that selects whole records of one table without
// DISTINCT, grouping or TOP) runs over the base table and can be edited; any other result is read only
// and editing it raises "Cannot update record in temporary mode" (EABSEngineError -9). A statement that
// fails to compile raises its error and leaves the query closed.
//
// Parameters take their values from Params (by name, without regard to case); a parameter with a null
// value there, or one Params does not hold, takes the value of the field of that name in DataSource's
// dataset's current record when there is one. With ParamCheck on (the default), changing SQL rebuilds
// Params from the parameters the new text names, keeping the values of names it already held.
//
// Ownership: the query owns its parameters and, while open, its result (a temporary table lives as
// long as the query stays open). DataSource is not owned.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "store/components/TABSDataSet.h"
#include "store/components/TDataSource.h"
#include "store/components/TParams.h"

namespace quorvane {

class ResultRows;

class TABSQuery : public TABSDataSet {
public:
    TABSQuery();
    ~TABSQuery() override;

    // The statement's lines; changing them closes the query.
    const std::vector<std::string>& SQL() const { return m_sql; }
    void SetSQL(const std::vector<std::string>& lines);
    void SetSQLText(const std::string& text);  // split at line breaks
    std::string SQLText() const;               // the lines joined by line feeds

    TParams& Params() { return m_params; }
    bool ParamCheck() const { return m_paramCheck; }
    void SetParamCheck(bool check) { m_paramCheck = check; }
    bool RequestLive() const { return m_requestLive; }
    void SetRequestLive(bool live) { m_requestLive = live; }
    TDataSource* DataSource() const { return m_dataSource; }
    void SetDataSource(TDataSource* source) { m_dataSource = source; }

    // Whether the open result is live (the base table's records, editable).
    bool Live() const { return Active() && m_live; }
    bool CanModify() const override;

protected:
    // A result that is not live cannot be changed: "Cannot update record in temporary mode".
    void CheckCanModify() const override;
    void InternalOpen() override;
    void InternalClose() override;
    bool IsQuery() const override { return true; }
    std::unique_ptr<TableCursor> NewTableCursor(StoredTable& table, int index) override;
    bool SeekAfterLost(TableCursor& cursor, const RecordRef& ref) override;

private:
    class BufferRow;
    std::optional<Value> ParameterValue(const std::string& name);
    void RebuildParams();
    // The value of a field of the record in hand (memo and blob values read on first use).
    const Value& BufferValue(int field);

    std::vector<std::string> m_sql;
    TParams m_params;
    bool m_paramCheck = true;
    bool m_requestLive = false;
    TDataSource* m_dataSource = nullptr;
    bool m_live = false;
    std::shared_ptr<ResultRows> m_rows;  // the result's own order, when it has one
};

}  // namespace quorvane
