// The one QGuiApplication of the report layer's test program (fonts need one), made before the first
// test on the offscreen platform unless the environment names another.
#pragma once

namespace hadr::report::test {

void EnsureGuiApplication();

}  // namespace hadr::report::test
