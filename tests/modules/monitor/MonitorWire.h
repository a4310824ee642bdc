#pragma once

// The monitor's records in their relay wire form, and a relay client over the recording transport of
// the module tests, for the monitor's tests.

#include "TestSupport/RecordingTransport.h"

#include "Monitor/Application/MonitorRelayJsonOptions.h"

#include "vt/json_bind.h"

#include <string>
#include <string_view>

namespace monitor_tests {

using ziverur_tests::RecordingRelay;

template <class T> std::string Write(const T& value) {
    return vt::json::Serialize(value, Vantrel::Monitor::Application::MonitorRelayJsonOptions());
}

template <class T> T Read(std::string_view json) {
    return vt::json::Deserialize<T>(json, Vantrel::Monitor::Application::MonitorRelayJsonOptions());
}

} // namespace monitor_tests
