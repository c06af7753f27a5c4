/*
 * Maps order codes to index names of the register table and applies them, moving to the first
 * record when the table is open.
 */
#include "views/RecordOrder.h"

#include <iterator>

#include "store/components/TABSTable.h"

namespace hadr {

namespace {
// Index of each order code, by code.
constexpr const char* kOrderIndexes[] = {"NotifyDate", "Subject", "ReferDate", "Referrer", "Assessment",
                                         "RecSeq",     "RDate",   "Source",    "Response", "NotifyDateR"};
}  // namespace

const char* OrderIndexName(int orderCode) {
    // Codes outside the table give nullptr: 6 gives "RDate", while 10 or -1 gives nothing.
    if (orderCode < 0 || orderCode >= static_cast<int>(std::size(kOrderIndexes))) return nullptr;
    return kOrderIndexes[orderCode];
}

void ApplyRecordOrder(quorvane::TABSTable& registerTable, int orderCode) {
    const char* index = OrderIndexName(orderCode);
    if (index == nullptr) return;
    registerTable.SetIndexName(index);
    if (registerTable.Active()) registerTable.First();
}

}  // namespace hadr
