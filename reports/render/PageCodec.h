// A prepared page as compact bytes and back: small numbers as varints, the exact doubles of the
// rectangles once each in a table, texts as UTF-8. A page read back equals the page written, item for
// item, so what is shown from the bytes is what was prepared.
//
// Not deflated: on a page of record texts deflate saved a third of the bytes for as much CPU as laying
// the pages out, and the bytes beyond the memory budget go to a file.
#pragma once

#include <string>

#include "reports/render/PreparedReport.h"

namespace hadr::report {

std::string EncodePage(const PreparedPage& page);
// Throws std::runtime_error when the bytes are not a page EncodePage wrote.
PreparedPage DecodePage(const std::string& bytes);

}  // namespace hadr::report
