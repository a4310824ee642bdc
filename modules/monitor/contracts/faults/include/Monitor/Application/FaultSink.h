#pragma once

// What a captured fault is fitted to before it is sent, and where capture hands its faults.

#include "Monitor/Application/Fault.h"

#include "vt/services.h"

#include <memory>

namespace Vantrel::Monitor::Application {

class IFaultIngest;

class FaultSink final {
public:
    FaultSink() = delete;

    static constexpr int32_t MaxMessageLength = 4000;
    static constexpr int32_t MaxStackTraceLength = 32000;
    static constexpr int32_t MaxContextEntries = 50;

    // A copy within the limits: a missing or blank app or module becomes "unknown", the message and
    // the stack trace keep their first 4000 and 32000 characters, the context its first 50 entries.
    static Fault Fit(const Fault& fault);

    // The registered IFaultIngest; else one over the registered IFaultStore; else
    // InvalidOperationException.
    static std::shared_ptr<IFaultIngest> Resolve(vt::IServiceProvider& services);
};

} // namespace Vantrel::Monitor::Application
