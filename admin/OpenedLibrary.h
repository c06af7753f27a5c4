// The library store the library commands opened last, which Change Password re-encrypts along with the
// library template (the data password is the password of every library store).
//
// Opening library stores comes with the library catalogue, which is not built yet: NoOpenedLibrary
// answers "none" until it is.
#pragma once

#include <optional>
#include <string>

namespace hadr {

class OpenedLibrary {
public:
    virtual ~OpenedLibrary() = default;
    // The path of the library store last opened in this run, if one was.
    virtual std::optional<std::string> LastOpened() const = 0;
};

class NoOpenedLibrary final : public OpenedLibrary {
public:
    std::optional<std::string> LastOpened() const override { return std::nullopt; }
};

}  // namespace hadr
