// The activity log HKActHistory.HKL: one line per event, appended and never rewritten. A line is the
// local date and time in short-date-plus-long-time form (1/31/2008 1:05:09 PM; the time is left out at
// exactly midnight) followed directly by the event text. The file is UTF-8 with CR LF line ends; event
// texts are Windows-1252 bytes and are converted on the way out.
//
// Throws std::system_error when the file cannot be opened for appending or written.
#pragma once

#include <string>

#include "core/Clock.h"

namespace hadr {

inline constexpr const char* kActivityLogFileName = "HKActHistory.HKL";
inline constexpr const char* kLogStartedText = " HK LOG STARTED ";
inline constexpr const char* kLogNewStartText = " HK NEW LOG START ";
inline constexpr const char* kLogStopText = "XTL STOP: ";

// The line for an event at `now`, without the line end.
std::string ActivityLogLine(const LocalDateTime& now, const std::string& eventText);

// Appends the line for `eventText` at the clock's present time to the file at `logPath`, creating the
// file when it does not exist.
void AppendActivityLog(const std::string& logPath, const Clock& clock, const std::string& eventText);

// Windows-1252 bytes as UTF-8.
std::string Cp1252ToUtf8(const std::string& text);

}  // namespace hadr
