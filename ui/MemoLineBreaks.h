// Line breaks of memo fields as the memo editors show them. A stored memo may break its lines with
// CR LF, LF CR (the continuation banner of Duplicate Current), LF or CR; an editor shows each of them
// as one line break. What the user did not touch must be stored back byte for byte: a LF CR that
// came back as two breaks and then as CR LF CR LF would change the raw data's length, which the
// duplicate check compares.
//
// MemoDisplayText gives the text an editor shows ("\n" for each break). MemoStoredText takes the
// stored text and the edited display text and keeps the stored bytes of the unchanged start and end,
// storing only the changed middle anew, with CR LF for each of its breaks. Texts are Windows-1252
// bytes; nothing here throws except std::bad_alloc.
#pragma once

#include <string>

namespace hadr::ui {

std::string MemoDisplayText(const std::string& stored);
std::string MemoStoredText(const std::string& stored, const std::string& edited);

}  // namespace hadr::ui
