// A dataset over the result of one SQL statement (the lines of SQL joined into one text). The statement
// is compiled and opened by the installed query compiler (QueryCompiler.h): a live result runs over the
// base table and can be edited; any other result is a read-only temporary table ("Cannot update record
// in temporary mode"). Parameters come from Params, or by name from DataSource's current record.
#pragma once

#include <string>
#include <vector>

#include "store/components/TABSDataSet.h"
#include "store/components/TDataSource.h"
#include "store/components/TParams.h"

namespace quorvane {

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

    bool CanModify() const override;

protected:
    // A result that is not live cannot be changed: "Cannot update record in temporary mode".
    void CheckCanModify() const override;
    void InternalOpen() override;
    bool IsQuery() const override { return true; }

private:
    std::vector<std::string> m_sql;
    TParams m_params;
    bool m_paramCheck = true;
    bool m_requestLive = false;
    TDataSource* m_dataSource = nullptr;
    bool m_live = false;
};

}  // namespace quorvane
