/*
 * Runs a grouped SELECT. FieldsRead picks the fields the scan must load. ScanGroups sends each
 * record that passes WHERE into a Group, found through a map from grouping values to the group's
 * index in a vector, and the group adds the record to its aggregates. After the scan, each group's
 * key and aggregate results are written into one reused group row. HAVING, the projection,
 * DISTINCT and the sort key read that row, then SortAndCut finishes. Keeping groups in a vector
 * makes the output follow the order in which first records were met.
 */
#include "store/sql/SelectGroups.h"

#include <unordered_map>

#include "store/sql/AggregateAccumulator.h"
#include "store/sql/RecordHash.h"
#include "store/sql/SelectScan.h"

namespace quorvane {

namespace {

// key points at the map's own key, so it is not copied; unordered_map keeps element references
// valid across rehashing.
struct Group {
    RecordRef first;              // the first record met of the group
    const Record* key = nullptr;  // the grouping fields' values (the key of the map of groups)
    std::vector<AggregateAccumulator> aggregates;
};

// Accumulator k is built from plan.aggregates[k], so indexes match in the scan and in the output
// loop.
Group NewGroup(const SelectPlan& plan, const RecordRef& first, const Record* key) {
    Group group;
    group.first = first;
    group.key = key;
    group.aggregates.reserve(plan.aggregates.size());
    for (const SelectAggregate& aggregate : plan.aggregates) group.aggregates.emplace_back(aggregate);
    return group;
}

// The fields the scan reads: the WHERE condition's, the grouping fields and the aggregates' arguments.
// The columns, HAVING and the sort keys read only grouping fields and aggregates.
std::vector<int> FieldsRead(const SelectPlan& plan) {
    // One flag per table field, so a field named by several parts is listed once, in ascending
    // order; at() throws on a slot outside the schema.
    std::vector<bool> needed(plan.table->Schema().fields.size(), false);
    const auto note = [&needed](const std::vector<int>& fields) {
        for (int field : fields) needed.at(static_cast<size_t>(field)) = true;
    };
    note(plan.where.FieldSlots());
    note(plan.groupFields);
    for (const SelectAggregate& aggregate : plan.aggregates) note(aggregate.argument.FieldSlots());
    std::vector<int> fields;
    for (size_t f = 0; f < needed.size(); ++f) {
        if (needed[f]) fields.push_back(static_cast<int>(f));
    }
    return fields;
}

}  // namespace

std::vector<SelectRow> ScanGroups(const SelectPlan& plan) {
    StoredTable& table = *plan.table;
    const size_t fieldCount = table.Schema().fields.size();
    std::vector<Group> groups;
    std::unordered_map<Record, size_t, RecordHash> groupOf;
    // Reused for every record; try_emplace copies it into the map only when it opens a new group.
    Record key(plan.groupFields.size());
    ScanWhere(plan, ScannedFields(plan, FieldsRead(plan), plan.readsBlobs),
              [&](const RecordRef& ref, const Record& record) {
                  RecordRow row(&record);
                  // Records failing WHERE leave every group untouched.
                  if (!plan.where.IsEmpty() && !plan.where.IsTrue(row)) return true;
                  for (size_t g = 0; g < key.size(); ++g) {
                      key[g] = record[static_cast<size_t>(plan.groupFields[g])];
                  }
                  // groups.size() is the index the new group gets from the push_back below: keys
                  // "a", "b", "a" give indexes 0, 1, then the existing 0.
                  auto [entry, added] = groupOf.try_emplace(key, groups.size());
                  if (added) groups.push_back(NewGroup(plan, ref, &entry->first));
                  Group& group = groups[entry->second];
                  for (size_t k = 0; k < plan.aggregates.size(); ++k) {
                      const TABSExpression& argument = plan.aggregates[k].argument;
                      // An empty argument is COUNT(*), which counts rows; every other aggregate is
                      // fed the evaluated value.
                      if (argument.IsEmpty()) {
                          group.aggregates[k].AddRow();
                      } else {
                          group.aggregates[k].Add(argument.Evaluate(row));
                      }
                  }
                  return true;
              });
    const Record noKey;
    // Without GROUP BY, an empty scan still yields one group with an empty RecordRef, so the
    // aggregates give one row; noKey lives until the loop below is done.
    if (plan.groupFields.empty() && groups.empty()) groups.push_back(NewGroup(plan, {}, &noKey));

    // The group's row: grouping fields at their fields' places, aggregates after the fields.
    Record source(fieldCount + plan.aggregates.size());
    // row views source, so writing into source is what HAVING and the projection see.
    RecordRow row(&source);
    std::vector<SelectRow> rows;
    SeenRows seenValues;
    for (const Group& group : groups) {
        for (size_t g = 0; g < plan.groupFields.size(); ++g) {
            source[static_cast<size_t>(plan.groupFields[g])] = (*group.key)[g];
        }
        for (size_t k = 0; k < group.aggregates.size(); ++k) {
            source[static_cast<size_t>(plan.AggregateSlot(k))] = group.aggregates[k].Result();
        }
        if (!plan.having.IsEmpty() && !plan.having.IsTrue(row)) continue;
        Record values = ProjectRow(plan, source, row);
        if (plan.distinct && !seenValues.Add(values)) continue;
        SelectRow kept;
        kept.ref = group.first;
        // Computed before values is moved into kept.
        kept.key = SortKeyOfRow(plan, source, values, row);
        kept.values = std::move(values);
        rows.push_back(std::move(kept));
    }
    SortAndCut(plan, rows);
    return rows;
}

}  // namespace quorvane
