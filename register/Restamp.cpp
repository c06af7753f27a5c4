/*
 * Rewrites DayChkSq stamps. RedoStamp walks the whole view in RDate order, letting RestampPlan
 * choose each record's new stamp in a first pass and writing the collected stamps in a second.
 * ChangeSeq rewrites only the current record, with a single post.
 */
#include "register/Restamp.h"

#include <vector>

#include "register/SequenceStamp.h"
#include "register/TextPieces.h"

namespace hadr {

using quorvane::TDataSet;

BulkWalkResult RedoStamp(RegisterContext& context,
                         const std::function<void(int32_t recno, const std::string& stamp)>& rewritten) {
    quorvane::TABSTable& view = context.data.RegisterTable;
    ViewUpdatesOff updatesOff(view);
    view.SetIndexName(kRestampOrder);
    RestampPlan plan;
    std::vector<std::string> stamps;  // the new stamp of each record picked, in walk order
    return RunBulkWalk(
        view,
        [&](TDataSet& record) {
            std::optional<std::string> stamp =
                plan.Next(record.FieldByName("DayChkSq").AsString(), record.FieldByName("RECNO").AsInteger(),
                          [&] { return MarksContinuation(record.FieldByName("MemHold").AsString()); });
            // Records for which the plan returns no stamp are not picked and are not written.
            if (!stamp) return false;
            stamps.push_back(std::move(*stamp));
            return true;
        },
        [&](TDataSet& record, size_t index) {
            // stamps[index] pairs the write with the stamp chosen for the same record, so index
            // has to count the picked records in the order the first pass picked them.
            record.FieldByName("DayChkSq").SetAsString(stamps[index]);
            if (rewritten) rewritten(record.FieldByName("RECNO").AsInteger(), stamps[index]);
            return true;
        });
}

std::string SeqNumberText(const RegisterContext& context) {
    if (!HasCurrentRecord(context)) return {};
    return PadNumber(context.data.RegisterTable.FieldByName("RECNO").AsInteger(), 2);
}

bool ChangeSeq(RegisterContext& context, const std::string& entryNumber, bool secondary) {
    if (!HasCurrentRecord(context)) return false;
    quorvane::TABSTable& view = context.data.RegisterTable;
    view.Edit();
    view.FieldByName("DayChkSq")
        .SetAsString(ChangedStamp(view.FieldByName("RECNO").AsInteger(), secondary, entryNumber));
    view.Post();
    return true;
}

}  // namespace hadr
