#pragma once

// The registration of fault capture: the program's logger factory becomes the capture pipeline, so
// every warning and error it logs is delivered to the install as a fault.

#include "vt/services.h"

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Monitor::Storage {

// Registers, each only when none is registered yet, the logger factory (made on first use by
// MonitorTelemetry::Capture over FaultSink::Resolve, at warning level) and IFaultReporter over it.
// Without a failure callback a failed delivery writes one warning line to the trace: the app, ": a
// fault could not be written to Monitor: " and the failure's message. A blank app throws
// ArgumentException ("app").
vt::ServiceCollection& AddMonitorFaultCapture(vt::ServiceCollection& services, std::string_view app,
                                              std::optional<std::string> version = std::nullopt,
                                              std::function<void(std::exception_ptr)> failure = {});

} // namespace Vantrel::Monitor::Storage
