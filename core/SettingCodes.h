// The codes the settings row keeps for the desktop (FILTERCAT, ORDERREC, RestoreSet, SHOWFIELDS), named
// once for the installation step that writes the first row and the shell that reads and writes it later.
#pragma once

namespace hadr {

// FILTERCAT: the saved filter category; 7 is "no filter".
inline constexpr int kNoFilterCategory = 7;
// ORDERREC: the saved order; 2 is "ReferDate" (start date, newest first), the order every start-up applies.
inline constexpr int kStartOrderCode = 2;
// RestoreSet: whether the next start-up restores the desktop.
inline constexpr const char* kRestoreYes = "YES";
inline constexpr const char* kRestoreNo = "No";
// SHOWFIELDS of a new installation: one text row per grid line, nothing after the ";".
inline constexpr const char* kFirstShowFields = "1;";
// AddRecCount of a new day: the day's first record.
inline constexpr const char* kFirstDayCount = "1";

}  // namespace hadr
