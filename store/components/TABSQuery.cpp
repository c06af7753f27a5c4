#include "store/components/TABSQuery.h"

#include "store/common/Errors.h"
#include "store/components/QueryCompiler.h"

namespace quorvane {

TABSQuery::TABSQuery() = default;

TABSQuery::~TABSQuery() {
    try {
        Close();
    } catch (...) {
    }
}

void TABSQuery::SetSQL(const std::vector<std::string>& lines) {
    Close();
    m_sql = lines;
}

void TABSQuery::SetSQLText(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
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

bool TABSQuery::CanModify() const {
    return m_live && TABSDataSet::CanModify();
}

void TABSQuery::CheckCanModify() const {
    if (Active() && !m_live) throw EABSEngineError(-9);
    TABSDataSet::CheckCanModify();
}

void TABSQuery::InternalOpen() {
    TABSDatabase& database = AcquireDatabase();
    QueryResult result = CompileQuery(*this, database, SQLText());
    m_live = result.live;
    AttachTable(std::move(result.table), result.index, result.live, std::move(result.where),
                std::move(result.keepAlive));
}

}  // namespace quorvane
