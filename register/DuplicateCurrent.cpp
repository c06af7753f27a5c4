/*
 * Appends a continuation of RegisterTable's current record inside one ChangeRegister call, then
 * applies the view's filter again and returns to the new record. The DuplicateSeries passed in
 * carries state between calls. Its base text and running flag fix which subject each continuation
 * names, and it is updated only after the copy succeeds, so a throw leaves the series as it was.
 */
#include "register/DuplicateCurrent.h"

#include "register/SequenceStamp.h"
#include "register/TextPieces.h"

namespace hadr {

using quorvane::TABSTable;
using quorvane::Value;

namespace {

// The fields a continuation copies from the record it continues.
constexpr const char* kCopiedFields[] = {"REFERRER", "REFERRERID", "REFERDATE",     "VITAL#",
                                         "ASSESSED", "DISPNOTIFI", "ReferrerEmail", "DEACaseAgent"};

// Together with the next text this gives "] " + " * CONTINUED...", that is "]  * " with two spaces
// after the stamp.
constexpr const char* kContinuedText = "] ";
constexpr const char* kFromPrimaryText = " * CONTINUED from primary: ";

}  // namespace

std::optional<Continuation> DuplicateCurrent(RegisterContext& context, DuplicateSeries& series,
                                             const std::string& subjectField) {
    if (!HasCurrentRecord(context)) return std::nullopt;
    TABSTable& view = context.data.RegisterTable;
    // The stamp is kept so that the copy can take it first and then have it replaced by the new
    // secondary stamp.
    const std::string stamp = view.FieldByName("DayChkSq").AsString();
    // Read the count before anything is written: a stamp that has none makes no half copy.
    const int count = StampCount(stamp);

    const std::string subject = view.FieldByName("REFERSUB").AsString();
    const std::string rawData = view.FieldByName("MemHold").AsString();
    // Display updates stay off for the rest of the call, including the filter re-application and
    // the jump to the copy below.
    ViewUpdatesOff updatesOff(view);
    Continuation made;
    quorvane::TBookmark record;
    // An empty record subject falls back to the Detail tab's subject; `listedSubject` keeps this
    // value for the series list even when a running series replaces `primarySubject`.
    std::string primarySubject = subject.empty() ? subjectField : subject;
    const std::string listedSubject = primarySubject;
    std::string baseText = series.baseText;
    // The base text is rebuilt only at the start of a series; later continuations reuse the first
    // one's, so they all name the same primary.
    if (!series.shown && !series.running) baseText = subject + "\n\r  " + rawData;

    ChangeRegister(context, [&] {
        // The empty Edit and Post save any pending change to the source record, so the values
        // copied below are the saved ones.
        view.Edit();
        view.Post();
        std::vector<Value> copied;
        for (const char* field : kCopiedFields) copied.push_back(view.FieldByName(field).Value());
        std::string source = view.FieldByName("Source").AsString();
        // For example, a subject "Harbour inspection" gives the source "Harbour insp".
        if (source.empty()) source = Characters(primarySubject, 1, 12);
        const int32_t sourceDate = view.FieldByName("REFERDATE").AsDate();

        // Append moves the view to the new record, so every field read from here on belongs to the
        // copy.
        view.Append();
        for (size_t i = 0; i < std::size(kCopiedFields); ++i) view.FieldByName(kCopiedFields[i]).SetValue(copied[i]);
        view.FieldByName("Source").SetAsString(source);
        view.FieldByName("DayChkSq").SetAsString(stamp);
        view.FieldByName("REFERSUB").SetAsString(kNewSubject);
        for (const char* flag : {"AddRefer", "DEANotified", "SIGNI"}) view.FieldByName(flag).SetAsBoolean(false);
        view.FieldByName("CheckThis").SetAsBoolean(true);
        view.Post();
        context.values.dayCounter += 1;

        // RECNO is read after the Post, once the store has given the copy its number.
        made.recno = view.FieldByName("RECNO").AsInteger();
        // For example, a count of 07 gives 8, padded to "08" in the new stamp.
        made.dayCount = count + 1;
        made.stamp = JoinStamp(StampNumberPart(stamp), kSecondaryKind, PadNumber(made.dayCount, 2));
        // The first line of the base text is taken up to and including its "\n".
        if (series.running) primarySubject = Characters(baseText, 1, PositionOf("\n", baseText));
        // The stamp and raw data are set in a second edit because they depend on the count worked
        // out after the first Post.
        view.Edit();
        view.FieldByName("DayChkNo").SetAsInteger(made.dayCount);
        view.FieldByName("DayChkSq").SetAsString(made.stamp);
        view.FieldByName("MemHold").SetAsString("[" + made.stamp + kContinuedText + kFromPrimaryText + primarySubject +
                                                "\n\r");
        view.Post();
        record = view.GetBookmark();

        // The settings row takes the new count and the source record's start date, inside the same
        // ChangeRegister call as the copy.
        TABSTable& row = context.data.lcAdminD;
        row.Open();
        row.Edit();
        row.FieldByName("AddRecCount").SetAsString(std::to_string(made.dayCount));
        row.FieldByName("AddRecDate").SetAsDate(sourceDate);
        row.Post();
    });

    // The view's filter is applied again, so that the copy shows or drops out as any record would.
    const RememberedFilter filter = context.view.SwitchFilterOff();
    context.view.SwitchFilterOn(filter);
    // The jump is made only when the bookmark exists and the copy is still in the view after
    // filtering.
    if (record && view.BookmarkValid(record)) view.GotoBookmark(record);
    context.view.ShowRecordCount();

    // The series is updated only once the copy and the filter step have finished.
    series.baseText = baseText;
    series.shown = true;
    series.subjects.push_back(listedSubject);
    series.running = true;
    return made;
}

}  // namespace hadr
