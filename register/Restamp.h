// Commands that rewrite stamps.
//
// RedoStamp (Edit menu "Redo Stamp") puts the register view in the RDate order and brings every stamp
// of the view into the current format (SequenceStamp.h, RestampPlan), as a bulk walk (BulkWalk.h):
// the records are read in RDate order first, then the rewritten ones are posted, a thousand to a
// commit. The view stays in the RDate order, on the record it was on.
//
// ChangeSeq (the sequence panel on a DayChkSq cell of the register grid) writes the current record's
// stamp from its RECNO, the kind chosen and the entry number as typed (ChangedStamp); DayChkNo is left
// as it is. Nothing on an empty view (false).
//
// Engine errors pass through.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "register/BulkWalk.h"
#include "register/RegisterContext.h"

namespace hadr {

inline constexpr const char* kRestampOrder = "RDate";

// `rewritten`, when given, hears each record's RECNO and new stamp as it is written.
BulkWalkResult RedoStamp(RegisterContext& context,
                         const std::function<void(int32_t recno, const std::string& stamp)>& rewritten = {});

// "Seq Number:" of the panel: the current RECNO padded to 2 digits; empty on an empty view.
std::string SeqNumberText(const RegisterContext& context);
bool ChangeSeq(RegisterContext& context, const std::string& entryNumber, bool secondary);

}  // namespace hadr
