// The library store the library commands opened last, which Change Password re-encrypts along with the
// library template (the data password is the password of every library store).
#pragma once

#include <optional>
#include <string>

#include "core/RunTimeValues.h"

namespace hadr {

class OpenedLibrary {
public:
    virtual ~OpenedLibrary() = default;
    // The path of the library store last opened in this run, if one was.
    virtual std::optional<std::string> LastOpened() const = 0;
};

// The library the user last chose on the Library EX tab or in the import window
// (RunTimeValues::currentLibraryPath), when this run opened it and it is a library store. A choice whose
// opening failed has no known password; another installation's register chosen as an import source
// keeps the password of its own installation.
class LastChosenLibrary final : public OpenedLibrary {
public:
    explicit LastChosenLibrary(const RunTimeValues& values) : m_values(values) {}
    std::optional<std::string> LastOpened() const override;

private:
    const RunTimeValues& m_values;
};

}  // namespace hadr
