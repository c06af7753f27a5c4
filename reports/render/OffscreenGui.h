// Reports drawn without a window (the command line, benchmarks) still need Qt's font machinery: this
// makes the one QGuiApplication of the process on the offscreen platform when there is none yet, so
// no display is needed.
#pragma once

namespace hadr::report {

void EnsureOffscreenGui();

}  // namespace hadr::report
