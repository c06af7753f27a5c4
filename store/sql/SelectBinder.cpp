#include <cctype>
#include <unordered_set>

#include "store/common/Errors.h"
#include "store/common/Format.h"
#include "store/sql/SelectPlan.h"

namespace quorvane {

namespace {

bool EqualNames(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::string UpperText(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// The fields of the one table of the FROM clause, qualified by its name or its alias.
class TableFieldResolver : public ExpressionFieldResolver {
public:
    TableFieldResolver(const TableSchema& schema, std::string name, std::string alias)
        : m_schema(schema), m_name(std::move(name)), m_alias(std::move(alias)) {}

    bool NamesTable(std::string_view qualifier) const {
        return qualifier.empty() || EqualNames(qualifier, m_name) ||
               (!m_alias.empty() && EqualNames(qualifier, m_alias));
    }

    std::optional<ExpressionField> FindField(std::string_view tableName, std::string_view fieldName) const override {
        if (!NamesTable(tableName)) return std::nullopt;
        for (size_t i = 0; i < m_schema.fields.size(); ++i) {
            const FieldDef& field = m_schema.fields[i];
            if (!EqualNames(field.name, fieldName)) continue;
            ExpressionField found;
            found.slot = static_cast<int>(i);
            found.type = ExpressionTypeOf(field);
            found.isBlob = IsBlobStorage(field.Storage());
            return found;
        }
        return std::nullopt;
    }

private:
    const TableSchema& m_schema;
    std::string m_name;
    std::string m_alias;
};

// The result field of a computed column; string sizes are settled when the rows are known.
FieldDef ComputedField(ExpressionType type) {
    FieldDef def;
    switch (type) {
        case ExpressionType::kBoolean:
            def.type = FieldType::kBoolean;
            break;
        case ExpressionType::kInteger:
            def.type = FieldType::kLargeInt;
            break;
        case ExpressionType::kFloat:
            def.type = FieldType::kFloat;
            break;
        case ExpressionType::kDate:
            def.type = FieldType::kDate;
            break;
        case ExpressionType::kTime:
            def.type = FieldType::kTime;
            break;
        case ExpressionType::kDateTime:
            def.type = FieldType::kDateTime;
            break;
        case ExpressionType::kBytes:
            def.type = FieldType::kBlob;
            break;
        case ExpressionType::kNull:
        case ExpressionType::kString:
            def.type = FieldType::kString;
            break;
    }
    def.size = def.type == FieldType::kString ? 1 : 0;
    return def;
}

class Binder {
public:
    Binder(Store& store, const SelectStatement& statement) : m_statement(statement) {
        const SelectTableRef& from = statement.from;
        if (!store.TableExists(from.name)) {
            throw EABSException(native::kTableNotFound, Format("Table '%s' not found", from.name.c_str()));
        }
        m_plan.table = store.OpenTable(from.name);
        m_plan.tableName = m_plan.table->Name();
        m_resolver.emplace(m_plan.table->Schema(), from.name, from.alias);
    }

    SelectPlan Bind() {
        for (const SelectItem& item : m_statement.items) AddItem(item);
        if (m_statement.where) m_plan.where = Condition(*m_statement.where);
        m_plan.distinct = m_statement.distinct;
        for (const SelectOrderItem& item : m_statement.groupBy) m_plan.groupFields.push_back(GroupField(item));
        if (m_statement.having) m_plan.having = Condition(*m_statement.having);
        for (const SelectOrderItem& item : m_statement.orderBy) m_plan.order.push_back(SortKey(item));
        m_plan.top = m_statement.top;
        m_plan.wholeRecord = WholeRecord();
        return std::move(m_plan);
    }

private:
    const TableSchema& Schema() const { return m_plan.table->Schema(); }
    bool IsBlobField(int field) const { return IsBlobStorage(Schema().fields[static_cast<size_t>(field)].Storage()); }

    void NoteReads(const TABSExpression& expression) {
        for (int slot : expression.FieldSlots()) m_plan.readsBlobs = m_plan.readsBlobs || IsBlobField(slot);
    }

    TABSExpression Condition(const ExpressionSyntax& syntax) {
        TABSExpression condition = TABSExpression::BindCondition(syntax, *m_resolver, {});
        NoteReads(condition);
        return condition;
    }

    // A name not yet used by another result column: the name itself, else name_1, name_2, ...
    std::string UniqueName(const std::string& name) {
        std::string candidate = name;
        for (int n = 1; m_names.count(UpperText(candidate)); ++n) candidate = name + "_" + std::to_string(n);
        m_names.insert(UpperText(candidate));
        return candidate;
    }

    void AddField(int field, const std::string& alias) {
        SelectColumn column;
        column.def = Schema().fields[static_cast<size_t>(field)];
        column.def.name = UniqueName(alias.empty() ? column.def.name : alias);
        column.sourceField = field;
        m_plan.columnsReadBlobs = m_plan.columnsReadBlobs || IsBlobField(field);
        m_plan.columns.push_back(std::move(column));
    }

    void AddItem(const SelectItem& item) {
        const int fieldCount = static_cast<int>(Schema().fields.size());
        if (item.kind == SelectItem::Kind::kTableColumns && !m_resolver->NamesTable(item.table)) {
            throw EABSException(native::kSqlFieldNotFound, Format("Field '%s.*' not found", item.table.c_str()));
        }
        if (item.kind != SelectItem::Kind::kExpression) {
            for (int field = 0; field < fieldCount; ++field) AddField(field, {});
            return;
        }
        TABSExpression value = TABSExpression::BindValue(*item.expression, *m_resolver, {});
        if (item.expression->IsField()) {
            AddField(value.FieldSlots().at(0), item.alias);
            return;
        }
        NoteReads(value);
        SelectColumn column;
        column.def = ComputedField(value.Type());
        column.def.name = UniqueName(item.alias.empty() ? "EXPR_" + std::to_string(++m_computed) : item.alias);
        column.expression = std::move(value);
        m_plan.columns.push_back(std::move(column));
    }

    int SourceField(const SelectOrderItem& item) const {
        std::optional<ExpressionField> field = m_resolver->FindField(item.table, item.name);
        return field ? field->slot : -1;
    }

    int GroupField(const SelectOrderItem& item) const {
        int field = SourceField(item);
        if (field < 0)
            throw EABSException(native::kSqlFieldNotFound, Format("Field '%s' not found", item.name.c_str()));
        return field;
    }

    SelectSortKey SortKey(const SelectOrderItem& item) {
        SelectSortKey key;
        key.descending = item.descending;
        const int columnCount = static_cast<int>(m_plan.columns.size());
        if (item.name.empty()) {
            if (item.position < 1 || item.position > columnCount) {
                throw EABSException(native::kSqlInvalidOrderByNumber,
                                    Format("Invalid field number in ORDER BY clause: %d", item.position));
            }
            key.column = item.position - 1;
            return key;
        }
        if (item.table.empty()) {
            for (int i = 0; i < columnCount; ++i) {
                if (EqualNames(m_plan.columns[static_cast<size_t>(i)].def.name, item.name)) {
                    key.column = i;
                    return key;
                }
            }
        }
        int field = SourceField(item);
        if (field < 0) {
            throw EABSException(native::kSqlOrderByColumnNotFound,
                                Format("Column '%s' from ORDER BY clause not found", item.name.c_str()));
        }
        for (int i = 0; i < columnCount; ++i) {
            if (m_plan.columns[static_cast<size_t>(i)].sourceField == field) {
                key.column = i;
                return key;
            }
        }
        key.sourceField = field;
        m_plan.readsBlobs = m_plan.readsBlobs || IsBlobField(field);
        return key;
    }

    bool WholeRecord() const {
        const std::vector<FieldDef>& fields = Schema().fields;
        if (m_plan.columns.size() != fields.size()) return false;
        for (size_t i = 0; i < fields.size(); ++i) {
            const SelectColumn& column = m_plan.columns[i];
            if (column.sourceField != static_cast<int>(i) || column.def.name != fields[i].name) return false;
        }
        return true;
    }

    const SelectStatement& m_statement;
    SelectPlan m_plan;
    std::optional<TableFieldResolver> m_resolver;
    std::unordered_set<std::string> m_names;
    int m_computed = 0;
};

}  // namespace

SelectPlan BindSelect(Store& store, const SelectStatement& statement) {
    return Binder(store, statement).Bind();
}

}  // namespace quorvane
