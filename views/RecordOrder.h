// The named orders of the register view: ApplyRecordOrder sets RegisterTable's index from the order code
// and moves to the first record. Codes 0 to 9 have an index; any other code changes nothing.
#pragma once

#include <string>

namespace quorvane {
class TABSTable;
}

namespace hadr {

// The index of an order code; nullptr for a code without one.
const char* OrderIndexName(int orderCode);

// Engine errors pass through (an index the table lacks: native 10325).
void ApplyRecordOrder(quorvane::TABSTable& registerTable, int orderCode);

}  // namespace hadr
