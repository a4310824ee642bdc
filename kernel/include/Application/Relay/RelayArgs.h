#pragma once

// Builds one call's arguments as a single JSON object, one member per parameter in declaration order,
// written straight into one buffer and parsed once.

#include "Application/Relay/RelayJsonTypes.h"

#include "vt/json.h"
#include "vt/json_writer.h"

#include <string_view>

namespace Vantrel::Application::Relay {

class RelayArgs {
public:
    // Opens the object.
    RelayArgs();
    RelayArgs(const RelayArgs&) = delete;
    RelayArgs& operator=(const RelayArgs&) = delete;

    // The writer positioned inside the object: write a property name, then its value.
    vt::json::Writer& Writer() noexcept { return m_writer; }

    // One parameter: its name as declared and its value under the parameter type's information.
    template <class T> RelayArgs& Add(std::string_view name, const T& value, const JsonTypeInfo<T>& type) {
        m_writer.WritePropertyName(name);
        type.Write(m_writer, value);
        return *this;
    }

    // Closes the object and returns it; a builder builds once (InvalidOperationException after).
    vt::json::Value Build();

    // The empty object {}, for operations without parameters.
    static const vt::json::Value& Empty();

private:
    vt::json::Writer m_writer;
    bool m_built = false;
};

} // namespace Vantrel::Application::Relay
