/*
 * Carries out the Detail tab's text tools on the current record and on the whole register. The two
 * disposition tools share one save-then-rewrite step, which passes the memo text through a pure
 * cleaning function. The subject pastes build a name or a date from the clipboard's first line and
 * leave the record in edit state without posting it. Clear Source and Fill Source give the bulk
 * walk a match test and a field assignment, then refresh the pick lists so that they show the
 * changed sources.
 */
#include "register/TextTools.h"

#include <vector>

#include "core/DateText.h"
#include "register/TextPieces.h"
#include "store/platform/CaseMapping.h"

namespace hadr {

using quorvane::TABSTable;
using quorvane::TDataSet;
using quorvane::UpperCase;

namespace {

// The text up to its first line break: what a one-line box keeps of a pasted text.
std::string FirstLine(const std::string& text) {
    // With no line break, find_first_of gives npos and the whole text is kept.
    return text.substr(0, text.find_first_of("\r\n"));
}

// Without control characters and blanks at either end.
std::string Trimmed(const std::string& text) {
    // Every byte up to and including the blank is trimmed, control characters among them; the
    // unsigned cast keeps bytes above 127 from counting as blanks.
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ') ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
    return text.substr(begin, end - begin);
}

// Saves the current record, then sets its disposition to what `clean` makes of it.
bool CleanDisposition(RegisterContext& context, std::string (*clean)(std::string)) {
    if (!HasCurrentRecord(context)) return false;
    TABSTable& view = context.data.RegisterTable;
    ChangeRegister(context, [&] {
        // The first Edit and Post save whatever was typed into the record before its disposition
        // is read, so the cleaning works on the text the user sees.
        view.Edit();
        view.Post();
        const std::string text = clean(view.FieldByName("DISPOS").AsString());
        view.Edit();
        view.FieldByName("DISPOS").SetAsString(text);
        view.Post();
    });
    return true;
}

std::string WithoutTabs(std::string text) {
    for (char& c : text) {
        if (c == '\t') c = ' ';
    }
    return text;
}

// Puts the subject into editing with a new text, as typing into the subject field does.
void SetSubject(TABSTable& view, const std::string& subject) {
    // No Post follows: the record stays in editing, as it does after typing, until something else
    // posts it.
    view.Edit();
    view.FieldByName("REFERSUB").SetAsString(subject);
}

void RefreshPickLists(RegisterContext& context) {
    context.view.RefreshPickLists();
}

}  // namespace

bool DeleteTabs(RegisterContext& context) {
    return CleanDisposition(context, &WithoutTabs);
}

bool DeleteBlankLines(RegisterContext& context) {
    return CleanDisposition(context, &WithoutBlankLines);
}

std::string WithoutBlankLines(std::string text) {
    constexpr size_t kShortText = 19;
    for (;;) {
        const size_t length = text.size();
        // Each pass turns the first CR LF CR LF into blank CR LF: "a\r\n\r\nb" becomes "a \r\nb".
        const size_t at = text.find("\r\n\r\n");
        if (at == std::string::npos) break;
        text[at] = ' ';  // its CR LF becomes one blank
        text.erase(at + 1, 1);
        if (length <= kShortText) break;
    }
    return text;
}

std::string FormatName(const std::string& clipboardText) {
    std::string tail = Trimmed(FirstLine(clipboardText));
    std::vector<std::string> words;
    size_t blank;
    // At most four leading words are split off, and a run of blanks counts as one split; what
    // remains is the tail. "A B C D E" gives A, B, C and D with the tail E, so the default case
    // makes "C D, E A".
    while (words.size() < 4 && (blank = tail.find(' ')) != std::string::npos) {
        words.push_back(tail.substr(0, blank));
        const size_t next = tail.find_first_not_of(' ', blank);
        tail = next == std::string::npos ? std::string() : tail.substr(next);
    }
    switch (words.size()) {
        case 0:
            return tail;
        case 1:
            return UpperCase(tail) + ", " + words[0];
        case 2:
            return UpperCase(tail) + ", " + words[0] + " " + words[1];
        case 3:
            return UpperCase(words[2]) + " " + UpperCase(tail) + ", " + words[0] + " " + words[1];
        default:
            return words[2] + " " + words[3] + ", " + tail + " " + words[0];
    }
}

std::optional<std::string> PasteNameFormatSubject(RegisterContext& context, const Clipboard& clipboard) {
    if (!HasCurrentRecord(context)) return std::nullopt;
    const std::string name = FormatName(clipboard.Text());
    TABSTable& view = context.data.RegisterTable;
    // The name goes in front of the subject's current text with a blank between them, even when
    // the subject is empty.
    SetSubject(view, name + " " + view.FieldByName("REFERSUB").AsString());
    return name;
}

std::optional<std::string> PasteDateFormatSubject(RegisterContext& context, const Clipboard& clipboard) {
    if (!HasCurrentRecord(context)) return std::nullopt;
    // The outputs start from the current values and are copied back only after ParseDateText
    // returns, so a refused text leaves both the values and the subject unchanged.
    DateTextOutputs outputs{context.values.monthName, context.values.compactDate};
    const std::string date = ParseDateText(FirstLine(clipboard.Text()), outputs);
    context.values.monthName = outputs.monthName;
    context.values.compactDate = outputs.compactDate;
    TABSTable& view = context.data.RegisterTable;
    SetSubject(view, view.FieldByName("REFERSUB").AsString() + " " + date);
    return date;
}

BulkWalkResult ClearSource(RegisterContext& context, UserInterface& ui, const std::string& code,
                           const std::string& replaceWith) {
    BulkWalkResult result;
    if (!code.empty()) {
        BulkWalkOptions options;
        options.wholeRegister = &context.view;
        // The filter comes back on only when its upper-cased text is not found in the upper-cased
        // code: code "ab12" with filter "B1" keeps it off.
        options.filterBackOn = [&](const RememberedFilter& filter) {
            return UpperCase(code).find(UpperCase(filter.text)) == std::string::npos;
        };
        result = RunBulkWalk(
            context.data.RegisterTable,
            [&](TDataSet& record) { return record.FieldByName("Source").AsString() == code; },
            [&](TDataSet& record, size_t) {
                record.FieldByName("Source").SetAsString(replaceWith);
                return true;
            },
            options);
    }
    // The refresh and the message happen even for an empty code, when no record was walked.
    RefreshPickLists(context);
    ui.ShowTitledMessage(kSourceClearedCaption, kSourceClearedText);
    return result;
}

BulkWalkResult FillSource(RegisterContext& context, const std::string& value) {
    BulkWalkResult result;
    if (!value.empty()) {
        result = RunBulkWalk(
            context.data.RegisterTable,
            [](TDataSet& record) { return record.FieldByName("Source").AsString().empty(); },
            [&](TDataSet& record, size_t) {
                record.FieldByName("Source").SetAsString(value);
                return true;
            });
    }
    RefreshPickLists(context);
    return result;
}

std::optional<std::string> FormatPhoneNumber(const std::string& selected, const std::string& areaCode,
                                             const std::string& format) {
    auto digitsOf = [](const std::string& text) {
        std::string digits;
        for (char c : text) {
            if (c >= '0' && c <= '9') digits.push_back(c);
        }
        return digits;
    };
    std::string digits = digitsOf(selected);
    // Seven digits get the area code's digits in front: "555-1234" with area "(212)" becomes
    // 2125551234.
    if (digits.size() == 7)
        digits = digitsOf(areaCode) + digits;
    else if (digits.size() != 10)
        return std::nullopt;
    std::string result;
    size_t next = 0;
    for (char c : format) {
        if (c != '(') {
            result.push_back(c);
        } else if (next < digits.size()) {
            result.push_back(digits[next++]);
        }
    }
    // Digits the format has no place for are kept at the end rather than lost.
    result += digits.substr(next);
    return result;
}

}  // namespace hadr
