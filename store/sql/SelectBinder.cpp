/*
 * Turns a parsed SELECT over one table into a SelectPlan. Binder opens the table and sets up three
 * resolvers: one over the records that refuses aggregates (for WHERE), one for aggregate arguments
 * that refuses nesting, and a grouping one that admits only GROUP BY fields and appends each
 * aggregate call it meets to the plan. Bind's steps depend on their order. Grouping is decided and
 * group fields are set before the items are bound, so the right resolver is chosen and IsGrouped
 * sees the fields. Result columns exist before ORDER BY is bound, so sort keys can name them by
 * alias or position.
 */
#include <algorithm>
#include <cctype>
#include <unordered_set>

#include "store/common/Errors.h"
#include "store/common/Format.h"
#include "store/sql/ExpressionCast.h"
#include "store/sql/SelectPlan.h"

namespace quorvane {

namespace {

// Compares byte by byte after toupper, so only letters that toupper maps differ in case; strings
// of different lengths never match.
bool EqualNames(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Used as the key of the set of taken names, so result column names clash regardless of case.
std::string UpperText(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// The fields of the one table of the FROM clause, qualified by its name or its alias. An aggregate
// call is refused: in WHERE clause (`aggregatePlace`), or, when that is null, as nested in another.
class TableFieldResolver : public ExpressionFieldResolver {
public:
    TableFieldResolver(const TableSchema& schema, std::string name, std::string alias, const char* aggregatePlace)
        : m_schema(schema), m_name(std::move(name)), m_alias(std::move(alias)), m_aggregatePlace(aggregatePlace) {}

    // Never returns a field. When a place is given, the call goes to ThrowAggregateNotAllowed with
    // it; otherwise, or should that return, the call counts as nested inside another aggregate's
    // argument.
    ExpressionField FindAggregate(const ExpressionSyntax& call) const override {
        if (m_aggregatePlace != nullptr) ThrowAggregateNotAllowed(call, m_aggregatePlace);
        throw EABSException(native::kSqlNestedAggregate,
                            Format("Aggregate function '%s' cannot be nested at line %d, column %d", call.op.c_str(),
                                   call.line, call.column));
    }

    // An empty qualifier always matches, so unqualified names resolve; the alias is compared only
    // when one was given.
    bool NamesTable(std::string_view qualifier) const {
        return qualifier.empty() || EqualNames(qualifier, m_name) ||
               (!m_alias.empty() && EqualNames(qualifier, m_alias));
    }

    // The slot is the field's index in the schema; the first case-insensitive name match wins.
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
    const char* m_aggregatePlace;
};

[[noreturn]] void ThrowNotGrouped(std::string_view name) {
    throw EABSException(
        native::kSqlNotGrouped,
        Format("Column '%s' must be in GROUP BY clause or in an aggregate function", std::string(name).c_str()));
}

// Recursive: an aggregate anywhere in the argument tree counts.
bool ContainsAggregate(const ExpressionSyntax& syntax) {
    if (syntax.kind == ExpressionSyntax::Kind::kAggregate) return true;
    return std::any_of(syntax.args.begin(), syntax.args.end(),
                       [](const ExpressionSyntaxPtr& arg) { return ContainsAggregate(*arg); });
}

// Any other name, COUNT included, yields kCount.
AggregateFunction FunctionOf(const std::string& upperName) {
    if (upperName == "SUM") return AggregateFunction::kSum;
    if (upperName == "MIN") return AggregateFunction::kMin;
    if (upperName == "MAX") return AggregateFunction::kMax;
    if (upperName == "AVG") return AggregateFunction::kAvg;
    return AggregateFunction::kCount;
}

// The names a grouped statement reads outside its aggregates: the grouping fields only. Aggregate
// calls are bound here, their arguments over the table's records, and added to the plan.
class GroupFieldResolver : public ExpressionFieldResolver {
public:
    GroupFieldResolver(const TableFieldResolver& fields, const TableFieldResolver& arguments, SelectPlan& plan)
        : m_fields(fields), m_arguments(arguments), m_plan(plan) {}

    bool IsGrouped(int field) const {
        return std::find(m_plan.groupFields.begin(), m_plan.groupFields.end(), field) != m_plan.groupFields.end();
    }

    // A known field outside GROUP BY throws; an unknown name still returns nothing.
    std::optional<ExpressionField> FindField(std::string_view tableName, std::string_view fieldName) const override {
        std::optional<ExpressionField> field = m_fields.FindField(tableName, fieldName);
        if (field && !IsGrouped(field->slot)) ThrowNotGrouped(fieldName);
        return field;
    }

    // Binds the argument over the records through m_arguments, which refuses a nested aggregate.
    // It then picks the result type, appends the aggregate to the plan and returns a field at the
    // plan's aggregate slot for that aggregate's index.
    ExpressionField FindAggregate(const ExpressionSyntax& call) const override {
        SelectAggregate aggregate;
        aggregate.name = call.op;
        aggregate.function = FunctionOf(call.op);
        aggregate.distinct = call.distinct;
        ExpressionType argumentType = ExpressionType::kNull;
        // A call without arguments leaves the argument type null.
        if (!call.args.empty()) {
            aggregate.argument = TABSExpression::BindValue(*call.args[0], m_arguments, {});
            argumentType = aggregate.argument.Type();
        }
        // Null counts as numeric, so SUM or AVG of a null-typed argument binds.
        const bool numeric = argumentType == ExpressionType::kInteger || argumentType == ExpressionType::kFloat ||
                             argumentType == ExpressionType::kNull;
        switch (aggregate.function) {
            case AggregateFunction::kCount:
                aggregate.type = ExpressionType::kInteger;
                break;
            case AggregateFunction::kSum:
            case AggregateFunction::kAvg:
                if (!numeric) {
                    // A non-numeric type implies an argument was bound, so args[0] exists here.
                    const ExpressionSyntax& argument = *call.args[0];
                    throw EABSException(
                        native::kSqlNumericArgumentExpected,
                        Format("Numeric argument expected for function '%s', but '%s' found at line %d, column %d",
                               call.op.c_str(), argument.firstText.c_str(), argument.line, argument.column));
                }
                // SUM of integers stays an integer and AVG is always a float: with an integer qty,
                // SUM(qty) is kInteger and AVG(qty) is kFloat.
                aggregate.type = aggregate.function == AggregateFunction::kAvg || argumentType == ExpressionType::kFloat
                                     ? ExpressionType::kFloat
                                     : ExpressionType::kInteger;
                break;
            case AggregateFunction::kMin:
            case AggregateFunction::kMax:
                aggregate.type = argumentType;
                break;
        }
        // The index is taken before push_back, so the first aggregate gets AggregateSlot(0).
        const ExpressionField slot{m_plan.AggregateSlot(m_plan.aggregates.size()), aggregate.type, false};
        m_plan.aggregates.push_back(std::move(aggregate));
        return slot;
    }

private:
    const TableFieldResolver& m_fields;
    const TableFieldResolver& m_arguments;
    SelectPlan& m_plan;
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
    // Non-string fields carry size 0.
    def.size = def.type == FieldType::kString ? 1 : 0;
    return def;
}

// A result field must not number itself: auto-increment values are given as they are.
FieldDef ResultFieldOf(FieldDef def) {
    if (def.type == FieldType::kAutoInc) def.type = FieldType::kInteger;
    return def;
}

// The result field of CAST(... AS type): the type written where the result table can hold it.
FieldDef CastField(const ExpressionSyntax& cast) {
    const CastTarget target = MakeCastTarget(cast.castType, cast.castSize);
    FieldDef def = ComputedField(target.result);
    // Integer and temporal casts keep the type written in the cast rather than ComputedField's
    // general mapping, which would make every integer kLargeInt.
    if (target.result == ExpressionType::kInteger || target.result == ExpressionType::kDate ||
        target.result == ExpressionType::kTime || target.result == ExpressionType::kDateTime) {
        def.type = cast.castType;
    }
    return ResultFieldOf(def);
}

class Binder {
public:
    // Throws for an unknown table before anything is opened. The group resolver holds references
    // to the other two resolvers and to m_plan, all members of this object; Bind moves the plan
    // out at its end.
    Binder(Store& store, const SelectStatement& statement) : m_statement(statement) {
        const SelectTableRef& from = statement.from;
        if (!store.TableExists(from.name)) {
            throw EABSException(native::kTableNotFound, Format("Table '%s' not found", from.name.c_str()));
        }
        m_plan.table = store.OpenTable(from.name);
        m_plan.tableName = m_plan.table->Name();
        m_resolver.emplace(m_plan.table->Schema(), from.name, from.alias, "WHERE clause");
        m_argumentResolver.emplace(m_plan.table->Schema(), from.name, from.alias, nullptr);
        m_groupResolver.emplace(*m_resolver, *m_argumentResolver, m_plan);
    }

    SelectPlan Bind() {
        // Grouped with GROUP BY, with HAVING, or with any aggregate in the select list or ORDER
        // BY; SELECT COUNT(*) FROM t is grouped with no group fields.
        m_plan.grouped = !m_statement.groupBy.empty() || m_statement.having || HasAggregates();
        for (const SelectOrderItem& item : m_statement.groupBy) m_plan.groupFields.push_back(GroupField(item));
        for (const SelectItem& item : m_statement.items) AddItem(item);
        // WHERE always binds over the records through m_resolver, which refuses aggregates, also
        // in a grouped statement.
        if (m_statement.where) m_plan.where = Condition(*m_statement.where, *m_resolver);
        m_plan.distinct = m_statement.distinct;
        if (m_statement.having) m_plan.having = Condition(*m_statement.having, RowResolver());
        for (const SelectOrderItem& item : m_statement.orderBy) m_plan.order.push_back(SortKey(item));
        m_plan.top = m_statement.top;
        // Only an ungrouped select of every field, in schema order and under its own name, is
        // marked as the whole record.
        m_plan.wholeRecord = !m_plan.grouped && WholeRecord();
        // Aggregate arguments are noted last; blob fields they read also set readsBlobs.
        for (const SelectAggregate& aggregate : m_plan.aggregates) NoteReads(aggregate.argument);
        return std::move(m_plan);
    }

private:
    const TableSchema& Schema() const { return m_plan.table->Schema(); }
    bool IsBlobField(int field) const { return IsBlobStorage(Schema().fields[static_cast<size_t>(field)].Storage()); }

    void NoteReads(const TABSExpression& expression) {
        // readsBlobs turns true at the first read field stored as a blob and then stays true.
        for (int slot : expression.FieldSlots()) m_plan.readsBlobs = m_plan.readsBlobs || IsBlobField(slot);
    }

    bool HasAggregates() const {
        const auto inItem = [](const SelectItem& item) {
            return item.expression != nullptr && ContainsAggregate(*item.expression);
        };
        const auto inOrder = [](const SelectOrderItem& item) {
            return item.expression != nullptr && ContainsAggregate(*item.expression);
        };
        // HAVING is not searched here; Bind makes a statement with HAVING grouped on its own.
        return std::any_of(m_statement.items.begin(), m_statement.items.end(), inItem) ||
               std::any_of(m_statement.orderBy.begin(), m_statement.orderBy.end(), inOrder);
    }

    // What the select list, HAVING and ORDER BY read: the records, or the groups' rows.
    const ExpressionFieldResolver& RowResolver() const {
        if (m_plan.grouped) return *m_groupResolver;
        return *m_resolver;
    }

    TABSExpression Condition(const ExpressionSyntax& syntax, const ExpressionFieldResolver& resolver) {
        TABSExpression condition = TABSExpression::BindCondition(syntax, resolver, {});
        NoteReads(condition);
        return condition;
    }

    // A name not yet used by another result column: the name itself, else name_1, name_2, ...
    std::string UniqueName(const std::string& name) {
        std::string candidate = name;
        // Names are compared upper-cased. Example: after columns A and A_1, a third A tries A,
        // then A_1, and becomes A_2.
        for (int n = 1; m_names.count(UpperText(candidate)); ++n) candidate = name + "_" + std::to_string(n);
        m_names.insert(UpperText(candidate));
        return candidate;
    }

    void AddField(int field, const std::string& alias) {
        SelectColumn column;
        column.def = Schema().fields[static_cast<size_t>(field)];
        column.def.name = UniqueName(alias.empty() ? column.def.name : alias);
        column.sourceField = field;
        // columnsReadBlobs tracks blob fields copied straight into columns, apart from readsBlobs.
        m_plan.columnsReadBlobs = m_plan.columnsReadBlobs || IsBlobField(field);
        m_plan.columns.push_back(std::move(column));
    }

    void AddItem(const SelectItem& item) {
        const int fieldCount = static_cast<int>(Schema().fields.size());
        // t.* must name the FROM table or its alias; a plain * has an empty qualifier and always
        // passes.
        if (item.kind == SelectItem::Kind::kTableColumns && !m_resolver->NamesTable(item.table)) {
            throw EABSException(native::kSqlFieldNotFound, Format("Field '%s.*' not found", item.table.c_str()));
        }
        if (item.kind != SelectItem::Kind::kExpression) {
            for (int field = 0; field < fieldCount; ++field) {
                // In a grouped statement every field must be grouped, so * fails unless all fields
                // are in GROUP BY.
                if (m_plan.grouped && !m_groupResolver->IsGrouped(field))
                    ThrowNotGrouped(Schema().fields[static_cast<size_t>(field)].name);
                AddField(field, {});
            }
            return;
        }
        // Taken before binding, so an aggregate item finds the aggregate its own binding just
        // appended at this index.
        const size_t aggregatesBefore = m_plan.aggregates.size();
        TABSExpression value = TABSExpression::BindValue(*item.expression, RowResolver(), {});
        // A bare field becomes a source column keeping its definition; AddField, not NoteReads,
        // records its blob read. In a grouped statement the resolver has already checked that it
        // is grouped.
        if (item.expression->IsField()) {
            AddField(value.FieldSlots().at(0), item.alias);
            return;
        }
        NoteReads(value);
        SelectColumn column;
        if (item.expression->kind == ExpressionSyntax::Kind::kAggregate) {
            column.def = AggregateField(m_plan.aggregates.at(aggregatesBefore), *item.expression);
        } else if (item.expression->kind == ExpressionSyntax::Kind::kCast) {
            column.def = CastField(*item.expression);
        } else {
            column.def = ComputedField(value.Type());
        }
        // Unnamed computed columns become EXPR_1, EXPR_2 and so on, counted over computed columns
        // only, then made unique.
        column.def.name = UniqueName(item.alias.empty() ? "EXPR_" + std::to_string(++m_computed) : item.alias);
        column.expression = std::move(value);
        m_plan.columns.push_back(std::move(column));
    }

    // The result field of an aggregate: COUNT an integer, SUM of integers a 64-bit integer, AVG a
    // float, MIN and MAX of a field a field like it.
    FieldDef AggregateField(const SelectAggregate& aggregate, const ExpressionSyntax& call) const {
        FieldDef def = ComputedField(aggregate.type);
        switch (aggregate.function) {
            case AggregateFunction::kCount:
                def.type = FieldType::kInteger;
                break;
            case AggregateFunction::kSum:
            case AggregateFunction::kAvg:
                break;
            case AggregateFunction::kMin:
            case AggregateFunction::kMax:
                // MIN or MAX of a bare field copies that field's definition and of a cast the
                // cast's field; otherwise the computed type stays.
                if (call.args.at(0)->IsField()) {
                    def = Schema().fields.at(static_cast<size_t>(aggregate.argument.FieldSlots().at(0)));
                } else if (call.args.at(0)->kind == ExpressionSyntax::Kind::kCast) {
                    def = CastField(*call.args[0]);
                }
                break;
        }
        return ResultFieldOf(def);
    }

    int SourceField(const SelectOrderItem& item) const {
        // Looks only at table fields, not result aliases; -1 when the name is unknown or the
        // qualifier names another table.
        std::optional<ExpressionField> field = m_resolver->FindField(item.table, item.name);
        return field ? field->slot : -1;
    }

    int GroupField(const SelectOrderItem& item) const {
        int field = SourceField(item);
        if (field < 0)
            throw EABSException(native::kSqlFieldNotFound, Format("Field '%s' not found", item.name.c_str()));
        return field;
    }

    // Tried in order: an expression; a 1-based column number; an unqualified name equal to a
    // result column's name; a result column copied from the named field; else the table field
    // itself. Example: ORDER BY 2 with three columns gives column 1.
    SelectSortKey SortKey(const SelectOrderItem& item) {
        SelectSortKey key;
        key.descending = item.descending;
        const int columnCount = static_cast<int>(m_plan.columns.size());
        if (item.expression != nullptr) {
            key.expression = TABSExpression::BindValue(*item.expression, RowResolver(), {});
            NoteReads(key.expression);
            return key;
        }
        if (item.name.empty()) {
            // Position 0 or anything past the column count is refused.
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
        // Only a sort on a field that is not a result column reaches this point; that field is
        // read from the record, so it needs the grouping check and its blob read is noted.
        if (m_plan.grouped && !m_groupResolver->IsGrouped(field)) ThrowNotGrouped(item.name);
        key.sourceField = field;
        m_plan.readsBlobs = m_plan.readsBlobs || IsBlobField(field);
        return key;
    }

    bool WholeRecord() const {
        const std::vector<FieldDef>& fields = Schema().fields;
        if (m_plan.columns.size() != fields.size()) return false;
        for (size_t i = 0; i < fields.size(); ++i) {
            const SelectColumn& column = m_plan.columns[i];
            // Names compare exactly here, so an alias differing only in case rules out the whole
            // record.
            if (column.sourceField != static_cast<int>(i) || column.def.name != fields[i].name) return false;
        }
        return true;
    }

    const SelectStatement& m_statement;
    SelectPlan m_plan;
    std::optional<TableFieldResolver> m_resolver;          // the records; refuses aggregates (WHERE)
    std::optional<TableFieldResolver> m_argumentResolver;  // the records; inside an aggregate's argument
    std::optional<GroupFieldResolver> m_groupResolver;     // the groups' rows of a grouped statement
    std::unordered_set<std::string> m_names;
    int m_computed = 0;
};

}  // namespace

// Each call binds with a fresh Binder, so no names or computed-column counts carry over between
// statements.
SelectPlan BindSelect(Store& store, const SelectStatement& statement) {
    return Binder(store, statement).Bind();
}

}  // namespace quorvane
