// The base of the engine's components (sessions, databases, datasets): a name, by which errors of the
// component are prefixed ("RegisterTable: DatabaseName property is blank"). Components are not copied.
#pragma once

#include <string>

namespace quorvane {

class TComponent {
public:
    TComponent() = default;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;
    virtual ~TComponent() = default;

    const std::string& Name() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }

private:
    std::string m_name;
};

}  // namespace quorvane
