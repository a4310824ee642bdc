#pragma once

#include "vt/environment.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Desktop::testing {

// Replaces the process's environment variables with an in-memory set for one test, so tests never
// read or change the real environment.
class VariablesScope {
public:
    VariablesScope() : m_variables(std::make_shared<vt::InMemoryEnvironmentVariables>()) {
        m_previous = vt::Environment::SetVariables(m_variables);
    }
    ~VariablesScope() { vt::Environment::SetVariables(m_previous); }
    VariablesScope(const VariablesScope&) = delete;
    VariablesScope& operator=(const VariablesScope&) = delete;

    VariablesScope& Set(std::string_view name, std::optional<std::string> value) {
        m_variables->Set(name, std::move(value));
        return *this;
    }
    const std::shared_ptr<vt::InMemoryEnvironmentVariables>& Variables() const { return m_variables; }

private:
    std::shared_ptr<vt::InMemoryEnvironmentVariables> m_variables;
    std::shared_ptr<vt::IEnvironmentVariables> m_previous;
};

} // namespace Vantrel::Desktop::testing
