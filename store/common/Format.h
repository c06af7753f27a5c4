// printf-style formatting of the engine's message texts ("Page: %d already used").
#pragma once

#include <string>

namespace quorvane {

std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace quorvane
