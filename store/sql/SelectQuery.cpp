/*
 * Opens the result of a SELECT text: every statement is parsed and bound, and the last statement's
 * plan picks the path. A plan with whole records and no grouping or HAVING goes to OpenView, which
 * either hands back the base table in the order of a matching index or scans it into a fixed list
 * of record references. Any other plan goes to OpenCopy, which computes the rows into a temporary
 * table. ForEachResultRecord walks any SelectResult the same way: through its rows or its index,
 * filtered by its restriction.
 */
#include "store/sql/SelectQuery.h"

#include <unordered_set>

#include "store/common/Errors.h"
#include "store/sql/ResultCursor.h"
#include "store/sql/ResultTable.h"
#include "store/sql/SelectParser.h"
#include "store/sql/SelectScan.h"
#include "store/sql/TABSLexer.h"

namespace quorvane {

namespace {

// Returned when ORDER BY exists but no index matches, kept apart from -1, which OpenView passes on
// as physical order when there is no ORDER BY.
constexpr int kNoMatchingIndex = -2;
// Computed texts longer than this become memo fields of the temporary table.
constexpr size_t kLongestStringField = 4000;

// Tests the WHERE condition on each record as it is read, so an edited record is judged by its
// current values.
class ConditionRestriction : public ResultRestriction {
public:
    explicit ConditionRestriction(TABSExpression condition) : m_condition(std::move(condition)) {}
    bool Accepts(const RecordRef&, const ExpressionRow& row) const override { return m_condition.IsTrue(row); }

private:
    TABSExpression m_condition;
};

// Keeps only the records given when it was made, whatever their values become; used for a TOP
// result.
class MembershipRestriction : public ResultRestriction {
public:
    explicit MembershipRestriction(const std::vector<RecordRef>& refs) {
        m_members.reserve(refs.size());
        for (const RecordRef& ref : refs) m_members.insert(Key(ref));
    }
    bool Accepts(const RecordRef& ref, const ExpressionRow&) const override { return m_members.count(Key(ref)) > 0; }

private:
    // Puts the page above the low 16 bits and ORs in the slot: page 3, slot 5 gives 3 * 65536 + 5
    // = 196613.
    static uint64_t Key(const RecordRef& ref) { return (uint64_t(ref.page) << 16) | ref.slot; }
    std::unordered_set<uint64_t> m_members;
};

// The field a sort key reads: that of the select-list column it names, else its own; negative for
// an expression key.
int SortField(const SelectPlan& plan, const SelectSortKey& key) {
    return key.column >= 0 ? plan.columns[static_cast<size_t>(key.column)].sourceField : key.sourceField;
}

// The table's index whose leading columns are the ORDER BY keys with their directions (case-sensitive
// columns only); -1 without ORDER BY.
int OrderIndex(const SelectPlan& plan) {
    if (plan.order.empty()) return -1;
    const TableSchema& schema = plan.table->Schema();
    for (size_t i = 0; i < schema.indexes.size(); ++i) {
        const std::vector<IndexColumn>& columns = schema.indexes[i].columns;
        // An index shorter than the ORDER BY list cannot give its order; expression keys (field <
        // 0) never match.
        bool matches = columns.size() >= plan.order.size();
        for (size_t k = 0; matches && k < plan.order.size(); ++k) {
            int field = SortField(plan, plan.order[k]);
            matches = field >= 0 && schema.FieldIndex(columns[k].fieldName) == field &&
                      columns[k].descending == plan.order[k].descending && !columns[k].caseInsensitive;
        }
        if (matches) return static_cast<int>(i);
    }
    return kNoMatchingIndex;
}

ResultOrder OrderOf(const SelectPlan& plan) {
    std::vector<bool> descending;
    for (const SelectSortKey& key : plan.order) descending.push_back(key.descending);
    return ResultOrder(std::move(descending));
}

// A result that shows the base table's records.
SelectResult OpenView(const SelectPlan& plan, bool requestLive) {
    SelectResult result;
    result.table = plan.table;
    result.live = requestLive && !plan.top;
    std::shared_ptr<const ResultRestriction> condition;
    if (!plan.where.IsEmpty()) condition = std::make_shared<ConditionRestriction>(plan.where);
    const int index = OrderIndex(plan);
    // With an ordering index, or -1 for no ORDER BY, the base table serves directly and WHERE is
    // tested per record; TOP always needs the scan to count rows.
    if (!plan.top && index != kNoMatchingIndex) {
        result.index = index;
        result.restriction = condition;
        return result;
    }
    // Without projection, each row holds only its record reference and sort key, already sorted
    // and cut by TOP.
    std::vector<SelectRow> rows = ScanSelect(plan, false);
    std::vector<RecordRef> refs;
    std::vector<Record> keys;
    refs.reserve(rows.size());
    keys.reserve(rows.size());
    for (SelectRow& row : rows) {
        refs.push_back(row.ref);
        keys.push_back(std::move(row.key));
    }
    if (result.live) {
        result.restriction = condition;
        // The plan is copied into the lambda so the rows can compute the key of a record edited
        // after opening.
        auto keyOf = [plan](const Record& record) { return SortKeyOfRecord(plan, record); };
        result.rows = std::make_shared<ResultRows>(plan.table, std::move(refs), std::move(keys), OrderOf(plan), keyOf);
        return result;
    }
    // With TOP, the kept references fix membership; otherwise WHERE still decides.
    result.restriction = plan.top ? std::make_shared<MembershipRestriction>(refs) : condition;
    result.rows = std::make_shared<ResultRows>(plan.table, std::move(refs));
    return result;
}

// Settles the size of computed text columns from the values they hold.
void SizeComputedTexts(std::vector<FieldDef>& fields, const SelectPlan& plan, const std::vector<Record>& records) {
    for (size_t c = 0; c < fields.size(); ++c) {
        if (plan.columns[c].sourceField >= 0 || fields[c].type != FieldType::kString) continue;
        // Starts at 1 so an empty result still gives a one-character field; longest 12 gives size
        // 12, longest 5000 makes a memo of size 0.
        size_t longest = 1;
        for (const Record& record : records) longest = std::max(longest, record[c].s.size());
        if (longest > kLongestStringField) {
            fields[c].type = FieldType::kMemo;
            fields[c].size = 0;
        } else {
            fields[c].size = static_cast<uint32_t>(longest);
        }
    }
}

// A result copied into a temporary table.
SelectResult OpenCopy(const SelectPlan& plan) {
    std::vector<SelectRow> rows = ScanSelect(plan, true);
    std::vector<Record> records;
    records.reserve(rows.size());
    for (SelectRow& row : rows) records.push_back(std::move(row.values));
    std::vector<FieldDef> fields;
    for (const SelectColumn& column : plan.columns) fields.push_back(column.def);
    SizeComputedTexts(fields, plan, records);
    ResultTable table = MakeResultTable(std::move(fields), records);
    SelectResult result;
    result.table = std::move(table.table);
    result.rows = std::move(table.rows);
    result.keepAlive = std::move(table.keepAlive);
    return result;
}

}  // namespace

SelectResult OpenSelect(Store& store, std::string_view text, const SqlParameters& parameters, bool requestLive) {
    TABSLexer lexer(text);
    if (lexer.StatementCount() == 0) throw EABSException(native::kSqlBlankCommand, "Blank SQL command");
    lexer.BindParameters([&parameters](const std::string& name) -> std::optional<Value> {
        return parameters ? parameters(name) : std::nullopt;
    });
    std::vector<SelectPlan> plans;
    // Each statement is parsed and bound, so an error in an earlier one is raised, but only the
    // last plan is opened.
    for (size_t i = 0; i < lexer.StatementCount(); ++i) {
        plans.push_back(BindSelect(store, SelectParser(lexer.Statement(i)).Parse()));
    }
    const SelectPlan& plan = plans.back();
    const bool view = plan.wholeRecord && !plan.Groups() && plan.having.IsEmpty();
    return view ? OpenView(plan, requestLive) : OpenCopy(plan);
}

void ForEachResultRecord(const SelectResult& result, const std::function<void(const Record& record)>& visit) {
    std::unique_ptr<TableCursor> cursor =
        result.rows ? std::make_unique<ResultCursor>(result.rows) : result.table->NewCursor(result.index);
    for (bool more = cursor->First(); more; more = cursor->Next()) {
        const RecordRef ref = cursor->Current();
        const Record record = result.table->Read(ref, true);
        RecordRow row(&record);
        if (result.restriction && !result.restriction->Accepts(ref, row)) continue;
        visit(record);
    }
}

}  // namespace quorvane
