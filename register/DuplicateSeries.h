// The continuation view of the Detail tab while the user duplicates a record: the base text (the
// primary's subject and raw data), the subjects used so far and the banner, and whether a duplicate
// series is running. Duplicate Current (DuplicateCurrent.h) fills and reads it; Add Check Query ends
// the series; a move with the Detail navigator also hides the base text, the list and the banner.
#pragma once

#include <string>
#include <vector>

namespace hadr {

inline constexpr const char* kContinuationBanner = "Duplicate Raw Data CONTINUED. . . . . ";

struct DuplicateSeries {
    bool running = false;
    bool shown = false;  // the base text, the subject list and the banner are shown
    std::string baseText;
    std::vector<std::string> subjects;

    void End() { running = false; }
    void Hide() {
        running = false;
        shown = false;
    }
};

}  // namespace hadr
