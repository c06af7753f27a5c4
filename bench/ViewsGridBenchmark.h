// The register grid (the Services tab's XDBGrid1, on Qt's offscreen platform) over a large register:
// the time from Ctrl+End, Ctrl+Home or a drag of the scroll bar's thumb to the grid painted at its new
// place, and whether the thumb stands for the position in the whole view.
#pragma once

#include <string>

namespace hadr::bench {

void RunGridBenchmark(const std::string& folder, const std::string& password, int records, int argc, char** argv);

}  // namespace hadr::bench
