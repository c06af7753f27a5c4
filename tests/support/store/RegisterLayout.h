// The register table's layout (table Ledgra: fields in stored order with their types and sizes, and its
// indexes), written out for the engine tests that run the application's queries and filters against it
// without linking the application. tests/register/StoreSchemaTest checks that it stays the layout
// hadr::LedgraRegisterSchema() gives.
#pragma once

#include "store/file/Schema.h"

namespace quorvane::test {

inline constexpr const char* kRegisterTable = "Ledgra";

// Positions of the register's fields in stored order (the names of hadr::LedgraField).
namespace RegisterField {
enum : int {
    REFERRER,
    REFERRERID,
    REFERDATE,
    REFERSUB,
    AddRefer,
    VITAL,  // stored as "VITAL#"
    ASSESSED,
    DISPOS,
    DISPNOTIFI,
    RECNO,
    ReferrerEmail,
    DEANotified,
    DEACaseAgent,
    SIGNI,
    Source,
    DayChkNo,
    DayChkSq,
    MemHold,
    CheckThis,
    LibOut,
    ImportIn,
    DupMark,
    kRegisterCount,
};
}  // namespace RegisterField

TableSchema RegisterLayoutSchema();

}  // namespace quorvane::test
