// The data store location rule of Save: which store file a typed "E-Database Locaiton:" names.
//
// When the file name (the text after the last "/") holds a ".", the location names the LedgroD.abs in
// its folder: the text up to and including the last "/" followed by "LedgroD.abs" (with no "/" at all,
// its first character followed by "LedgroD.abs"). Any other text names itself. A "." in a folder name
// does not count: /home/john.doe/data names /home/john.doe/data, not /home/john.doe/LedgroD.abs.
#pragma once

#include <string>

namespace hadr {

std::string CheckedDataLocation(const std::string& typed);

// Whether the checked location is an existing store file (a regular file; a folder is refused).
bool DataLocationExists(const std::string& checkedLocation);

}  // namespace hadr
