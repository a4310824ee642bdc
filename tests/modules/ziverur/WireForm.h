#pragma once

// The module's records in their relay wire form, for the record tests: written and read with the
// module's own JSON options, exactly as the generated clients do.

#include "Ziverur/Application/ZiverurRelayJsonOptions.h"

#include "vt/json_bind.h"

#include <string>
#include <string_view>

namespace ziverur_tests {

template <class T> std::string Write(const T& value) {
    return vt::json::Serialize(value, Vantrel::Ziverur::Application::ZiverurRelayJsonOptions());
}

template <class T> T Read(std::string_view json) {
    return vt::json::Deserialize<T>(json, Vantrel::Ziverur::Application::ZiverurRelayJsonOptions());
}

} // namespace ziverur_tests
