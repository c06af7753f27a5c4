// Helpers for the framework's names: ";"-separated field lists and case-insensitive comparison of
// field, index, table and database names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

// "A; b;C" -> {"A", "b", "C"}; blanks around names are dropped, empty names skipped.
std::vector<std::string> SplitNameList(std::string_view list);
std::string JoinNameList(const std::vector<std::string>& names);
bool SameName(std::string_view a, std::string_view b);
std::string UpperName(std::string_view name);

}  // namespace quorvane
