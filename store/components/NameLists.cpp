/*
 * Splits and joins ";"-separated name lists, and compares or upper-cases names byte by byte with
 * std::toupper, so only single-byte case folding applies.
 */
#include "store/components/NameLists.h"

#include <cctype>

namespace quorvane {

std::vector<std::string> SplitNameList(std::string_view list) {
    std::vector<std::string> names;
    size_t start = 0;
    // The <= lets a list that ends without ';' close its last name. Empty names are skipped, so ""
    // gives nothing and "A;;B" gives {"A","B"}.
    while (start <= list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string_view::npos) end = list.size();
        std::string_view name = list.substr(start, end - start);
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front()))) name.remove_prefix(1);
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.remove_suffix(1);
        if (!name.empty()) names.emplace_back(name);
        start = end + 1;
    }
    return names;
}

std::string JoinNameList(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) {
        // Names are joined without blanks: {"A","b"} gives "A;b", which SplitNameList reads back
        // unchanged.
        if (!list.empty()) list += ';';
        list += name;
    }
    return list;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::string UpperName(std::string_view name) {
    std::string upper{name};
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

}  // namespace quorvane
