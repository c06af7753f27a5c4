// The Detail tab's text tools:
//
//  - Delete Tabs: the current record is saved, then every tab of its disposition becomes one blank.
//  - Delete Blank Lines: the current record is saved, then, while the disposition holds a blank line
//    (CR LF CR LF), the first such line break becomes one blank; a step that starts from a text of 19
//    characters or fewer is the last.
//  - Paste Name Format Subject: the clipboard's first line, trimmed, split at runs of blanks, made
//    into "SURNAME, Given" (FormatName) and put in front of the subject with a blank.
//  - Paste Date Format Subject: the clipboard's first line through the date text parser
//    (ParseDateText), put after the subject with a blank; its month name and compact date go to the
//    run-time values. A text the parser refuses raises DateConversionError and changes nothing.
//  - Clear Source: every record of the register (the filter is switched off for it) whose source is
//    exactly the code gets the replacement (which may be empty); the pick lists are refreshed; the
//    filter comes back on unless its upper-case text occurs within the upper-case code; the message
//    "Records cleared of source code " is shown under the caption "Source clode cleared". An empty
//    code changes nothing but still refreshes and shows the message.
//  - Fill Source: every record of the view (the filter stays) without a source gets the value; the
//    pick lists are refreshed. An empty value changes nothing.
// Clear Source and Fill Source are bulk walks (BulkWalk.h). The pastes leave the record in editing,
// as typing into the subject does. Nothing is edited on an empty view (false). Engine errors pass
// through.
#pragma once

#include <optional>
#include <string>

#include "core/Clipboard.h"
#include "core/UserInterface.h"
#include "register/BulkWalk.h"
#include "register/RegisterContext.h"

namespace hadr {

inline constexpr const char* kSourceClearedCaption = "Source clode cleared";
inline constexpr const char* kSourceClearedText = "Records cleared of source code ";
inline constexpr const char* kDefaultPhoneFormat = "(((-(((-((((";

bool DeleteTabs(RegisterContext& context);
bool DeleteBlankLines(RegisterContext& context);
// The disposition text after Delete Blank Lines.
std::string WithoutBlankLines(std::string text);

// The name Paste Name builds from the clipboard's text:
//   john smith -> SMITH, john;  Mary Ann Van Dyke -> VAN DYKE, Mary Ann
// (w1..w4 the leading words, at most four, and the tail what follows the last split):
//   no blank: the text; 1 split: TAIL, w1; 2: TAIL, w1 w2; 3: W3 TAIL, w1 w2; 4: w3 w4, tail w1.
std::string FormatName(const std::string& clipboardText);
// The subject's new text and the name, or nothing on an empty view.
std::optional<std::string> PasteNameFormatSubject(RegisterContext& context, const Clipboard& clipboard);
// The parsed date, or nothing on an empty view.
std::optional<std::string> PasteDateFormatSubject(RegisterContext& context, const Clipboard& clipboard);

BulkWalkResult ClearSource(RegisterContext& context, UserInterface& ui, const std::string& code,
                           const std::string& replaceWith);
BulkWalkResult FillSource(RegisterContext& context, const std::string& value);

// The phone panel's "Covert": the digits of the selected text laid out through the format, where
// "(" takes the next digit and any other character is copied. Seven digits take the area code's
// digits first; ten are used as they are; any other count gives nothing (the text stays).
// "5551234567" and "(((-(((-((((" give 555-123-4567.
std::optional<std::string> FormatPhoneNumber(const std::string& selected, const std::string& areaCode,
                                             const std::string& format);

}  // namespace hadr
